// The folder tree's nodes that a test machine may lack (removable media, network shares, the
// trash), over a fake namespace whose folders are real temporary folders.
#include "controls/FolderTree.h"
#include "gui/support/folder_tree_support.h"
#include "gui/support/fake_namespace.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Notes, for every folder listing, whether the wait cursor showed and the tree's painting was off.
class ObservedNamespace : public FakeNamespace {
public:
    using FakeNamespace::FakeNamespace;

    // For each listing, records whether the override cursor is the wait cursor and whether the
    // tree's updates are off, then lists as the fake namespace does; when tree is null, every
    // painting entry is false.
    std::optional<QStringList> subfolders(const QString& path) const override {
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor.append(cursor && cursor->shape() == Qt::WaitCursor);
        paintingOff.append(tree && !tree->updatesEnabled());
        return FakeNamespace::subfolders(path);
    }

    // Set by the test after construction and not owned; the lists are mutable because subfolders
    // is const.
    const QWidget* tree = nullptr;
    mutable QList<bool> waitCursor;
    mutable QList<bool> paintingOff;
};

}  // namespace

// init and cleanup run around every test, so each one starts with a fresh temporary folder,
// namespace and tree.
class TreeVirtualNodesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void optionsPlaceTrashAndNetwork_data();
    void optionsPlaceTrashAndNetwork();
    void optionsChangeWhileActive();
    void mountedMediaResolveThroughTheComputer();
    void networkSharesResolveThroughTheNetwork();
    void nodesThatAreNotFoldersHaveNoPath();
    void trashListsTrashedFolders();
    void mountsComingAndGoingFollow();
    void networkMountsFollow();
    void clearingTheRootKeepsItsVirtualNodes();
    void refreshDriveRereadsOnlyWhenNeeded();
    void checkSelectedGivesVirtualNodesTheirButtonBack();
    void listingShowsTheWaitCursorWithoutPainting();

private:
    QString path(const QString& relative) const { return tmp_->path() + u'/' + relative; }
    void activate(SFolderOption options);

    // cleanup destroys the tree before the temporary folder, so the folders go away only once the
    // tree no longer uses them.
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<TFolderTree> tree_;
    // Not owned: the tree owns the namespace after setFolderNamespace, so this pointer is good
    // only while tree_ lives.
    FakeNamespace* ns_ = nullptr;
};

void TreeVirtualNodesTest::init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    // CAMERA exists on disk but is not a drive until a test adds it; home holds "A" and "b" for
    // the root's folder children.
    for (const char* folder : {"home/b", "home/A", "trash/old album", "media/USB/Albums", "media/CAMERA/DCIM",
                               "net/music/Jazz", "net/video", "net/pi-data"})
        QVERIFY(QDir(tmp_->path()).mkpath(folder));
    auto ns = std::make_unique<FakeNamespace>(path("home"));
    ns->setRecycleBinPath(path("trash"));
    ns->setDrives({{"/", "File System"}, {path("media/USB"), "USB"}});
    // The pi share sits between the two nas shares, so the tests below check that the Network node
    // groups shares by server.
    ns->setNetworkShares({{"nas", "music", path("net/music")},
                          {"pi", "data", path("net/pi-data")},
                          {"nas", "video", path("net/video")}});
    ns_ = ns.get();
    tree_ = std::make_unique<TFolderTree>();
    tree_->setFolderNamespace(std::move(ns));
    tree_->resize(300, 400);
    tree_->show();
}

void TreeVirtualNodesTest::cleanup() {
    tree_.reset();
    tmp_.reset();
}

// The options are set before activation, so the first build of the root already uses them.
void TreeVirtualNodesTest::activate(SFolderOption options) {
    tree_->setFolderOptions(options);
    tree_->setActive(true);
}

void TreeVirtualNodesTest::optionsPlaceTrashAndNetwork_data() {
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("rootChildren");
    // Computer leads, home folders follow, then Trash and Network; with foVirtualFirst the three
    // virtual nodes come first, in the reverse order Network, Trash, Computer.
    QTest::newRow("none") << 0 << QStringList{"Computer", "A", "b"};
    QTest::newRow("network") << int(foNetworkNeighborhood) << QStringList{"Computer", "A", "b", "Network"};
    QTest::newRow("trash and network") << int(foRecycleBin | foNetworkNeighborhood)
                                       << QStringList{"Computer", "A", "b", "Trash", "Network"};
    QTest::newRow("virtual first") << int(foRecycleBin | foNetworkNeighborhood | foVirtualFirst)
                                   << QStringList{"Network", "Trash", "Computer", "A", "b"};
}

void TreeVirtualNodesTest::optionsPlaceTrashAndNetwork() {
    QFETCH(int, options);
    QFETCH(QStringList, rootChildren);
    activate(SFolderOption(options));
    // The root is the namespace's home folder, shown as "Home".
    QCOMPARE(Root(*tree_)->Path, path("home"));
    QCOMPARE(tree_->NodeText(Root(*tree_)), QString("Home"));
    QCOMPARE(ChildTexts(*tree_, Root(*tree_)), rootChildren);
}

void TreeVirtualNodesTest::optionsChangeWhileActive() {
    activate({});
    // While the tree is active, each options change rebuilds the root's children in place, adding
    // or dropping Trash and Network.
    tree_->setFolderOptions(foRecycleBin | foNetworkNeighborhood);
    QCOMPARE(ChildTexts(*tree_, Root(*tree_)), (QStringList{"Computer", "A", "b", "Trash", "Network"}));
    tree_->setFolderOptions(foNetworkNeighborhood);
    QCOMPARE(ChildTexts(*tree_, Root(*tree_)), (QStringList{"Computer", "A", "b", "Network"}));
    tree_->setFolderOptions({});
    QCOMPARE(ChildTexts(*tree_, Root(*tree_)), (QStringList{"Computer", "A", "b"}));
}

void TreeVirtualNodesTest::mountedMediaResolveThroughTheComputer() {
    activate({});
    TFolderNode* computer = Child(*tree_, Root(*tree_), "Computer");
    // The computer keeps the order of the mounts.
    QCOMPARE(ChildTexts(*tree_, computer), (QStringList{"File System", "USB"}));
    const TFolderNode* albums = tree_->SelectPath(path("media/USB/Albums"));
    QVERIFY(albums);
    QCOMPARE(tree_->SelectedPath(), path("media/USB/Albums"));
    // Through the USB drive, the longest mount point that leads to the path, not through "/".
    QCOMPARE(tree_->NodeAt(tree_->IndexOf(albums).parent()), Child(*tree_, computer, "USB"));
    // Selecting a mount point itself returns the drive node, whose path is that mount point.
    QCOMPARE(tree_->SelectPath(path("media/USB"))->Path, path("media/USB"));
}

void TreeVirtualNodesTest::networkSharesResolveThroughTheNetwork() {
    activate(foNetworkNeighborhood);
    TFolderNode* network = Child(*tree_, Root(*tree_), "Network");
    QVERIFY(network);
    // The Network node's path is "//"; each server node gets "//" plus its name and kind
    // nkNetworkResource.
    QCOMPARE(network->Path, QString("//"));
    tree_->expand(tree_->IndexOf(network));
    QCOMPARE(ChildTexts(*tree_, network), (QStringList{"nas", "pi"}));
    TFolderNode* nas = Child(*tree_, network, "nas");
    QCOMPARE(nas->Kind, quint8(nkNetworkResource));
    QCOMPARE(nas->Path, QString("//nas"));
    tree_->expand(tree_->IndexOf(nas));
    QCOMPARE(ChildTexts(*tree_, nas), (QStringList{"music", "video"}));

    // A "//server/share/…" path is mapped to the share's local mount folder, so the selected path
    // is the real folder.
    const TFolderNode* jazz = tree_->SelectPath("//nas/music/Jazz");
    QVERIFY(jazz);
    QCOMPARE(tree_->SelectedPath(), path("net/music/Jazz"));
    // Server and share names match regardless of case.
    QCOMPARE(tree_->SelectPath("//NAS/Music")->Path, path("net/music"));
    // A server node is selectable but has no folder, so the selected path is empty.
    QCOMPARE(tree_->SelectPath("//nas"), nas);
    QCOMPARE(tree_->SelectedPath(), QString());

    tree_->setFolderOptions({});
    // With the network node gone, a "//" path finds nothing and the selection is cleared.
    QVERIFY(!tree_->SelectPath("//nas/music"));
    QCOMPARE(tree_->Selected(), nullptr);
}

void TreeVirtualNodesTest::nodesThatAreNotFoldersHaveNoPath() {
    activate(foRecycleBin | foNetworkNeighborhood);
    // Each virtual node can be made current, and each reports an empty selected path.
    for (const char* text : {"Computer", "Trash", "Network"}) {
        TFolderNode* node = Child(*tree_, Root(*tree_), text);
        QVERIFY(node);
        tree_->setCurrentIndex(tree_->IndexOf(node));
        QCOMPARE(tree_->Selected(), node);
        QCOMPARE(tree_->SelectedPath(), QString());
    }
}

void TreeVirtualNodesTest::trashListsTrashedFolders() {
    activate(foRecycleBin);
    TFolderNode* trash = Child(*tree_, Root(*tree_), "Trash");
    QCOMPARE(trash->Kind, quint8(nkRecycleBin));
    // The Trash node has no path of its own, yet expanding it lists the recycle bin folder, and
    // its children carry real paths.
    QCOMPARE(trash->Path, QString());
    tree_->expand(tree_->IndexOf(trash));
    QCOMPARE(ChildTexts(*tree_, trash), QStringList{"old album"});
    TFolderNode* old = Child(*tree_, trash, "old album");
    tree_->setCurrentIndex(tree_->IndexOf(old));
    QCOMPARE(tree_->SelectedPath(), path("trash/old album"));
    // The trash is watched like any loaded folder.
    QVERIFY(QDir(tmp_->path()).mkpath("trash/deleted today"));
    // Polled, because the folder watcher reports the new folder some time after it is made.
    QTRY_COMPARE(ChildTexts(*tree_, trash), (QStringList{"deleted today", "old album"}));
}

void TreeVirtualNodesTest::mountsComingAndGoingFollow() {
    activate({});
    TFolderNode* computer = Child(*tree_, Root(*tree_), "Computer");
    QVERIFY(tree_->SelectPath(path("media/USB/Albums")));
    QSignalSpy changes(tree_.get(), &TFolderTree::OnChange);

    // Changing the fake namespace's drives updates the Computer node at once; the new drive is
    // appended in the given order.
    ns_->setDrives({{"/", "File System"}, {path("media/USB"), "USB"}, {path("media/CAMERA"), "CAMERA"}});
    QCOMPARE(ChildTexts(*tree_, computer), (QStringList{"File System", "USB", "CAMERA"}));
    QCOMPARE(tree_->SelectPath(path("media/CAMERA/DCIM"))->Path, path("media/CAMERA/DCIM"));
    QVERIFY(tree_->SelectPath(path("media/USB/Albums")));
    changes.clear();

    // The stick is pulled: its node goes, with the selection inside it.
    ns_->setDrives({{"/", "File System"}, {path("media/CAMERA"), "CAMERA"}});
    QCOMPARE(ChildTexts(*tree_, computer), (QStringList{"File System", "CAMERA"}));
    // Removing the drive that holds the selection moves it to Computer with a single OnChange, and
    // the drive's folder is no longer watched.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(tree_->Selected(), computer);
    QCOMPARE(tree_->SelectedPath(), QString());
    QVERIFY(!tree_->WatchedFolders().contains(path("media/USB")));
}

void TreeVirtualNodesTest::networkMountsFollow() {
    activate(foNetworkNeighborhood);
    TFolderNode* network = Child(*tree_, Root(*tree_), "Network");
    tree_->expand(tree_->IndexOf(network));
    // The nas server stays with only its music share, and the Network node stays expanded; an
    // empty share list then leaves no servers.
    ns_->setNetworkShares({{"nas", "music", path("net/music")}});
    QCOMPARE(ChildTexts(*tree_, network), QStringList{"nas"});
    QVERIFY(tree_->isExpanded(tree_->IndexOf(network)));
    ns_->setNetworkShares({});
    QCOMPARE(ChildTexts(*tree_, network), QStringList{});
}

void TreeVirtualNodesTest::clearingTheRootKeepsItsVirtualNodes() {
    activate(foRecycleBin | foNetworkNeighborhood);
    TFolderNode* root = Root(*tree_);
    // Clearing the root drops only its folder children; the virtual nodes stay in their order.
    tree_->ClearChildren(root);
    QCOMPARE(ChildTexts(*tree_, root), (QStringList{"Computer", "Trash", "Network"}));
    tree_->expand(tree_->IndexOf(root));
    // Expanding re-lists the home folders and puts them between Computer and Trash.
    QCOMPARE(ChildTexts(*tree_, root), (QStringList{"Computer", "A", "b", "Trash", "Network"}));
}

void TreeVirtualNodesTest::refreshDriveRereadsOnlyWhenNeeded() {
    activate({});
    TFolderNode* usb = tree_->SelectPath(path("media/USB"));
    tree_->expand(tree_->IndexOf(usb));
    QCOMPARE(ChildTexts(*tree_, usb), QStringList{"Albums"});
    // Without the force flag, children already loaded are kept.
    tree_->RefreshDrive(path("media/USB/Albums"), false);
    QCOMPARE(ChildTexts(*tree_, usb), QStringList{"Albums"});
    // With it, the drive's children are dropped and the node collapsed, but it still shows an
    // expander, so the next expansion lists it again.
    tree_->RefreshDrive(path("media/USB/Albums"), true);
    QCOMPARE(ChildTexts(*tree_, usb), QStringList{});
    QVERIFY(!tree_->isExpanded(tree_->IndexOf(usb)));
    QVERIFY(tree_->model()->hasChildren(tree_->IndexOf(usb)));
    // A new name for the same mount point (a relabelled medium) re-reads it too.
    tree_->expand(tree_->IndexOf(usb));
    // Same mount point, new name: the node is renamed and its loaded children are dropped, as for
    // a forced refresh.
    ns_->setDrives({{"/", "File System"}, {path("media/USB"), "BACKUP"}});
    QCOMPARE(tree_->NodeText(usb), QString("BACKUP"));
    QCOMPARE(ChildTexts(*tree_, usb), QStringList{});
}

void TreeVirtualNodesTest::checkSelectedGivesVirtualNodesTheirButtonBack() {
    ns_->setNetworkShares({});
    activate(foNetworkNeighborhood);
    TFolderNode* network = Child(*tree_, Root(*tree_), "Network");
    const QModelIndex index = tree_->IndexOf(network);
    tree_->expand(index);
    // With no shares, expanding Network finds nothing and its expander goes away.
    QVERIFY(!tree_->model()->hasChildren(index));
    tree_->setCurrentIndex(index);
    // CheckSelected on the current node gives the virtual node its expander back, so the share
    // added below shows on the next expansion.
    tree_->CheckSelected();
    QVERIFY(tree_->model()->hasChildren(index));
    // A share mounted since then shows on the next expansion.
    ns_->setNetworkShares({{"nas", "music", path("net/music")}});
    tree_->expand(index);
    QCOMPARE(ChildTexts(*tree_, network), QStringList{"nas"});
}

void TreeVirtualNodesTest::listingShowsTheWaitCursorWithoutPainting() {
    // A tree of its own, outside the one init builds, so that every listing of this tree goes
    // through the observing namespace.
    auto ns = std::make_unique<ObservedNamespace>(path("home"));
    ObservedNamespace* seen = ns.get();
    TFolderTree tree;
    seen->tree = &tree;
    tree.setFolderNamespace(std::move(ns));
    tree.show();
    tree.setActive(true);
    QVERIFY(tree.SelectPath(path("home/A")));
    tree.expand(tree.IndexOf(tree.Selected()));
    // Selecting and then expanding lists at least twice, and each listing has to happen under the
    // wait cursor with painting off.
    QVERIFY(seen->waitCursor.size() >= 2);
    QCOMPARE(seen->waitCursor, QList<bool>(seen->waitCursor.size(), true));
    QCOMPARE(seen->paintingOff, QList<bool>(seen->paintingOff.size(), true));
    // Afterwards the override cursor is gone and painting is back on.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(tree.updatesEnabled());
    // Both come back after a listing that fails too; the root keeps its computer node.
    QVERIFY(QDir(path("home")).removeRecursively());
    // With home removed, listing the root fails; the computer node stays, and cursor and painting
    // are restored as after a listing that succeeds.
    tree.ClearChildren(Root(tree));
    tree.expand(tree.IndexOf(Root(tree)));
    QCOMPARE(ChildTexts(tree, Root(tree)), QStringList{"Computer"});
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(tree.updatesEnabled());
}

QTEST_MAIN(TreeVirtualNodesTest)
#include "controls_tree_virtual_nodes_test.moc"
