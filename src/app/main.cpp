// brindlex: the window program. It runs until its window closes.
#include "app/command_line.h"
#include "app/ready_file.h"
#include "core/platform/file_io.h"
#include "core/version.h"
#include "mainwindow/application.h"
#include "mainwindow/mForm.h"

#include <QFileInfo>
#include <QIcon>
#include <cstdio>

using namespace brindlex;

namespace {

QStringList RawArguments(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// --help and --version answer without a display; true when one of them was asked for.
bool AnswerInformationOptions(const WindowCommandLine& line) {
    if (line.Help) std::fputs(WindowUsage().toLocal8Bit().constData(), stdout);
    else if (line.Version) std::printf("brindlex %s\n", kBrindlexVersion);
    return line.Help || line.Version;
}

} // namespace

int main(int argc, char** argv) {
    RaiseOpenFileLimit();
    // Read before the application exists, which needs a display; Qt's own options (-platform ...)
    // are only known once it has taken them out, so an error here waits for the second reading.
    const WindowCommandLine early = ParseWindowCommandLine(RawArguments(argc, argv));
    if (early.Error.isEmpty() && AnswerInformationOptions(early)) return 0;

    TApplication app(argc, argv);
    const WindowCommandLine line = ParseWindowCommandLine(QCoreApplication::arguments());
    if (!line.Error.isEmpty()) {
        std::fprintf(stderr, "brindlex: %s\nTry 'brindlex --help'.\n", line.Error.toLocal8Bit().constData());
        return 2;
    }
    if (AnswerInformationOptions(line)) return 0;
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brindlex.Brindlex"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/org.brindlex.Brindlex.svg")));

    TForm1 form(&app.messageBoxes());  // starts the scan of the last folder; its rows arrive while the window runs
    if (!line.Path.isEmpty() && !form.OpenPath(line.Path))
        std::fprintf(stderr, "brindlex: %s: %s\n", line.Path.toLocal8Bit().constData(),
                     QFileInfo::exists(line.Path) ? "not a folder the window can open" : "File not found");
    form.show();
    AnnounceReadyWhenPainted(&form);
    return app.exec();
}
