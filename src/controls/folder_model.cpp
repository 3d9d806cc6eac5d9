/*
 * Supplies the items and the model behind the folder tree. FolderItem is at once a QStandardItem
 * and a TFolderNode; it gives the path as its tooltip and orders siblings with CompareFolderNodes.
 * FolderModel recognises these items by their type and reports children for an unread node that
 * still has its button. CompareFolderNodes ranks by kind, then by text ignoring case, then by text
 * with case. DisplayText changes only the case of ASCII letters.
 */
#include "controls/folder_model.h"

#include "core/platform/text_compare.h"

using namespace brindlex;

namespace {

// Computer, trash and network come before the folders.
int KindRank(quint8 kind) {
    switch (kind) {
    case nkComputer: return 0;
    case nkRecycleBin: return 1;
    case nkNetwork: return 2;
    default: return 3;
    }
}

}  // namespace

FolderItem::FolderItem(const TFolderNode& node) : TFolderNode(node) {
    setEditable(false);
}

QVariant FolderItem::data(int role) const {
    // Computer and trash have an empty Path and the network has "//", so these nodes show their
    // text instead of a path.
    if (role == Qt::ToolTipRole) return Path.isEmpty() || Path == QStringLiteral("//") ? text() : Path;
    return QStandardItem::data(role);
}

bool FolderItem::operator<(const QStandardItem& other) const {
    // An item of another type is compared by the base class's rule.
    if (other.type() != type()) return QStandardItem::operator<(other);
    const auto& that = static_cast<const FolderItem&>(other);
    return CompareFolderNodes(Kind, text(), that.Kind, that.text()) < 0;
}

bool FolderModel::hasChildren(const QModelIndex& parent) const {
    // A node with no rows yet but with its button still reports children, so the view draws an
    // expand arrow for it.
    if (const FolderItem* node = item(parent)) return node->rowCount() > 0 || node->hasButton();
    return QStandardItemModel::hasChildren(parent);
}

FolderItem* FolderModel::item(const QModelIndex& index) const {
    QStandardItem* found = itemFromIndex(index);
    // Items not made as FolderItem give null here, and hasChildren then falls back to the base
    // class.
    return found && found->type() == QStandardItem::UserType + 1 ? static_cast<FolderItem*>(found) : nullptr;
}

void FolderModel::buttonsChanged() {
    // This change signal carries no change; it makes the attached views ask hasChildren again and
    // redraw their expand buttons.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

int CompareFolderNodes(quint8 kindA, const QString& textA, quint8 kindB, const QString& textB) {
    const int rankA = KindRank(kindA);
    const int rankB = KindRank(kindB);
    // The kind outranks the text: the computer (rank 0) comes before the network (rank 2) whatever
    // their names.
    if (rankA != rankB) return rankA < rankB ? -1 : 1;
    const QByteArray a = textA.toUtf8();
    const QByteArray b = textB.toUtf8();
    const int byName = CompareTextNoCase(std::string_view(a.constData(), size_t(a.size())),
                                         std::string_view(b.constData(), size_t(b.size())));
    if (byName != 0) return byName;
    // Texts equal when case is ignored are ordered by their UTF-16 values, so they never tie:
    // "Music" ('M' is 77) comes before "music" ('m' is 109).
    return QString::compare(textA, textB, Qt::CaseSensitive);
}

QString DisplayText(const QString& name, TDisplayMode mode) {
    if (mode == dmAsis) return name;
    QString text = name;
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Shifting by 32 maps 'a' (97) to 'A' (65); letters outside a-z and A-Z, such as 'é', stay
        // as they are.
        if (mode == dmUppercase && u >= u'a' && u <= u'z') c = QChar(char16_t(u - 32));
        if (mode == dmLowercase && u >= u'A' && u <= u'Z') c = QChar(char16_t(u + 32));
    }
    return text;
}
