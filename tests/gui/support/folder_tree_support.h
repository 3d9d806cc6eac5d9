// Helpers for the folder tree's tests: reading the tree as its nodes' texts.
#pragma once

#include "controls/FolderTree.h"

#include <QStringList>

// The texts of a node's children, in tree order.
QStringList ChildTexts(const TFolderTree& tree, const TFolderNode* node);
// The child of `node` whose text is `text`, or nullptr.
TFolderNode* Child(const TFolderTree& tree, const TFolderNode* node, const QString& text);
// The top node.
TFolderNode* Root(const TFolderTree& tree);
