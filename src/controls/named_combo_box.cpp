/*
 * Gives NamedComboBox its accessibility. A factory, installed on the first construction, makes a
 * NamedComboAccessible for each box. That interface reports the accessible name as the Name, the
 * current text as the Value and as read-only text, the popup view as its only child, and the
 * popup's visibility as expanded or collapsed. Each box also sends a text update event when its
 * choice changes.
 */
#include "controls/named_combo_box.h"

#include "controls/read_only_text.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class NamedComboAccessible : public QAccessibleWidget, public ReadOnlyTextInterface {
public:
    explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        // The Name is the accessible name even when that is empty; it never falls back to the
        // chosen item.
        if (t == QAccessible::Name) return box()->accessibleName();
        if (t == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    // The list that drops down, as Qt's combo box offers it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded and collapsed follow the popup view's visibility.
        s.expanded = box()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        // Other actions go to the base class. Both actions toggle the popup, hiding it when it is
        // shown and showing it otherwise.
        if (name != showMenuAction() && name != pressAction()) return QAccessibleWidget::doAction(name);
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The chosen item's text, read only.
    QString plainText() const override { return box()->currentText(); }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedComboFactory(const QString& className, QObject* object) {
    // Matches by class name alone; the object is then cast without a check.
    if (className != QLatin1String("NamedComboBox")) return nullptr;
    return new NamedComboAccessible(static_cast<NamedComboBox*>(object));
}

} // namespace

NamedComboBox::NamedComboBox(QWidget* parent) : QComboBox(parent) {
    // The function-local static installs the factory on the first construction only.
    static const bool installed = [] {
        QAccessible::installFactory(NamedComboFactory);
        return true;
    }();
    (void)installed;
    // A screen reader hears the new choice as the box's text changing.
    connect(this, &QComboBox::currentTextChanged, this, [this, shown = QString()](const QString& now) mutable {
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent event(this, 0, shown, now);
            QAccessible::updateAccessibility(&event);
        }
        shown = now;
    });
}
