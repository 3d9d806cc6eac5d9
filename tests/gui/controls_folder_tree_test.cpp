// The folder tree over real temporary folders: with the Linux namespace for what every machine
// has (home, "/", folders) and with a fake namespace for removable media, network and trash.
#include "controls/FolderTree.h"
#include "gui/support/folder_tree_support.h"
#include "controls/folder_namespace.h"
#include "gui/support/fake_namespace.h"

#include <QAccessible>
#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void MakeFolders(const QString& base, const QStringList& relative) {
    for (const QString& folder : relative) QVERIFY(QDir(base).mkpath(folder));
}

const TFolderNode* ParentOf(const TFolderTree& tree, const TFolderNode* node) {
    return tree.NodeAt(tree.IndexOf(node).parent());
}

}  // namespace

class FolderTreeTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsOneLevelAtATimeInSortOrder();
    void selectPathRoundTrips_data();
    void selectPathRoundTrips();
    void exactCaseWinsOverCaselessMatch();
    void shortAndRelativePathsClearTheSelection();
    void homePathsResolveThroughTheRoot();
    void deletedFolderRefreshesItsDrive();
    void displayModesCaseTheTexts_data();
    void displayModesCaseTheTexts();
    void foldersCreatedAndRemovedOnDiskFollow();
    void unloadedFoldersAreUnwatched();
    void refreshRereadsLoadedFoldersAtOnce();
    void reactivationRebuildsWithoutSelection();
    void accessibleSelectionChangesTheFolder();
    void hiddenFoldersOnlyOnRequest();
    void deepNamesScrollInsteadOfBeingCut();

private:
    QString path(const QString& relative) const { return tmp_->path() + u'/' + relative; }

    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<TFolderTree> tree_;
};

void FolderTreeTest::init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    MakeFolders(tmp_->path(), {"music/Rock/Live", "music/jazz", "music/Blues", "music/_misc", "music/.hidden"});
    QFile file(path("music/song.mp3"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    tree_ = std::make_unique<TFolderTree>();
    tree_->setFolderOptions(foHiddenFolders); // the cases list hidden folders, but for hiddenFoldersOnlyOnRequest
    tree_->resize(300, 400);
    tree_->show();
}

void FolderTreeTest::cleanup() {
    tree_.reset();
    tmp_.reset();
}

void FolderTreeTest::readsOneLevelAtATimeInSortOrder() {
    tree_->setActive(true);
    const TFolderNode* root = Root(*tree_);
    QVERIFY(root);
    QCOMPARE(root->Kind, quint8(nkDesktop));
    QCOMPARE(root->Path, QDir::cleanPath(QDir::homePath()));
    const TFolderNode* computer = Child(*tree_, root, "Computer");
    QVERIFY(computer);
    QCOMPARE(ChildTexts(*tree_, root).first(), QString("Computer"));
    QVERIFY(tree_->isExpanded(tree_->IndexOf(computer)));
    const TFolderNode* fileSystem = Child(*tree_, computer, "File System");
    QVERIFY(fileSystem);
    QCOMPARE(fileSystem->Path, QString("/"));
    // Nothing below "/" is read until it is needed.
    QCOMPARE(tree_->model()->rowCount(tree_->IndexOf(fileSystem)), 0);
    QVERIFY(tree_->model()->hasChildren(tree_->IndexOf(fileSystem)));

    const TFolderNode* music = tree_->SelectPath(path("music"));
    QVERIFY(music);
    QCOMPARE(tree_->model()->rowCount(tree_->IndexOf(music)), 0);
    tree_->expand(tree_->IndexOf(music));
    // Hidden folders are listed (with foHiddenFolders), files are not; letter case does not decide
    // the order.
    QCOMPARE(ChildTexts(*tree_, music), (QStringList{".hidden", "_misc", "Blues", "jazz", "Rock"}));
    const TFolderNode* rock = Child(*tree_, music, "Rock");
    QCOMPARE(tree_->model()->rowCount(tree_->IndexOf(rock)), 0);
    tree_->expand(tree_->IndexOf(rock));
    QCOMPARE(ChildTexts(*tree_, rock), QStringList{"Live"});
    // A folder without sub-folders loses its expand button once it has been read.
    const TFolderNode* live = Child(*tree_, rock, "Live");
    QVERIFY(tree_->model()->hasChildren(tree_->IndexOf(live)));
    tree_->expand(tree_->IndexOf(live));
    QVERIFY(!tree_->model()->hasChildren(tree_->IndexOf(live)));
    QVERIFY(!tree_->isExpanded(tree_->IndexOf(live)));
}

void FolderTreeTest::selectPathRoundTrips_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("selected");
    QTest::newRow("folder") << "music/Rock" << "music/Rock";
    QTest::newRow("trailing slash") << "music/Rock/" << "music/Rock";
    QTest::newRow("doubled slashes") << "music//Rock" << "music/Rock";
    QTest::newRow("missing last component") << "music/Rock/Gone" << "music/Rock";
    QTest::newRow("missing two components") << "music/Rock/Gone/Away" << "music/Rock";
    QTest::newRow("other letter case") << "MUSIC/rock/live" << "music/Rock/Live";
    QTest::newRow("hidden folder") << "music/.hidden" << "music/.hidden";
}

void FolderTreeTest::selectPathRoundTrips() {
    QFETCH(QString, asked);
    QFETCH(QString, selected);
    tree_->setActive(true);
    QSignalSpy changes(tree_.get(), &TFolderTree::OnChange);
    const TFolderNode* node = tree_->SelectPath(path(asked));
    QVERIFY(node);
    QCOMPARE(node->Path, path(selected));
    QCOMPARE(tree_->Selected(), node);
    QCOMPARE(tree_->SelectedPath(), path(selected));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<TFolderNode*>(), node);
    // Selecting what the tree reports gives the same node back, without another change event.
    QCOMPARE(tree_->SelectPath(tree_->SelectedPath()), node);
    QCOMPARE(changes.count(), 1);
}

void FolderTreeTest::exactCaseWinsOverCaselessMatch() {
    MakeFolders(tmp_->path(), {"Case", "case"});
    tree_->setActive(true);
    QCOMPARE(tree_->SelectPath(path("case"))->Path, path("case"));
    QCOMPARE(tree_->SelectPath(path("Case"))->Path, path("Case"));
    const TFolderNode* caseless = tree_->SelectPath(path("CASE"));
    QVERIFY(caseless);
    QVERIFY(caseless->Path == path("case") || caseless->Path == path("Case"));
}

void FolderTreeTest::shortAndRelativePathsClearTheSelection() {
    tree_->setActive(true);
    for (const QString& bad : {QString(), QString("ab"), QString("x:"), QString("music/Rock"), QString("//")}) {
        QVERIFY(tree_->SelectPath(path("music")));
        QVERIFY(!tree_->SelectPath(bad));
        QCOMPARE(tree_->Selected(), nullptr);
        QCOMPARE(tree_->SelectedPath(), QString());
    }
    // "/" is a whole path on Linux: the file system's root, as the computer lists it.
    const TFolderNode* top = tree_->SelectPath("/");
    QVERIFY(top);
    QCOMPARE(tree_->SelectedPath(), QString("/"));
    QCOMPARE(ParentOf(*tree_, top)->Kind, quint8(nkComputer));
}

void FolderTreeTest::homePathsResolveThroughTheRoot() {
    const QString home = QDir::cleanPath(QDir::homePath());
    QVERIFY(QDir(home).mkpath("Albums/2024"));
    tree_->setActive(true);
    const TFolderNode* node = tree_->SelectPath(home + "/Albums/2024");
    QVERIFY(node);
    QCOMPARE(tree_->SelectedPath(), home + "/Albums/2024");
    QCOMPARE(ParentOf(*tree_, ParentOf(*tree_, node)), Root(*tree_));
    QCOMPARE(tree_->SelectPath(home), Root(*tree_));
    QCOMPARE(tree_->SelectedPath(), home);
    QVERIFY(QDir(home + "/Albums").removeRecursively());
}

void FolderTreeTest::deletedFolderRefreshesItsDrive() {
    tree_->setActive(true);
    const TFolderNode* live = tree_->SelectPath(path("music/Rock/Live"));
    QVERIFY(live);
    QVERIFY(QDir(path("music/Rock/Live")).removeRecursively());
    // Asked again before the removal was noticed: the node is still there, its folder is not.
    QVERIFY(!tree_->SelectPath(path("music/Rock/Live")));
    const TFolderNode* drive = tree_->FindNode("/", true);
    QVERIFY(drive);
    QCOMPARE(tree_->model()->rowCount(tree_->IndexOf(drive)), 0);
    QVERIFY(!tree_->isExpanded(tree_->IndexOf(drive)));
    QVERIFY(tree_->model()->hasChildren(tree_->IndexOf(drive)));
    // Read again on the next lookup, without the removed folder.
    QCOMPARE(tree_->SelectPath(path("music/Rock/Live"))->Path, path("music/Rock"));
}

void FolderTreeTest::displayModesCaseTheTexts_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("beforeActivation");
    QTest::addColumn<QStringList>("texts");
    const QStringList upper{".HIDDEN", "_MISC", "BLUES", "JAZZ", "ROCK"};
    const QStringList lower{".hidden", "_misc", "blues", "jazz", "rock"};
    QTest::newRow("as is") << int(dmAsis) << false << QStringList{".hidden", "_misc", "Blues", "jazz", "Rock"};
    QTest::newRow("upper, set while active") << int(dmUppercase) << false << upper;
    QTest::newRow("upper, set before") << int(dmUppercase) << true << upper;
    QTest::newRow("lower, set while active") << int(dmLowercase) << false << lower;
}

void FolderTreeTest::displayModesCaseTheTexts() {
    QFETCH(int, mode);
    QFETCH(bool, beforeActivation);
    QFETCH(QStringList, texts);
    if (beforeActivation) tree_->setDisplayMode(TDisplayMode(mode));
    tree_->setActive(true);
    const TFolderNode* music = tree_->SelectPath(path("music"));
    tree_->expand(tree_->IndexOf(music));
    if (!beforeActivation) tree_->setDisplayMode(TDisplayMode(mode));
    QCOMPARE(ChildTexts(*tree_, music), texts);
    // Names stay as they are on disk; paths too.
    QCOMPARE(Child(*tree_, music, texts.last())->Name, QString("Rock"));
    QCOMPARE(tree_->SelectPath(path("music/rock"))->Path, path("music/Rock"));
}

void FolderTreeTest::foldersCreatedAndRemovedOnDiskFollow() {
    tree_->setActive(true);
    const TFolderNode* music = tree_->SelectPath(path("music"));
    tree_->expand(tree_->IndexOf(music));
    const TFolderNode* rock = tree_->SelectPath(path("music/Rock"));
    tree_->expand(tree_->IndexOf(rock));
    QSignalSpy changes(tree_.get(), &TFolderTree::OnChange);

    QVERIFY(QDir(tmp_->path()).mkpath("music/Classic"));
    QTRY_COMPARE(ChildTexts(*tree_, music), (QStringList{".hidden", "_misc", "Blues", "Classic", "jazz", "Rock"}));
    QVERIFY(QDir(path("music/jazz")).removeRecursively());
    QTRY_COMPARE(ChildTexts(*tree_, music), (QStringList{".hidden", "_misc", "Blues", "Classic", "Rock"}));
    QVERIFY(QDir(tmp_->path()).rename("music/Blues", "music/Zydeco"));
    QTRY_COMPARE(ChildTexts(*tree_, music), (QStringList{".hidden", "_misc", "Classic", "Rock", "Zydeco"}));
    QVERIFY(QDir(tmp_->path()).mkpath("music/Rock/Studio"));
    QTRY_COMPARE(ChildTexts(*tree_, rock), (QStringList{"Live", "Studio"}));

    // Changes next to the selected folder leave it selected and expanded.
    QCOMPARE(tree_->Selected(), rock);
    QVERIFY(tree_->isExpanded(tree_->IndexOf(rock)));
    QCOMPARE(changes.count(), 0);

    // The selected folder removed on disk: its parent becomes the selection, with a change event.
    QVERIFY(QDir(path("music/Rock")).removeRecursively());
    QTRY_COMPARE(tree_->SelectedPath(), path("music"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<TFolderNode*>(), music);

    // A folder made and asked for at once, before the watcher tells of it, is found.
    QVERIFY(QDir(tmp_->path()).mkpath("music/Fresh"));
    const TFolderNode* fresh = tree_->SelectPath(path("music/Fresh"));
    QVERIFY(fresh);
    QCOMPARE(fresh->Path, path("music/Fresh"));
}

void FolderTreeTest::unloadedFoldersAreUnwatched() {
    tree_->setActive(true);
    TFolderNode* music = tree_->SelectPath(path("music"));
    tree_->expand(tree_->IndexOf(music));
    tree_->expand(tree_->IndexOf(Child(*tree_, music, "Rock")));
    QVERIFY(tree_->WatchedFolders().contains(path("music")));
    QVERIFY(tree_->WatchedFolders().contains(path("music/Rock")));

    tree_->ClearChildren(music);
    QCOMPARE(tree_->model()->rowCount(tree_->IndexOf(music)), 0);
    QVERIFY(!tree_->WatchedFolders().contains(path("music")));
    QVERIFY(!tree_->WatchedFolders().contains(path("music/Rock")));

    // Loading and unloading again does not pile up watches.
    const qsizetype watched = tree_->WatchedFolders().size();
    for (int i = 0; i < 3; ++i) {
        tree_->expand(tree_->IndexOf(music));
        tree_->ClearChildren(music);
    }
    QCOMPARE(tree_->WatchedFolders().size(), watched);
    tree_->setActive(false);
    QVERIFY(tree_->WatchedFolders().isEmpty());
}

void FolderTreeTest::refreshRereadsLoadedFoldersAtOnce() {
    tree_->setActive(true);
    const TFolderNode* rock = tree_->SelectPath(path("music/Rock"));
    tree_->expand(tree_->IndexOf(rock));
    const TFolderNode* music = ParentOf(*tree_, rock);
    // Without the event loop running (as on a network mount, which reports nothing), F5 does it.
    QVERIFY(QDir(tmp_->path()).mkpath("music/Rock/Demos"));
    QVERIFY(QDir(path("music/jazz")).removeRecursively());
    tree_->Refresh();
    QCOMPARE(ChildTexts(*tree_, rock), (QStringList{"Demos", "Live"}));
    QCOMPARE(ChildTexts(*tree_, music), (QStringList{".hidden", "_misc", "Blues", "Rock"}));
    QCOMPARE(tree_->Selected(), rock);
    QVERIFY(tree_->isExpanded(tree_->IndexOf(rock)));
}

void FolderTreeTest::reactivationRebuildsWithoutSelection() {
    tree_->setActive(true);
    QVERIFY(tree_->SelectPath(path("music/Rock")));
    QSignalSpy changes(tree_.get(), &TFolderTree::OnChange);
    tree_->setActive(false);
    QCOMPARE(tree_->model()->rowCount(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<TFolderNode*>(), nullptr);
    tree_->setActive(true);
    QCOMPARE(tree_->model()->rowCount(), 1);
    QCOMPARE(tree_->Selected(), nullptr);
    QCOMPARE(tree_->SelectedPath(), QString());
    QVERIFY(tree_->SelectPath(path("music/Rock")));
}

// A screen reader chooses a folder by selecting its row through the tree's table interface or by
// the Toggle of its node: either makes it the selected folder, as a click does.
void FolderTreeTest::accessibleSelectionChangesTheFolder() {
    tree_->setActive(true);
    TFolderNode* music = tree_->SelectPath(path("music"));
    QVERIFY(music);
    tree_->expand(tree_->IndexOf(music));
    tree_->SelectPath(path("music/jazz"));
    QSignalSpy changes(tree_.get(), &TFolderTree::OnChange);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(tree_.get());
    QVERIFY(face && face->tableInterface());
    // The tree's rows as it shows them: find a node several levels down, below other nodes.
    auto rowOf = [&](const QString& text) {
        for (int row = 0; row < face->tableInterface()->rowCount(); ++row)
            if (face->tableInterface()->cellAt(row, 0)->text(QAccessible::Name) == text) return row;
        return -1;
    };
    const int blues = rowOf("Blues");
    QVERIFY(blues > 0);
    QVERIFY(face->tableInterface()->selectRow(blues));
    QCOMPARE(tree_->SelectedPath(), path("music/Blues"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.last().first().value<TFolderNode*>(), tree_->Selected());

    QAccessibleInterface* rock = face->tableInterface()->cellAt(rowOf("Rock"), 0);
    QVERIFY(rock && rock->actionInterface());
    rock->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(tree_->SelectedPath(), path("music/Rock"));
    QCOMPARE(changes.count(), 2);
    QVERIFY(tree_->selectionModel()->isSelected(tree_->currentIndex()));
    QCOMPARE(tree_->selectionModel()->selectedIndexes().size(), 1);
}

// Without foHiddenFolders a folder whose name starts with '.' is left out, unless a selected path
// goes through it; the option lists them all.
void FolderTreeTest::hiddenFoldersOnlyOnRequest() {
    tree_->setFolderOptions({});
    tree_->setActive(true);
    const TFolderNode* music = tree_->SelectPath(path("music"));
    QVERIFY(music);
    tree_->expand(tree_->IndexOf(music));
    QCOMPARE(ChildTexts(*tree_, music), (QStringList{"_misc", "Blues", "jazz", "Rock"}));

    MakeFolders(tmp_->path(), {"music/.hidden/inside"});
    QCOMPARE(tree_->SelectPath(path("music/.hidden/inside"))->Path, path("music/.hidden/inside"));
    QCOMPARE(ChildTexts(*tree_, music), (QStringList{".hidden", "_misc", "Blues", "jazz", "Rock"}));
    // A change in the folder keeps it and leaves a new hidden folder out.
    MakeFolders(tmp_->path(), {"music/.other", "music/Classic"});
    QTRY_COMPARE_WITH_TIMEOUT(ChildTexts(*tree_, music), (QStringList{".hidden", "_misc", "Blues", "Classic", "jazz", "Rock"}), 60000);

    tree_->setFolderOptions(foHiddenFolders);
    QCOMPARE(ChildTexts(*tree_, music), (QStringList{".hidden", ".other", "_misc", "Blues", "Classic", "jazz", "Rock"}));
    // Turned off while a hidden folder is selected: that one stays, and stays selected.
    QVERIFY(tree_->SelectPath(path("music/.other")));
    tree_->setFolderOptions({});
    QCOMPARE(ChildTexts(*tree_, music), (QStringList{".hidden", ".other", "_misc", "Blues", "Classic", "jazz", "Rock"}));
    QCOMPARE(tree_->SelectedPath(), path("music/.other"));
}

// A name deep down the tree is never cut short: the column is as wide as the shown names need and
// the view scrolls sideways to show the selected node whole. Each node's tooltip is its path; the
// column (whose header is never shown) is named for accessibility tools.
void FolderTreeTest::deepNamesScrollInsteadOfBeingCut() {
    const QString deep = "music/Rock/Live/" + QString("a folder with a long name/").repeated(6) + "the end";
    MakeFolders(tmp_->path(), {deep});
    tree_->resize(150, 300);
    tree_->setActive(true);
    const TFolderNode* node = tree_->SelectPath(path(deep));
    QVERIFY(node);
    QCOMPARE(node->Path, path(deep));
    const QModelIndex index = tree_->IndexOf(node);
    const QRect shown = tree_->visualRect(index);
    const int nameWidth = tree_->sizeHintForIndex(index).width();
    QVERIFY(tree_->horizontalScrollBar()->maximum() > 0);
    QVERIFY2(shown.left() >= 0 && shown.left() + nameWidth <= tree_->viewport()->width(),
             qPrintable(QStringLiteral("%1 + %2 in %3")
                            .arg(shown.left())
                            .arg(nameWidth)
                            .arg(tree_->viewport()->width())));
    QVERIFY(tree_->horizontalScrollBar()->value() > 0);
    // Every shown name fits the column.
    const QModelIndex parent = index.parent();
    QVERIFY(tree_->columnWidth(0) >= tree_->visualRect(parent).left() + tree_->horizontalScrollBar()->value() +
                                         tree_->sizeHintForIndex(parent).width());
    QCOMPARE(index.data(Qt::ToolTipRole).toString(), path(deep));
    QCOMPARE(tree_->model()->headerData(0, Qt::Horizontal).toString(), QString("Folders"));

    // A folder whose path reads whole in a wider view scrolls back to the left edge.
    tree_->resize(400, 300);
    const QModelIndex blues = tree_->IndexOf(tree_->SelectPath(path("music/Blues")));
    QVERIFY(tree_->visualRect(blues).left() + tree_->sizeHintForIndex(blues).width() <= tree_->viewport()->width());
    QCOMPARE(tree_->horizontalScrollBar()->value(), 0);
}

QTEST_MAIN(FolderTreeTest)
#include "controls_folder_tree_test.moc"
