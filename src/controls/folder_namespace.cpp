/*
 * Supplies the defaults every namespace shares: translated texts for the nodes that are not
 * folders, and POSIX listing and existence checks of folders, which a subclass may keep or
 * replace.
 */
#include "controls/folder_namespace.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

FolderNamespace::~FolderNamespace() = default;

QString FolderNamespace::desktopName() const { return tr("Home"); }
QString FolderNamespace::computerName() const { return tr("Computer"); }
QString FolderNamespace::recycleBinName() const { return tr("Trash"); }
QString FolderNamespace::networkName() const { return tr("Network"); }

std::optional<QStringList> FolderNamespace::subfolders(const QString& path) const {
    const QByteArray folder = QFile::encodeName(path);
    DIR* dir = opendir(folder.constData());
    if (!dir) return std::nullopt;
    QStringList names;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // Skips the "." and ".." entries, but not other names that start with a dot, so hidden
        // folders are listed.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        bool isFolder = entry->d_type == DT_DIR;
        // A link or an entry of unknown type is resolved with fstatat, which follows links (flag
        // 0). A link to a folder therefore counts as a folder, and a broken link counts as no
        // folder.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            isFolder = fstatat(dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (isFolder) names.append(QFile::decodeName(name));
    }
    closedir(dir);
    return names;
}

bool FolderNamespace::exists(const QString& path) const {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0;
}
