// What the folder tree needs of the system: the home folder, the mounted file systems, the trash,
// the network mounts and folder listings. The Linux implementation reads the real system; tests
// substitute their own so that nodes the machine lacks (removable media, network shares) exist.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// A mounted file system shown below the computer node.
struct NamespaceDrive {
    QString path;  // mount point, no trailing '/' except for "/" itself
    QString name;  // the node's text
};

// A mounted network file system, shown below its server under the network node.
struct NamespaceShare {
    QString server;  // host name, the server node's text
    QString name;    // the share's node text
    QString path;    // its mount point
};

class FolderNamespace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FolderNamespace() override;

    // The home folder: the root of the tree.
    virtual QString desktopPath() const = 0;
    // The folder whose sub-folders the trash node lists; empty when there is no trash.
    virtual QString recycleBinPath() const = 0;
    // "/" first, then the mounted file systems in mount order.
    virtual QList<NamespaceDrive> drives() const = 0;
    virtual QList<NamespaceShare> networkShares() const = 0;

    // Texts of the nodes that are not folders.
    virtual QString desktopName() const;
    virtual QString computerName() const;
    virtual QString recycleBinName() const;
    virtual QString networkName() const;

    // Names of the sub-folders of a folder (hidden ones and links to folders included) in directory
    // order, or nothing when the folder cannot be read.
    virtual std::optional<QStringList> subfolders(const QString& path) const;
    // True when a file or folder of that path exists.
    virtual bool exists(const QString& path) const;

signals:
    // The set of mounted file systems changed.
    void mountsChanged();
};
