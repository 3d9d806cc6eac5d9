// TFolderTree: a lazily filled tree of the folders of the system namespace (home folder as the
// root, the computer with its mounted file systems, the trash and network mounts), following
// folder and mount changes while it is active. Names are never cut short: a tree wider than its
// view scrolls sideways (to read the path of the node it scrolls to), and each node's full path
// is its tooltip. Hidden folders are left out
// unless foHiddenFolders is set, but one a selected path goes through is shown.
#pragma once

#include <QFlags>
#include <QString>
#include <QTreeView>

#include <memory>

class FolderNamespace;

enum TFolderOption {
    foNetworkNeighborhood = 0x1,
    foRecycleBin = 0x2,
    foVirtualFirst = 0x4,
    foHiddenFolders = 0x8, // folders whose names start with '.' are listed
};
Q_DECLARE_FLAGS(SFolderOption, TFolderOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(SFolderOption)

enum TDisplayMode { dmAsis, dmUppercase, dmLowercase };

// Node kinds, the values of TFolderNode::Kind.
enum TNodeKind : quint8 {
    nkFolder = 0,
    nkNetwork = 1,
    nkRecycleBin = 2,
    nkComputer = 3,
    nkDesktop = 4,
    nkNetworkResource = 5,
};

// The data every node carries. Path by kind: folder and desktop, the folder's full path; computer
// and trash, empty; network "//"; network resource (a server) "//" followed by its name.
struct TFolderNode {
    QString Path;
    QString Name;  // the name within its parent; the source of the node text
    bool HasParent = false;
    quint8 Kind = nkFolder;
};

class TFolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit TFolderTree(QWidget* parent = nullptr);
    ~TFolderTree() override;

    // Replaces the namespace (the Linux one is used when none is set). Only while inactive.
    void setFolderNamespace(std::unique_ptr<FolderNamespace> ns);
    FolderNamespace* folderNamespace() const;

    bool Active() const { return active_; }
    void setActive(bool active);
    SFolderOption FolderOptions() const { return options_; }
    void setFolderOptions(SFolderOption options);
    TDisplayMode DisplayMode() const { return displayMode_; }
    void setDisplayMode(TDisplayMode mode);

    // The folder of the selected node; empty when nothing is selected or the node is not a folder.
    QString SelectedPath() const;
    // Selects the deepest node that matches a leading part of the path (loading the levels on the
    // way) and returns it; returns null, after refreshing, when the selected folder is gone.
    TFolderNode* SelectPath(const QString& path);
    // The deepest node matching a leading part of the path; with exact, only a node for the whole
    // path and without loading anything. A path that no top node matches clears the selection.
    TFolderNode* FindNode(const QString& path, bool exact);
    // Called on a double click: gives a non-folder node its expand button again, and refreshes the
    // drive of a selected folder that no longer exists.
    void CheckSelected();
    // Re-reads the top node that holds the path (the home folder or a mount): a mount that is gone
    // loses its node; otherwise, when forced or (for a mount) when its name changed, the node is
    // collapsed and its children are dropped, to be read again.
    void RefreshDrive(const QString& path, bool forced);
    // Collapses the node and drops its children except the computer, trash and network nodes; it
    // gets an expand button and is read again on the next expansion.
    void ClearChildren(TFolderNode* node);
    // Sort order of siblings: computer, trash and network first, then by text ignoring letter case.
    int CompareNodes(const TFolderNode* a, const TFolderNode* b) const;
    // Reads the loaded folders and the mounts again (changes on network file systems come without
    // notification) and repaints; the selection and expanded nodes stay.
    void Refresh();

    // Navigation between nodes and model indexes.
    TFolderNode* Selected() const;
    TFolderNode* NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const TFolderNode* node) const;
    QString NodeText(const TFolderNode* node) const;
    // Folders watched for changes (the loaded ones).
    QStringList WatchedFolders() const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // The selected node changed; node is null when the selection was cleared.
    void OnChange(TFolderNode* node);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    bool active_ = false;
    SFolderOption options_;
    TDisplayMode displayMode_ = dmAsis;
};
