// A folder namespace for tests: folders are real (temporary) folders, while the mounts, network
// shares and trash are whatever the test sets, so machines without removable media or network
// mounts can still show those nodes.
#pragma once

#include "controls/folder_namespace.h"

class FakeNamespace : public FolderNamespace {
    Q_OBJECT
public:
    // home: the root folder. The computer starts with "/" as its only drive.
    explicit FakeNamespace(const QString& home, QObject* parent = nullptr);

    QString desktopPath() const override { return home_; }
    QString recycleBinPath() const override { return trash_; }
    QList<NamespaceDrive> drives() const override { return drives_; }
    QList<NamespaceShare> networkShares() const override { return shares_; }

    void setRecycleBinPath(const QString& path) { trash_ = path; }
    // Both announce a mount change, as the system does when something is mounted or unmounted.
    void setDrives(const QList<NamespaceDrive>& drives);
    void setNetworkShares(const QList<NamespaceShare>& shares);

private:
    QString home_;
    QString trash_;
    QList<NamespaceDrive> drives_;
    QList<NamespaceShare> shares_;
};
