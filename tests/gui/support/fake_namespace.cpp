/*
 * Stores the drive and share lists a test sets and emits mountsChanged after each replacement, so
 * listeners rebuild as on a real mount.
 */
#include "gui/support/fake_namespace.h"

FakeNamespace::FakeNamespace(const QString& home, QObject* parent)
    : FolderNamespace(parent), home_(home), drives_{{QStringLiteral("/"), QStringLiteral("File System")}} {}

void FakeNamespace::setDrives(const QList<NamespaceDrive>& drives) {
    drives_ = drives;
    emit mountsChanged();
}

void FakeNamespace::setNetworkShares(const QList<NamespaceShare>& shares) {
    shares_ = shares;
    emit mountsChanged();
}
