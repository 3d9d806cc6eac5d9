/*
 * Walks the tree's model from a node's index through its column-0 children, matching by display
 * text; the top node is row 0 under the invalid root index.
 */
#include "gui/support/folder_tree_support.h"

QStringList ChildTexts(const TFolderTree& tree, const TFolderNode* node) {
    QStringList texts;
    const QModelIndex parent = tree.IndexOf(node);
    for (int r = 0; r < tree.model()->rowCount(parent); ++r)
        texts.append(tree.model()->index(r, 0, parent).data().toString());
    return texts;
}

TFolderNode* Child(const TFolderTree& tree, const TFolderNode* node, const QString& text) {
    const QModelIndex parent = tree.IndexOf(node);
    for (int r = 0; r < tree.model()->rowCount(parent); ++r) {
        const QModelIndex child = tree.model()->index(r, 0, parent);
        // The first match in row order wins, so with duplicate texts the upper child is returned.
        if (child.data().toString() == text) return tree.NodeAt(child);
    }
    return nullptr;
}

TFolderNode* Root(const TFolderTree& tree) { return tree.NodeAt(tree.model()->index(0, 0)); }
