// The Linux namespace: mount tables read from real files, sub-folder listings of real folders.
#include "controls/linux_namespace.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Set by main: the test runs in a mount namespace of its own, so it may mount without the rest
// of the machine seeing it (needs the right to create one; the mount test is skipped otherwise).
bool gPrivateMounts = false;

// Twelve lines in the layout of /proc/mounts (source, mount point, type, options, two numbers),
// with octal escapes in the mount points, as \040 for a space; the /mnt/backup line appears twice
// and a tmpfs sits on /media itself, so the drive tests can check that both are left out of the
// drive list.
const char kMountTable[] =
    "/dev/vda1 / ext4 rw,relatime 0 0\n"
    "proc /proc proc rw 0 0\n"
    "/dev/sdb1 /media/ann/My\\040Stick vfat rw 0 0\n"
    "/dev/sdc1 /run/media/ann/CAMERA exfat rw 0 0\n"
    "/dev/sdd1 /mnt/backup ext4 rw 0 0\n"
    "/dev/sdd1 /mnt/backup ext4 rw 0 0\n"
    "tmpfs /media tmpfs rw 0 0\n"
    "tmpfs /tmp tmpfs rw 0 0\n"
    "//nas/music /mnt/nas-music cifs rw 0 0\n"
    "nas:/export/video /home/ann/video nfs4 rw 0 0\n"
    "ann@pi.local:/srv/data /home/ann/pi fuse.sshfs rw 0 0\n"
    "pi.local: /home/ann/pi-home fuse.sshfs rw 0 0\n";

// Opening WriteOnly truncates, so a second call replaces the table rather than appending; a
// failing QVERIFY or QCOMPARE here only returns from this helper, though the test is still marked
// failed.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class LinuxNamespaceTest : public QObject {
    Q_OBJECT

private slots:
    void parsesMountTables();
    void drivesAreRootAndMediaMounts();
    void sharesNameServerAndShare_data();
    void sharesNameServerAndShare();
    void readsTheMountTableItIsGiven();
    void homeAndTrashFollowTheEnvironment();
    void listsSubfoldersOnly();
    void watchesTheSystemMountTable();
};

void LinuxNamespaceTest::parsesMountTables() {
    // The parser keeps all twelve lines, the duplicate included; leaving it out is done later, in
    // DrivesFromMounts.
    const QList<MountEntry> mounts = ParseMountTable(kMountTable);
    QCOMPARE(mounts.size(), 12);
    QCOMPARE(mounts[2].source, QString("/dev/sdb1"));
    QCOMPARE(mounts[2].mountPoint, QString("/media/ann/My Stick"));
    QCOMPARE(mounts[2].type, QString("vfat"));
    // Escapes of tab, newline and backslash; a lone backslash stays; blank and short lines are skipped.
    const QList<MountEntry> odd = ParseMountTable("a /x\\011y\\012z\\134 t 0 0\n\nb /back\\slash t\nshort line\n");
    QCOMPARE(odd.size(), 2);
    QCOMPARE(odd[0].mountPoint, QString("/x\ty\nz\\"));
    QCOMPARE(odd[1].mountPoint, QString("/back\\slash"));
}

void LinuxNamespaceTest::drivesAreRootAndMediaMounts() {
    // "/" comes first as "File System"; the others follow the order of the table, not of the roots
    // list, each once, named by the last part of their path; /media itself, /proc, /tmp and the
    // mounts under /home are not drives.
    const QList<NamespaceDrive> drives =
        DrivesFromMounts(ParseMountTable(kMountTable), {"/media", "/mnt", "/run/media"});
    QStringList paths;
    QStringList names;
    for (const NamespaceDrive& drive : drives) {
        paths.append(drive.path);
        names.append(drive.name);
    }
    QCOMPARE(paths, (QStringList{"/", "/media/ann/My Stick", "/run/media/ann/CAMERA", "/mnt/backup", "/mnt/nas-music"}));
    QCOMPARE(names, (QStringList{"File System", "My Stick", "CAMERA", "backup", "nas-music"}));
}

// The server is what precedes the share: "//server/…" for cifs, "server:path" for nfs and sshfs,
// with any "user@" dropped; the name is the last part of the remote path, or of the mount point
// when the remote path is empty ("pi.local:") or absent ("nas").
void LinuxNamespaceTest::sharesNameServerAndShare_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("name");
    QTest::newRow("cifs") << "//nas/music /mnt/m cifs rw 0 0" << "nas" << "music";
    QTest::newRow("cifs sub-folder") << "//nas/music/jazz /mnt/m cifs rw 0 0" << "nas" << "jazz";
    QTest::newRow("nfs") << "nas:/export/video /v nfs4 rw 0 0" << "nas" << "video";
    QTest::newRow("sshfs with user") << "ann@pi.local:/srv/data /p fuse.sshfs rw 0 0" << "pi.local" << "data";
    QTest::newRow("sshfs home") << "pi.local: /home/ann/pi-home fuse.sshfs rw 0 0" << "pi.local" << "pi-home";
    QTest::newRow("server only") << "nas /mnt/n 9p rw 0 0" << "nas" << "n";
}

void LinuxNamespaceTest::sharesNameServerAndShare() {
    QFETCH(QString, line);
    QFETCH(QString, server);
    QFETCH(QString, name);
    // Each row must give exactly one share, whose path is the parsed mount point; the line is
    // parsed a second time only to read that mount point.
    const QList<NamespaceShare> shares = SharesFromMounts(ParseMountTable(line.toUtf8()));
    QCOMPARE(shares.size(), 1);
    QCOMPARE(shares[0].server, server);
    QCOMPARE(shares[0].name, name);
    QCOMPARE(shares[0].path, ParseMountTable(line.toUtf8())[0].mountPoint);
}

void LinuxNamespaceTest::readsTheMountTableItIsGiven() {
    QTemporaryDir tmp;
    const QString table = tmp.filePath("mounts");
    WriteFile(table, kMountTable);
    LinuxNamespace ns(nullptr, table);
    // Five drives as in drivesAreRootAndMediaMounts and four shares (cifs, nfs4 and two sshfs);
    // /mnt/nas-music counts both as a drive and as a share.
    QCOMPARE(ns.drives().size(), 5);
    QCOMPARE(ns.networkShares().size(), 4);
    // Read afresh every time: a medium mounted since shows.
    WriteFile(table, QByteArray(kMountTable) + "/dev/sde1 /media/ann/NEW vfat rw 0 0\n");
    QCOMPARE(ns.drives().last().path, QString("/media/ann/NEW"));
    // A table that cannot be read leaves "/" alone.
    LinuxNamespace missing(nullptr, tmp.filePath("none"));
    QCOMPARE(missing.drives().size(), 1);
    QVERIFY(!missing.watchingMounts());
}

void LinuxNamespaceTest::homeAndTrashFollowTheEnvironment() {
    LinuxNamespace ns(nullptr, "/nonexistent");
    // The desktop is the cleaned home path; the trash is $XDG_DATA_HOME/Trash/files with no
    // doubled slash from the trailing one, or ~/.local/share/Trash/files when the variable is
    // unset.
    QCOMPARE(ns.desktopPath(), QDir::cleanPath(QDir::homePath()));
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/data/ann/");
    QCOMPARE(ns.recycleBinPath(), QString("/data/ann/Trash/files"));
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(ns.recycleBinPath(), QDir::homePath() + "/.local/share/Trash/files");
    // A variable that was unset to begin with stays unset after the qunsetenv above.
    if (!saved.isNull()) qputenv("XDG_DATA_HOME", saved);
}

void LinuxNamespaceTest::listsSubfoldersOnly() {
    QTemporaryDir tmp;
    const QString base = tmp.path();
    QVERIFY(QDir(base).mkpath("a/inner"));
    QVERIFY(QDir(base).mkpath(".hidden"));
    WriteFile(base + "/file.mp3", "x");
    QVERIFY(QFile::link(base + "/a", base + "/link-to-folder"));
    QVERIFY(QFile::link(base + "/file.mp3", base + "/link-to-file"));
    QVERIFY(QFile::link(base + "/nowhere", base + "/broken-link"));
    LinuxNamespace ns(nullptr, "/nonexistent");
    // The listing is sorted before comparing, so the test does not depend on the order entries are
    // read in.
    std::optional<QStringList> names = ns.subfolders(base);
    QVERIFY(names);
    names->sort();
    // Hidden folders and links to folders count; files, links to files and broken links do not.
    QCOMPARE(*names, (QStringList{".hidden", "a", "link-to-folder"}));
    // A missing path or a file gives no list at all, which differs from an empty folder's empty
    // list.
    QVERIFY(!ns.subfolders(base + "/missing"));
    QVERIFY(!ns.subfolders(base + "/file.mp3"));
    QVERIFY(ns.exists(base + "/file.mp3"));
    // exists follows links, so a link whose target is missing does not exist.
    QVERIFY(!ns.exists(base + "/broken-link"));
}

void LinuxNamespaceTest::watchesTheSystemMountTable() {
    // The default namespace reads and watches the system mount table; the spy is set up before the
    // skip so that the watch itself is checked on every machine.
    LinuxNamespace ns;
    QVERIFY(ns.watchingMounts());
    QSignalSpy changes(&ns, &FolderNamespace::mountsChanged);
    if (!gPrivateMounts) QSKIP("no mount namespace of our own to mount in");
    // A short wait with no signal shows that starting the watch reports no change by itself.
    QTest::qWait(20);
    QCOMPARE(changes.count(), 0);

    QTemporaryDir tmp;
    const QByteArray point = QFile::encodeName(tmp.path());
    // Mounting a small tmpfs on the temporary folder must give one change and unmounting it a
    // second; QTRY_COMPARE polls until the count matches or the time runs out.
    QVERIFY(mount("brindlex-test", point.constData(), "tmpfs", 0, "size=64k") == 0);
    QTRY_COMPARE(changes.count(), 1);
    QFile table("/proc/self/mounts");
    QVERIFY(table.open(QIODevice::ReadOnly));
    QVERIFY(table.readAll().contains(point));
    QVERIFY(umount(point.constData()) == 0);
    QTRY_COMPARE(changes.count(), 2);
}

// A main of its own because the namespace must be set up before QApplication exists.
int main(int argc, char** argv) {
    // Before any thread exists: a mount namespace of our own whose mounts do not propagate.
    gPrivateMounts = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    QApplication app(argc, argv);
    LinuxNamespaceTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "controls_linux_namespace_test.moc"
