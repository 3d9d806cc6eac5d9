#include "controls/FolderTree.h"

#include "controls/folder_model.h"
#include "controls/folder_namespace.h"
#include "controls/linux_namespace.h"
#include "core/platform/text_compare.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileSystemWatcher>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace brindlex;

namespace {

// The wait cursor for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// No painting of the widget for the lifetime of the object; nests.
class PaintingSuspended {
public:
    explicit PaintingSuspended(QWidget* widget) : widget_(widget), was_(widget->updatesEnabled()) {
        widget_->setUpdatesEnabled(false);
    }
    ~PaintingSuspended() { widget_->setUpdatesEnabled(was_); }
    PaintingSuspended(const PaintingSuspended&) = delete;
    PaintingSuspended& operator=(const PaintingSuspended&) = delete;

private:
    QWidget* widget_;
    bool was_;
};

bool SameTextNoCase(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return CompareTextNoCase(std::string_view(x.constData(), size_t(x.size())),
                             std::string_view(y.constData(), size_t(y.size()))) == 0;
}

bool SameText(const QString& a, const QString& b, bool ignoreCase) {
    return ignoreCase ? SameTextNoCase(a, b) : a == b;
}

// True when folder is path itself or one of the folders that lead to it.
bool LeadsTo(const QString& folder, const QString& path, bool ignoreCase) {
    if (folder == QStringLiteral("/")) return path.startsWith(u'/');
    if (path.size() < folder.size() || !SameText(path.left(folder.size()), folder, ignoreCase)) return false;
    return path.size() == folder.size() || path[folder.size()] == u'/';
}

QString JoinFolder(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// One '/' between components, none at the end; a leading "//" (a network resource) stays.
QString NormalisePath(const QString& path) {
    if (!path.startsWith(u'/')) return path;
    const bool network = path.startsWith(QStringLiteral("//")) && !path.startsWith(QStringLiteral("///"));
    const QString body = path.split(u'/', Qt::SkipEmptyParts).join(u'/');
    return (network ? QStringLiteral("//") : QStringLiteral("/")) + body;
}

bool SameShares(const QList<NamespaceShare>& a, const QList<NamespaceShare>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].server != b[i].server || a[i].name != b[i].name || a[i].path != b[i].path) return false;
    return true;
}

}  // namespace

struct TFolderTree::Impl {
    explicit Impl(TFolderTree* tree);

    FolderItem* root() const { return model->item(model->index(0, 0)); }
    FolderItem* special(quint8 kind) const;
    QString folderOf(const FolderItem* item) const;
    QModelIndex indexOf(const FolderItem* item) const { return item ? item->index() : QModelIndex(); }

    FolderItem* makeItem(const TFolderNode& node, quint8 parentKind) const;
    FolderItem* addNode(FolderItem* parent, const TFolderNode& node, bool fileSystem);
    int firstFolderRow(const FolderItem* parent) const;
    void insertSorted(FolderItem* parent, FolderItem* child);
    bool fillChildren(FolderItem* item);
    void clearChildren(FolderItem* item);
    void buildRoot();
    void updateSpecial(quint8 kind, bool wanted);
    bool listed(const QString& name) const;
    FolderItem* askHidden(FolderItem* parent, const QString& name);
    void hiddenFoldersChanged();
    void fitColumn();
    void showWhole(const QModelIndex& index);
    void applyDisplayMode(QStandardItem* item);

    void watch(FolderItem* item);
    void unwatch(FolderItem* item);
    void unwatchSubtree(FolderItem* item);
    void unwatchAll();
    void folderChanged(const QString& folder);
    void updateChildren(FolderItem* item);
    void mountsChanged();
    void refreshTop(FolderItem* top, bool forced);

    FolderItem* topNodeFor(const QString& path, qsizetype* consumed);
    FolderItem* matchChild(FolderItem* parent, const QString& name) const;
    FolderItem* findNode(const QString& path, bool exact);
    void select(FolderItem* item);

    TFolderTree* q;
    std::unique_ptr<FolderNamespace> ns;
    FolderModel* model;
    QFileSystemWatcher* watcher;
    QHash<QString, QSet<FolderItem*>> watched;  // folder -> the loaded nodes that list it
    QList<NamespaceShare> shownShares;          // what the network node was filled from
    QMetaObject::Connection mountConnection;
    QIcon homeIcon, computerIcon, driveIcon, folderIcon, trashIcon, networkIcon;
    bool fitPending = false;  // a fit of the column is queued
};

TFolderTree::Impl::Impl(TFolderTree* tree)
    : q(tree), model(new FolderModel(tree)), watcher(new QFileSystemWatcher(tree)) {
    const QFileIconProvider icons;
    folderIcon = icons.icon(QFileIconProvider::Folder);
    homeIcon = QIcon::fromTheme(QStringLiteral("user-home"), folderIcon);
    computerIcon = icons.icon(QFileIconProvider::Computer);
    driveIcon = icons.icon(QFileIconProvider::Drive);
    trashIcon = icons.icon(QFileIconProvider::Trashcan);
    networkIcon = icons.icon(QFileIconProvider::Network);
}

FolderItem* TFolderTree::Impl::special(quint8 kind) const {
    const FolderItem* top = root();
    if (!top) return nullptr;
    for (int r = 0; r < top->rowCount(); ++r)
        if (top->child(r)->Kind == kind) return top->child(r);
    return nullptr;
}

QString TFolderTree::Impl::folderOf(const FolderItem* item) const {
    switch (item->Kind) {
    case nkFolder:
    case nkDesktop: return item->Path;
    case nkRecycleBin: return ns->recycleBinPath();
    default: return {};
    }
}

FolderItem* TFolderTree::Impl::makeItem(const TFolderNode& node, quint8 parentKind) const {
    auto* item = new FolderItem(node);
    item->setText(DisplayText(node.Name, q->displayMode_));
    switch (node.Kind) {
    case nkDesktop: item->setIcon(homeIcon); break;
    case nkComputer: item->setIcon(computerIcon); break;
    case nkRecycleBin: item->setIcon(trashIcon); break;
    case nkNetwork:
    case nkNetworkResource: item->setIcon(networkIcon); break;
    default: item->setIcon(parentKind == nkComputer ? driveIcon : folderIcon); break;
    }
    // Whether a folder has sub-folders is known only once it is read.
    item->setHasButton(true);
    return item;
}

FolderItem* TFolderTree::Impl::addNode(FolderItem* parent, const TFolderNode& node, bool fileSystem) {
    FolderItem* item = makeItem(node, parent ? parent->Kind : quint8(nkFolder));
    item->HasParent = parent != nullptr;
    if (!parent) {
        model->appendRow(item);
    } else if (!fileSystem && (q->options_ & foVirtualFirst)) {
        parent->insertRow(0, item);
    } else {
        parent->appendRow(item);
    }
    return item;
}

// Folders follow the computer node among the root's children and start at row 0 elsewhere.
int TFolderTree::Impl::firstFolderRow(const FolderItem* parent) const {
    for (int r = parent->rowCount() - 1; r >= 0; --r)
        if (parent->child(r)->Kind == nkComputer) return r + 1;
    return 0;
}

void TFolderTree::Impl::insertSorted(FolderItem* parent, FolderItem* child) {
    const int first = firstFolderRow(parent);
    int row = first;
    while (row < parent->rowCount()) {
        const FolderItem* sibling = parent->child(row);
        if (sibling->Kind != nkFolder) break;
        if (CompareFolderNodes(child->Kind, child->text(), sibling->Kind, sibling->text()) < 0) break;
        ++row;
    }
    parent->insertRow(row, child);
}

bool TFolderTree::Impl::fillChildren(FolderItem* item) {
    WaitCursor wait;
    PaintingSuspended paused(q);
    QList<QStandardItem*> children;
    const auto add = [&](const QString& path, const QString& name, quint8 kind) {
        FolderItem* child = makeItem(TFolderNode{path, name, true, kind}, item->Kind);
        children.append(child);
    };
    switch (item->Kind) {
    case nkComputer:
        for (const NamespaceDrive& drive : ns->drives()) add(drive.path, drive.name, nkFolder);
        break;
    case nkNetwork: {
        shownShares = ns->networkShares();
        QStringList servers;
        for (const NamespaceShare& share : shownShares) {
            if (servers.contains(share.server)) continue;
            servers.append(share.server);
            add(QStringLiteral("//") + share.server, share.server, nkNetworkResource);
        }
        break;
    }
    case nkNetworkResource:
        for (const NamespaceShare& share : ns->networkShares())
            if (share.server == item->Name) add(share.path, share.name, nkFolder);
        break;
    default: {
        const QString folder = folderOf(item);
        const std::optional<QStringList> names = ns->subfolders(folder);
        if (!names) {
            // Unreadable now; a later expansion tries again.
            item->setHasButton(true);
            model->buttonsChanged();
            return false;
        }
        for (const QString& name : *names)
            if (listed(name)) add(JoinFolder(folder, name), name, nkFolder);
        std::stable_sort(children.begin(), children.end(), [](const QStandardItem* a, const QStandardItem* b) {
            const auto* x = static_cast<const FolderItem*>(a);
            const auto* y = static_cast<const FolderItem*>(b);
            return CompareFolderNodes(x->Kind, x->text(), y->Kind, y->text()) < 0;
        });
        watch(item);
        break;
    }
    }
    const bool added = !children.isEmpty();
    if (added) item->insertRows(firstFolderRow(item), children);
    item->filled = true;
    item->setHasButton(item->rowCount() > 0);
    if (!added) model->buttonsChanged();
    return added;
}

void TFolderTree::Impl::clearChildren(FolderItem* item) {
    PaintingSuspended paused(q);
    q->collapse(indexOf(item));
    for (int r = item->rowCount() - 1; r >= 0; --r) {
        const quint8 kind = item->child(r)->Kind;
        if (kind != nkNetwork && kind != nkRecycleBin && kind != nkComputer) item->removeRow(r);
    }
    if (item->filled) unwatch(item);
    item->filled = false;
    item->setHasButton(true);
    model->buttonsChanged();
}

void TFolderTree::Impl::buildRoot() {
    PaintingSuspended paused(q);
    FolderItem* top = addNode(nullptr, TFolderNode{ns->desktopPath(), ns->desktopName(), false, nkDesktop}, false);
    FolderItem* computer = addNode(top, TFolderNode{QString(), ns->computerName(), true, nkComputer}, false);
    // The one column's header, never shown, names the column for accessibility tools.
    model->setHorizontalHeaderLabels({TFolderTree::tr("Folders")});
    fillChildren(top);
    fillChildren(computer);
    q->expand(indexOf(top));
    q->expand(indexOf(computer));
}

bool TFolderTree::Impl::listed(const QString& name) const {
    return !name.startsWith(u'.') || q->options_.testFlag(foHiddenFolders);
}

// A hidden folder the tree leaves out, listed because a path names it; null when the folder
// has no such sub-folder.
FolderItem* TFolderTree::Impl::askHidden(FolderItem* parent, const QString& name) {
    const QString folder = folderOf(parent);
    if (folder.isEmpty() || listed(name)) return nullptr;
    const std::optional<QStringList> names = ns->subfolders(folder);
    if (!names || !names->contains(name)) return nullptr;
    FolderItem* child = makeItem(TFolderNode{JoinFolder(folder, name), name, true, nkFolder}, parent->Kind);
    child->asked = true;
    insertSorted(parent, child);
    return child;
}

// The loaded folders are listed again; a hidden folder that leads to the selected one stays.
void TFolderTree::Impl::hiddenFoldersChanged() {
    for (FolderItem* item = model->item(q->currentIndex()); item; item = item->parentFolder())
        if (item->Name.startsWith(u'.')) item->asked = true;
    const QStringList folders = watched.keys();
    for (const QString& folder : folders) folderChanged(folder);
}

// The column is as wide as its widest shown node, at least the view's width: a name is never cut
// short, the view scrolls sideways instead.
void TFolderTree::Impl::fitColumn() {
    fitPending = false;
    q->setColumnWidth(0, std::max(q->viewport()->width(), q->sizeHintForColumn(0)));
    q->updateGeometries(); // the scroll bar's range at once, so a scroll that follows is not cut to the old one
}

// Scrolls sideways to the place where most names on the node's path read whole (from their
// icons to their ends), the node's own among them when it fits; of equal places the leftmost.
void TFolderTree::Impl::showWhole(const QModelIndex& index) {
    if (fitPending) fitColumn();
    QScrollBar* bar = q->horizontalScrollBar();
    if (!q->visualRect(index).isValid()) return;
    struct Span {
        int start, end; // in the column, not the view
    };
    QList<Span> path;
    for (QModelIndex on = index; on.isValid(); on = on.parent()) {
        const int start = q->visualRect(on).left() + bar->value();
        path.append({start, start + q->sizeHintForIndex(on).width()});
    }
    const int shown = q->viewport()->width();
    const int highest = path[0].start;
    const int lowest = std::clamp(path[0].end - shown, 0, highest);
    QList<int> places{lowest, highest};
    for (const Span& span : path) places << span.start << span.end - shown;
    int best = lowest, bestCount = -1;
    for (int place : places) {
        if (place < lowest || place > highest) continue;
        const auto count = std::count_if(path.begin(), path.end(), [&](const Span& span) {
            return span.start >= place && span.end <= place + shown;
        });
        if (count > bestCount || (count == bestCount && place < best)) {
            best = place;
            bestCount = int(count);
        }
    }
    bar->setValue(best);
}

// The trash and network nodes come and go with the options; they are not sorted in.
void TFolderTree::Impl::updateSpecial(quint8 kind, bool wanted) {
    FolderItem* top = root();
    if (!top) return;
    FolderItem* existing = special(kind);
    if (!wanted) {
        if (existing) top->removeRow(existing->row());
        return;
    }
    if (existing) return;
    if (kind == nkRecycleBin && !ns->recycleBinPath().isEmpty())
        addNode(top, TFolderNode{QString(), ns->recycleBinName(), true, nkRecycleBin}, false);
    if (kind == nkNetwork) addNode(top, TFolderNode{QStringLiteral("//"), ns->networkName(), true, nkNetwork}, false);
}

void TFolderTree::Impl::applyDisplayMode(QStandardItem* item) {
    for (int r = 0; r < item->rowCount(); ++r) {
        auto* child = static_cast<FolderItem*>(item->child(r));
        child->setText(DisplayText(child->Name, q->displayMode_));
        applyDisplayMode(child);
    }
}

void TFolderTree::Impl::watch(FolderItem* item) {
    const QString folder = folderOf(item);
    if (folder.isEmpty()) return;
    QSet<FolderItem*>& nodes = watched[folder];
    if (nodes.isEmpty()) watcher->addPath(folder);
    nodes.insert(item);
}

void TFolderTree::Impl::unwatch(FolderItem* item) {
    const auto it = watched.find(folderOf(item));
    if (it == watched.end() || !it->remove(item) || !it->isEmpty()) return;
    watcher->removePath(it.key());
    watched.erase(it);
}

void TFolderTree::Impl::unwatchSubtree(FolderItem* item) {
    if (item->filled) unwatch(item);
    for (int r = 0; r < item->rowCount(); ++r) unwatchSubtree(item->child(r));
}

void TFolderTree::Impl::unwatchAll() {
    const QStringList folders = watcher->directories();
    if (!folders.isEmpty()) watcher->removePaths(folders);
    watched.clear();
}

void TFolderTree::Impl::folderChanged(const QString& folder) {
    const QSet<FolderItem*> nodes = watched.value(folder);
    for (FolderItem* item : nodes)
        if (watched.value(folder).contains(item)) updateChildren(item);
}

// Brings a loaded node's children in line with its folder; nodes that stay keep their own
// children, expansion and selection.
void TFolderTree::Impl::updateChildren(FolderItem* item) {
    const QString folder = folderOf(item);
    const std::optional<QStringList> names = ns->subfolders(folder);
    if (!names) return;  // the folder itself went; its parent's notification removes the node
    const QSet<QString> present(names->begin(), names->end());
    QSet<QString> shown;
    for (int r = item->rowCount() - 1; r >= 0; --r) {
        const FolderItem* child = item->child(r);
        if (child->Kind != nkFolder) continue;
        if (present.contains(child->Name) && (listed(child->Name) || child->asked)) {
            shown.insert(child->Name);
        } else {
            item->removeRow(r);
        }
    }
    for (const QString& name : *names) {
        if (shown.contains(name) || !listed(name)) continue;
        insertSorted(item, makeItem(TFolderNode{JoinFolder(folder, name), name, true, nkFolder}, item->Kind));
    }
    const bool button = item->rowCount() > 0;
    if (button != item->hasButton()) {
        item->setHasButton(button);
        model->buttonsChanged();
    }
}

// A file system was mounted or unmounted: the computer's drives and the network follow.
void TFolderTree::Impl::mountsChanged() {
    FolderItem* computer = special(nkComputer);
    if (computer && computer->filled) {
        const QList<NamespaceDrive> drives = ns->drives();
        for (int r = computer->rowCount() - 1; r >= 0; --r) {
            const QString path = computer->child(r)->Path;
            const bool mounted = std::any_of(drives.begin(), drives.end(),
                                             [&](const NamespaceDrive& d) { return d.path == path; });
            if (!mounted) computer->removeRow(r);
        }
        for (int i = 0; i < drives.size(); ++i) {
            FolderItem* node = nullptr;
            for (int r = 0; r < computer->rowCount() && !node; ++r)
                if (computer->child(r)->Path == drives[i].path) node = computer->child(r);
            if (node) {
                if (node->Name != drives[i].name) refreshTop(node, false);
            } else {
                computer->insertRow(qMin(i, computer->rowCount()),
                                    makeItem(TFolderNode{drives[i].path, drives[i].name, true, nkFolder}, nkComputer));
            }
        }
        computer->setHasButton(computer->rowCount() > 0);
    }
    FolderItem* network = special(nkNetwork);
    if (network && network->filled && !SameShares(shownShares, ns->networkShares())) {
        const bool expanded = q->isExpanded(indexOf(network));
        clearChildren(network);
        fillChildren(network);
        if (expanded) q->expand(indexOf(network));
    }
}

// Re-reads a top node (the root or a drive): a drive that is no longer mounted goes; otherwise,
// when forced or when its name changed, it is collapsed and its children are read again later.
void TFolderTree::Impl::refreshTop(FolderItem* top, bool forced) {
    if (top->Kind == nkDesktop) {
        if (!forced) return;
        PaintingSuspended paused(q);
        clearChildren(top);
        fillChildren(top);
        q->expand(indexOf(top));
        return;
    }
    const QList<NamespaceDrive> drives = ns->drives();
    const auto drive = std::find_if(drives.begin(), drives.end(),
                                    [&](const NamespaceDrive& d) { return d.path == top->Path; });
    if (drive == drives.end()) {
        top->parent()->removeRow(top->row());
        return;
    }
    if (!forced && top->Name == drive->name) return;
    PaintingSuspended paused(q);
    clearChildren(top);
    top->Name = drive->name;
    top->setText(DisplayText(top->Name, q->displayMode_));
}

// The node a path starts from: the root or the drive whose path is the longest leading part of
// it; of two equally long matches the one with the exact letter case wins.
FolderItem* TFolderTree::Impl::topNodeFor(const QString& path, qsizetype* consumed) {
    FolderItem* top = root();
    if (!top) return nullptr;
    QList<FolderItem*> candidates{top};
    if (FolderItem* computer = special(nkComputer)) {
        if (!computer->filled) fillChildren(computer);
        for (int r = 0; r < computer->rowCount(); ++r) candidates.append(computer->child(r));
    }
    FolderItem* best = nullptr;
    bool bestExact = false;
    for (FolderItem* candidate : candidates) {
        if (candidate->Path.isEmpty() || !LeadsTo(candidate->Path, path, true)) continue;
        const bool exact = LeadsTo(candidate->Path, path, false);
        const qsizetype length = candidate->Path.size();
        if (!best || length > best->Path.size() || (length == best->Path.size() && exact && !bestExact)) {
            best = candidate;
            bestExact = exact;
        }
    }
    if (best && consumed) *consumed = best->Path.size();
    return best;
}

// A child folder (or server) by name: the exact name first, then one that differs in case only.
FolderItem* TFolderTree::Impl::matchChild(FolderItem* parent, const QString& name) const {
    FolderItem* caseless = nullptr;
    for (int r = 0; r < parent->rowCount(); ++r) {
        FolderItem* child = parent->child(r);
        if (child->Kind != nkFolder && child->Kind != nkNetworkResource) continue;
        if (child->Name == name) return child;
        if (!caseless && SameTextNoCase(child->Name, name)) caseless = child;
    }
    return caseless;
}

FolderItem* TFolderTree::Impl::findNode(const QString& rawPath, bool exact) {
    const QString path = NormalisePath(rawPath);
    FolderItem* current = nullptr;
    QString rest;
    if (path.startsWith(QStringLiteral("//"))) {
        if (path.size() > 2) current = special(nkNetwork);
        rest = path.mid(2);
    } else if (path.startsWith(u'/')) {
        qsizetype consumed = 0;
        current = topNodeFor(path, &consumed);
        rest = path.mid(consumed);
    }
    if (!current) {
        select(nullptr);
        return nullptr;
    }
    for (const QString& name : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (!exact && (!current->filled || current->rowCount() == 0)) fillChildren(current);
        FolderItem* child = matchChild(current, name);
        if (!child && !exact && listed(name)) {
            // Made since the folder was listed: the watcher's news of it may still be on its way.
            updateChildren(current);
            child = matchChild(current, name);
        }
        if (!child && !exact) child = askHidden(current, name);
        if (!child) return exact ? nullptr : current;
        current = child;
    }
    return current;
}

void TFolderTree::Impl::select(FolderItem* item) {
    if (item) {
        const QModelIndex index = indexOf(item);
        q->setCurrentIndex(index);
        q->scrollTo(index);
        return;
    }
    q->selectionModel()->clearCurrentIndex();
    q->clearSelection();
}

TFolderTree::TFolderTree(QWidget* parent) : QTreeView(parent), d_(std::make_unique<Impl>(this)) {
    // Connected before the view and its selection model see the model, so that a removed
    // selection moves to the removed node's parent rather than to a sibling.
    connect(d_->model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                for (int r = first; r <= last; ++r)
                    if (FolderItem* item = d_->model->item(d_->model->index(r, 0, parent))) d_->unwatchSubtree(item);
                // The nearest remaining node takes over a selection inside the removed nodes.
                for (QModelIndex at = currentIndex(); at.isValid(); at = at.parent()) {
                    if (at.parent() == parent && at.row() >= first && at.row() <= last) {
                        d_->select(d_->model->item(parent));
                        break;
                    }
                }
            });
    setModel(d_->model);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The tree has one column, so selecting an item selects its row. Qt's accessible node selects
    // the row of its index within its parent when rows are selected, a node elsewhere in the tree.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setUniformRowHeights(true);
    // One column as wide as the names need (fitColumn), scrolled sideways when wider than the view.
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const auto fitLater = [this] {
        if (std::exchange(d_->fitPending, true)) return;
        QMetaObject::invokeMethod(this, [this] { d_->fitColumn(); }, Qt::QueuedConnection);
    };
    connect(this, &QTreeView::expanded, this, fitLater);
    connect(this, &QTreeView::collapsed, this, fitLater);
    connect(d_->model, &QAbstractItemModel::rowsInserted, this, fitLater);
    connect(d_->model, &QAbstractItemModel::rowsRemoved, this, fitLater);
    connect(d_->model, &QAbstractItemModel::dataChanged, this, fitLater);
    connect(d_->model, &QAbstractItemModel::layoutChanged, this, fitLater);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { emit OnChange(d_->model->item(current)); });
    // Lazy filling: a node is read when it is first expanded; one without sub-folders collapses.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        FolderItem* item = d_->model->item(index);
        if (!item || (item->filled && item->rowCount() > 0)) return;
        if (!d_->fillChildren(item)) collapse(index);
    });
    connect(d_->watcher, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& folder) { d_->folderChanged(folder); });
}

TFolderTree::~TFolderTree() {
    // Nothing reaches the owner or this object's handlers while it is torn down.
    blockSignals(true);
    setActive(false);
    selectionModel()->disconnect(this);
    d_->model->disconnect(this);
    d_->watcher->disconnect(this);
}

void TFolderTree::setFolderNamespace(std::unique_ptr<FolderNamespace> ns) {
    if (!active_) d_->ns = std::move(ns);
}

FolderNamespace* TFolderTree::folderNamespace() const { return d_->ns.get(); }

void TFolderTree::setActive(bool active) {
    if (active == active_) return;
    if (active) {
        if (!d_->ns) d_->ns = std::make_unique<LinuxNamespace>();
        active_ = true;
        d_->buildRoot();
        d_->updateSpecial(nkRecycleBin, options_.testFlag(foRecycleBin));
        d_->updateSpecial(nkNetwork, options_.testFlag(foNetworkNeighborhood));
        d_->applyDisplayMode(d_->model->invisibleRootItem());
        d_->mountConnection = connect(d_->ns.get(), &FolderNamespace::mountsChanged, this,
                                      [this] { d_->mountsChanged(); });
        return;
    }
    d_->select(nullptr);
    disconnect(d_->mountConnection);
    d_->unwatchAll();
    d_->model->clear();
    d_->shownShares.clear();
    active_ = false;
}

void TFolderTree::setFolderOptions(SFolderOption options) {
    const bool hiddenChanged = options.testFlag(foHiddenFolders) != options_.testFlag(foHiddenFolders);
    options_ = options;
    if (!active_) return;
    if (hiddenChanged) d_->hiddenFoldersChanged();
    d_->updateSpecial(nkRecycleBin, options_.testFlag(foRecycleBin));
    d_->updateSpecial(nkNetwork, options_.testFlag(foNetworkNeighborhood));
}

void TFolderTree::setDisplayMode(TDisplayMode mode) {
    displayMode_ = mode;
    if (active_) d_->applyDisplayMode(d_->model->invisibleRootItem());
}

QString TFolderTree::SelectedPath() const {
    const TFolderNode* node = Selected();
    if (!node || (node->Kind != nkFolder && node->Kind != nkDesktop)) return {};
    return node->Path;
}

TFolderNode* TFolderTree::SelectPath(const QString& path) {
    FolderItem* node = path.isEmpty() ? nullptr : d_->findNode(path, false);
    d_->select(node);
    if (node && (node->Kind == nkFolder || node->Kind == nkDesktop) && node->Path != QStringLiteral("/") &&
        !d_->ns->exists(node->Path)) {
        CheckSelected();
        return nullptr;
    }
    return node;
}

TFolderNode* TFolderTree::FindNode(const QString& path, bool exact) {
    if (!active_) return nullptr;
    return d_->findNode(path, exact);
}

void TFolderTree::CheckSelected() {
    auto* node = static_cast<FolderItem*>(Selected());
    if (!node) return;
    if (node->Path.isEmpty() || node->Path.startsWith(QStringLiteral("//"))) {
        node->setHasButton(true);
        d_->model->buttonsChanged();
        return;
    }
    if (d_->ns->exists(node->Path)) return;
    // The folder is gone: read again the root or drive it lies on.
    FolderItem* top = node;
    while (top->parentFolder() && top->parentFolder()->Kind != nkComputer && top->Kind != nkDesktop)
        top = top->parentFolder();
    if (top->Kind == nkDesktop || (top->parentFolder() && top->parentFolder()->Kind == nkComputer))
        d_->refreshTop(top, true);
}

void TFolderTree::RefreshDrive(const QString& path, bool forced) {
    if (!active_) return;
    const QString normalised = NormalisePath(path);
    if (!normalised.startsWith(u'/') || normalised.startsWith(QStringLiteral("//"))) return;
    if (FolderItem* top = d_->topNodeFor(normalised, nullptr)) d_->refreshTop(top, forced);
}

void TFolderTree::ClearChildren(TFolderNode* node) {
    if (node) d_->clearChildren(static_cast<FolderItem*>(node));
}

int TFolderTree::CompareNodes(const TFolderNode* a, const TFolderNode* b) const {
    return CompareFolderNodes(a->Kind, NodeText(a), b->Kind, NodeText(b));
}

void TFolderTree::Refresh() {
    if (active_) {
        const QStringList folders = d_->watched.keys();
        for (const QString& folder : folders) d_->folderChanged(folder);
        d_->mountsChanged();
    }
    viewport()->update();
}

// A node selected without becoming current (an accessibility tool's selection or the Toggle of a
// node) becomes the current node, so it changes the folder as a click does.
void TFolderTree::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    const QModelIndexList indexes = selected.indexes();
    if (indexes.isEmpty() || indexes.first() == currentIndex()) return;
    selectionModel()->setCurrentIndex(indexes.first(), QItemSelectionModel::NoUpdate);
}

TFolderNode* TFolderTree::Selected() const { return d_->model->item(currentIndex()); }

TFolderNode* TFolderTree::NodeAt(const QModelIndex& index) const { return d_->model->item(index); }

QModelIndex TFolderTree::IndexOf(const TFolderNode* node) const {
    return node ? static_cast<const FolderItem*>(node)->index() : QModelIndex();
}

QString TFolderTree::NodeText(const TFolderNode* node) const {
    return node ? static_cast<const FolderItem*>(node)->text() : QString();
}

QStringList TFolderTree::WatchedFolders() const { return d_->watcher->directories(); }

// Up and down as the view scrolls to any node (a selection, a key); sideways to read its path.
void TFolderTree::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTreeView::scrollTo(index, hint);
    d_->showWhole(index);
}

void TFolderTree::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    d_->fitColumn();
}

void TFolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
    CheckSelected();
    QTreeView::mouseDoubleClickEvent(event);
}
