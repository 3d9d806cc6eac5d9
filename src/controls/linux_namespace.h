// The folder namespace of a Linux desktop: the home folder is the root; the computer lists "/"
// and the file systems mounted under /media, /mnt and /run/media (removable media among them);
// the trash is the freedesktop trash of the user; the network lists mounted network file systems
// by server. Mount changes are noticed through the mount table (poll on /proc/self/mounts).
#pragma once

#include "controls/folder_namespace.h"

class QSocketNotifier;

// One line of a mount table in the /proc/self/mounts format, octal escapes decoded.
struct MountEntry {
    QString source;
    QString mountPoint;
    QString type;
};

QList<MountEntry> ParseMountTable(const QByteArray& text);
// "/" and every file system mounted strictly below one of the media roots, in table order.
QList<NamespaceDrive> DrivesFromMounts(const QList<MountEntry>& mounts, const QStringList& mediaRoots);
// Mounted network file systems, with the server and share taken from the mount source
// ("//server/share", "server:/path", "user@server:path").
QList<NamespaceShare> SharesFromMounts(const QList<MountEntry>& mounts);
bool IsNetworkFileSystem(const QString& type);

class LinuxNamespace : public FolderNamespace {
    Q_OBJECT
public:
    explicit LinuxNamespace(QObject* parent = nullptr,
                            const QString& mountTable = QStringLiteral("/proc/self/mounts"));
    ~LinuxNamespace() override;

    QString desktopPath() const override;
    QString recycleBinPath() const override;
    QList<NamespaceDrive> drives() const override;
    QList<NamespaceShare> networkShares() const override;

    // False when the mount table could not be opened for change notifications.
    bool watchingMounts() const { return mountNotifier_ != nullptr; }

private:
    QList<MountEntry> readMounts() const;

    QString mountTable_;
    int mountFd_ = -1;
    QSocketNotifier* mountNotifier_ = nullptr;
};
