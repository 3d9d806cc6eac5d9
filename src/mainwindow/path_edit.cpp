/*
 * A line edit for paths that paints its text elided at the left while it has no focus. It sends
 * the context menu's Undo and Redo through TakeBack, whose flag lets the edit's listeners tell
 * text taken back from typing.
 */
#include "mainwindow/path_edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

PathEdit::PathEdit(QWidget* parent) : QLineEdit(parent) {
    // Programmatic changes update the tooltip too, so it always holds the whole path.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { setToolTip(text); });
}

// The room QLineEdit gives its text: the style's contents rectangle less the text margins and the
// edit's own 2-pixel margin.
QRect PathEdit::TextRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
}

QString PathEdit::ShownText() const {
    // With the focus the text is never elided, so the user edits what is really there.
    if (hasFocus()) return text();
    return fontMetrics().elidedText(text(), Qt::ElideLeft, TextRect().width());
}

void PathEdit::paintEvent(QPaintEvent* event) {
    const QString shown = ShownText();
    // When the whole text fits, QLineEdit paints as usual, with cursor and selection; only an
    // elided text is drawn by hand as a panel and plain text, with no cursor.
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(TextRect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

void PathEdit::TakeBack(bool redo) {
    // The flag is true only around the call, so the change signals the undo or redo emits at once
    // see TakingBack() true.
    takingBack_ = true;
    redo ? QLineEdit::redo() : QLineEdit::undo();
    takingBack_ = false;
}

// The standard menu, with its Undo and Redo going through TakeBack.
void PathEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        const bool undo = action->objectName() == QLatin1String("edit-undo");
        if (!undo && action->objectName() != QLatin1String("edit-redo")) continue;
        // This drops the action's connections to this edit, the standard undo or redo slot among
        // them, so the action only calls TakeBack.
        action->disconnect(this);
        connect(action, &QAction::triggered, this, [this, undo] { TakeBack(!undo); });
    }
    menu->popup(event->globalPos());
}
