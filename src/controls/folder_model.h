// The items behind TFolderTree: each carries its TFolderNode and whether it has been read. A node
// that has not been read yet shows an expand button without having children.
#pragma once

#include "controls/FolderTree.h"

#include <QStandardItem>
#include <QStandardItemModel>

class FolderItem : public QStandardItem, public TFolderNode {
public:
    explicit FolderItem(const TFolderNode& node);

    int type() const override { return UserType + 1; }
    // The tooltip is the node's full path (a folder's), or its text.
    QVariant data(int role) const override;
    // Sibling order: computer, trash and network first, then the texts ignoring letter case.
    bool operator<(const QStandardItem& other) const override;

    bool filled = false;  // the children have been read from the namespace
    bool asked = false;   // a hidden folder listed because a selected path went through it
    bool hasButton() const { return hasButton_; }
    void setHasButton(bool on) { hasButton_ = on; }
    FolderItem* parentFolder() const { return static_cast<FolderItem*>(parent()); }
    FolderItem* child(int row) const { return static_cast<FolderItem*>(QStandardItem::child(row)); }

private:
    bool hasButton_ = false;
};

class FolderModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;

    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    FolderItem* item(const QModelIndex& index) const;
    // Makes views ask again which nodes show an expand button.
    void buttonsChanged();
};

// <0, 0, >0: the sort order of two siblings by kind and displayed text.
int CompareFolderNodes(quint8 kindA, const QString& textA, quint8 kindB, const QString& textB);
// A name as the display mode shows it: only the letters a-z and A-Z change.
QString DisplayText(const QString& name, TDisplayMode mode);
