#include "controls/readable_label.h"

#include "controls/read_only_text.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace {

// A label read as static text with the label's plain text behind the text interface. Labels
// take no caret and no selection from a screen reader.
class ReadableLabelAccessible : public QAccessibleWidget, public ReadOnlyTextInterface {
public:
    explicit ReadableLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty()) return plainText();
        return QAccessibleWidget::text(t);
    }

    // A caption names the control it is the buddy of.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        if (match & QAccessible::Labelled)
            if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(label()->buddy()))
                related.append({buddy, QAccessible::Labelled});
        return related;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString plainText() const override {
        const QString text = label()->text();
        const bool rich = label()->textFormat() == Qt::RichText ||
                          (label()->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QString plain = rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
        // A caption's mnemonic marker is no character of the text.
        if (label()->buddy()) plain.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        return plain;
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

// A label showing a picture (a message box's icon) stays Qt's graphic.
QAccessibleInterface* LabelFactory(const QString& className, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (className != QLatin1String("QLabel") || !label || !label->pixmap().isNull()) return nullptr;
    return new ReadableLabelAccessible(label);
}

} // namespace

void InstallReadableLabels() {
    static const bool installed = [] {
        QAccessible::installFactory(LabelFactory);
        return true;
    }();
    (void)installed;
}
