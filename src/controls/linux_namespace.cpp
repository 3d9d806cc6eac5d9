/*
 * Reads a mount table in the /proc/self/mounts format, splits it into entries, and derives from
 * them the computer's drives and the network's shares. LinuxNamespace rereads the table on each
 * drives() or networkShares() call, and watches the open table with a socket notifier that emits
 * mountsChanged. The free functions use no system state, so they work on any table text given to
 * them. The home and trash paths come from the home folder and XDG_DATA_HOME.
 */
#include "controls/linux_namespace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Mount tables escape space, tab, newline and backslash as \ooo.
QString DecodeMountField(const QByteArray& field) {
    // An escape needs three octal digits after the backslash: "a\040b" decodes to "a b". A
    // backslash followed by anything else is kept as it stands.
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char c : digits) ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}

QString LastComponent(const QString& path) {
    // "/media/usb/" gives "usb". "/" has no parts, so it is returned as it stands.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? path : parts.last();
}

}  // namespace

QList<MountEntry> ParseMountTable(const QByteArray& text) {
    QList<MountEntry> mounts;
    for (const QByteArray& line : text.split('\n')) {
        // simplified() folds runs of spaces and tabs into one space, so the fields split cleanly.
        // A blank line yields one empty field and is skipped. The type field is taken undecoded.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || fields[0].startsWith('#')) continue;
        mounts.append({DecodeMountField(fields[0]), DecodeMountField(fields[1]), QString::fromLatin1(fields[2])});
    }
    return mounts;
}

QList<NamespaceDrive> DrivesFromMounts(const QList<MountEntry>& mounts, const QStringList& mediaRoots) {
    // "/" always comes first. Its text is translated in the FolderNamespace context, alongside
    // that class's tr() texts.
    QList<NamespaceDrive> drives{{QStringLiteral("/"), QCoreApplication::translate("FolderNamespace", "File System")}};
    for (const MountEntry& mount : mounts) {
        const QString point = QDir::cleanPath(mount.mountPoint);
        bool below = false;
        // Appending '/' makes the match strictly below a root: "/media" itself and "/mediax/usb"
        // are not taken. The roots are compared exactly as given.
        for (const QString& root : mediaRoots) below = below || point.startsWith(root + u'/');
        if (!below) continue;
        bool listed = false;
        // A mount point mounted more than once is listed once, with the name from its first line.
        for (const NamespaceDrive& drive : drives) listed = listed || drive.path == point;
        if (!listed) drives.append({point, LastComponent(point)});
    }
    return drives;
}

bool IsNetworkFileSystem(const QString& type) {
    static const QStringList kTypes{
        QStringLiteral("cifs"),       QStringLiteral("smb3"),       QStringLiteral("smbfs"),
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),       QStringLiteral("ncpfs"),
        QStringLiteral("afs"),        QStringLiteral("ceph"),       QStringLiteral("glusterfs"),
        QStringLiteral("9p"),         QStringLiteral("davfs"),      QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.glusterfs"),
    };
    // The type must match one of the listed names exactly, case included.
    return kTypes.contains(type);
}

QList<NamespaceShare> SharesFromMounts(const QList<MountEntry>& mounts) {
    QList<NamespaceShare> shares;
    for (const MountEntry& mount : mounts) {
        if (!IsNetworkFileSystem(mount.type)) continue;
        const QString source = mount.source;
        QString server;
        QString remote;
        // "//nas/music/rock" gives server "nas" and remote "/music/rock", so the share is named
        // "rock". "//nas" alone leaves the remote empty.
        if (source.startsWith(QStringLiteral("//"))) {  // //server/share
            const qsizetype slash = source.indexOf(u'/', 2);
            server = source.mid(2, slash < 0 ? -1 : slash - 2);
            remote = slash < 0 ? QString() : source.mid(slash);
        } else if (const qsizetype colon = source.indexOf(u':'); colon > 0) {  // [user@]server:path
            server = source.left(colon);
            remote = source.mid(colon + 1);
            if (const qsizetype at = server.lastIndexOf(u'@'); at >= 0) server = server.mid(at + 1);
        } else {
            // With no recognised form, the whole source is the server.
            server = source;
        }
        const QString point = QDir::cleanPath(mount.mountPoint);
        // An empty remote, or "/", names the share after its mount point: "host:/" at /mnt/h gives
        // "h".
        const QString name = LastComponent(remote).isEmpty() || remote == QStringLiteral("/")
                                 ? LastComponent(point)
                                 : LastComponent(remote);
        shares.append({server, name, point});
    }
    return shares;
}

LinuxNamespace::LinuxNamespace(QObject* parent, const QString& mountTable)
    : FolderNamespace(parent), mountTable_(mountTable) {
    // If the table cannot be opened, no notifier is made, watchingMounts() is false, and
    // mountsChanged is never emitted.
    mountFd_ = ::open(QFile::encodeName(mountTable_).constData(), O_RDONLY | O_CLOEXEC);
    if (mountFd_ >= 0) {
        // The kernel flags the mount table as exceptional (POLLPRI) when a mount comes or goes.
        mountNotifier_ = new QSocketNotifier(mountFd_, QSocketNotifier::Exception, this);
        // Each activation is passed on as mountsChanged; the table itself is reread only when
        // drives or shares are asked for.
        connect(mountNotifier_, &QSocketNotifier::activated, this, &FolderNamespace::mountsChanged);
    }
}

LinuxNamespace::~LinuxNamespace() {
    // The notifier is deleted before the descriptor it watches is closed.
    delete mountNotifier_;
    if (mountFd_ >= 0) ::close(mountFd_);
}

QString LinuxNamespace::desktopPath() const { return QDir::cleanPath(QDir::homePath()); }

QString LinuxNamespace::recycleBinPath() const {
    // A relative XDG_DATA_HOME is ignored, like an unset one, in favour of ~/.local/share.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/Trash/files"));
}

QList<MountEntry> LinuxNamespace::readMounts() const {
    QFile file(mountTable_);
    // An unreadable table gives no entries, so drives() still lists "/" and networkShares() is
    // empty.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ParseMountTable(file.readAll());
}

QList<NamespaceDrive> LinuxNamespace::drives() const {
    return DrivesFromMounts(readMounts(),
                            {QStringLiteral("/media"), QStringLiteral("/mnt"), QStringLiteral("/run/media")});
}

QList<NamespaceShare> LinuxNamespace::networkShares() const { return SharesFromMounts(readMounts()); }
