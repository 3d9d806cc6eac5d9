// The window program's command line: brindlex [--help] [--version] [FOLDER|FILE].
#pragma once

#include <QString>
#include <QStringList>

struct WindowCommandLine {
    bool Help = false;
    bool Version = false;
    QString Path;  // the folder or file to open; empty: the last folder
    QString Error; // a usage error, empty when the line was good
};

// `args` holds the program name first, as QCoreApplication::arguments() does.
WindowCommandLine ParseWindowCommandLine(const QStringList& args);

// The text --help prints.
QString WindowUsage();
