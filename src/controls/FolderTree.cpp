#include "controls/FolderTree.h"

#include "controls/folder_namespace.h"

struct TFolderTree::Impl {
    std::unique_ptr<FolderNamespace> ns;
};

TFolderTree::TFolderTree(QWidget* parent) : QTreeView(parent), d_(std::make_unique<Impl>()) {
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TFolderTree::~TFolderTree() = default;

void TFolderTree::setFolderNamespace(std::unique_ptr<FolderNamespace> ns) {
    if (!active_) d_->ns = std::move(ns);
}

FolderNamespace* TFolderTree::folderNamespace() const { return d_->ns.get(); }

void TFolderTree::setActive(bool active) { active_ = active; }

void TFolderTree::setFolderOptions(SFolderOption options) { options_ = options; }

void TFolderTree::setDisplayMode(TDisplayMode mode) { displayMode_ = mode; }

QString TFolderTree::SelectedPath() const { return {}; }

TFolderNode* TFolderTree::SelectPath(const QString&) { return nullptr; }

TFolderNode* TFolderTree::FindNode(const QString&, bool) { return nullptr; }

void TFolderTree::CheckSelected() {}

void TFolderTree::RefreshDrive(const QString&, bool) {}

void TFolderTree::ClearChildren(TFolderNode*) {}

int TFolderTree::CompareNodes(const TFolderNode*, const TFolderNode*) const { return 0; }

void TFolderTree::Refresh() {}

TFolderNode* TFolderTree::Selected() const { return nullptr; }

TFolderNode* TFolderTree::NodeAt(const QModelIndex&) const { return nullptr; }

QModelIndex TFolderTree::IndexOf(const TFolderNode*) const { return {}; }

QString TFolderTree::NodeText(const TFolderNode*) const { return {}; }

QStringList TFolderTree::WatchedFolders() const { return {}; }

void TFolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
    CheckSelected();
    QTreeView::mouseDoubleClickEvent(event);
}
