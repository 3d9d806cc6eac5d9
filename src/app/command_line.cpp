/*
 * Parses the window program's arguments with QCommandLineParser into a WindowCommandLine and
 * supplies the text for --help. A failed parse fills only Error and returns at once; otherwise
 * Help and Version come from their options and a single positional argument becomes Path.
 */
#include "app/command_line.h"

#include <QCommandLineParser>

WindowCommandLine ParseWindowCommandLine(const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("this text"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("the program's version"));
    parser.addOption(help);
    parser.addOption(version);
    WindowCommandLine line;
    // Unknown options fail here, such as Qt's own -platform while the arguments still hold it.
    if (!parser.parse(args)) {
        line.Error = parser.errorText();
        return line;
    }
    line.Help = parser.isSet(help);
    line.Version = parser.isSet(version);
    const QStringList paths = parser.positionalArguments();
    // Two or more paths give an error and leave Path empty; none leaves Path empty too.
    if (paths.size() > 1) line.Error = QStringLiteral("give one folder or file");
    else if (!paths.isEmpty()) line.Path = paths.front();
    return line;
}

QString WindowUsage() {
    return QStringLiteral(
        "usage: brindlex [FOLDER|FILE]\n"
        "       brindlex --help | --version\n"
        "Opens the Brindlex window on FOLDER (which joins the folder history), or on the folder of FILE\n"
        "with that file shown; without one, on the folder open when the window last closed.\n"
        "\n"
        "Options:\n"
        "  -h, --help   this text\n"
        "  --version    the program's version\n"
        "Qt's own options (such as -platform NAME) are also taken.\n");
}
