// Opening a folder or a file given on the command line.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace brindlex;

bool TForm1::OpenPath(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return false;
    const QString folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    // Selecting the folder scans it and records it as any folder change does.
    if (!DirList->SelectPath(folder)) return false;
    if (!info.isDir()) {
        const std::string name = QFile::encodeName(info.fileName()).toStdString();
        const auto it = std::find(FileNames.begin(), FileNames.end(), name);
        if (it != FileNames.end()) Grid->setRow(static_cast<int>(it - FileNames.begin()) + 1);
    }
    return true;
}
