// Opening a folder or a file given on the command line.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

using namespace brindlex;

bool TForm1::OpenPath(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return false;
    const QString folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    // Selecting the folder scans it and records it as any folder change does.
    if (!DirList->SelectPath(folder)) return false;
    if (!info.isDir()) {
        fileToShow_ = QFile::encodeName(info.fileName()).toStdString();
        if (!Scanning()) ShowRequestedFile(); // the folder was current already
    }
    return true;
}

// The row of the file OpenPath named becomes the current row once its folder's scan is done.
void TForm1::ShowRequestedFile() {
    const std::string name = std::exchange(fileToShow_, {});
    if (name.empty()) return;
    const auto it = std::find_if(Files.begin(), Files.end(), [&name](const ScannedFile& file) { return file.Name == name; });
    if (it != Files.end()) Grid->setRow(static_cast<int>(it - Files.begin()) + 1);
}
