// The accessible text interface of a control whose text a screen reader reads but cannot change,
// select or place a caret in (a label, a combo box's chosen item): everything follows from the
// plain text the control gives.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

class ReadOnlyTextInterface : public QAccessibleTextInterface {
public:
    virtual QString plainText() const = 0;

    QString text(int startOffset, int endOffset) const override {
        const QString all = plainText();
        startOffset = qBound(0, startOffset, int(all.size()));
        endOffset = endOffset < 0 ? int(all.size()) : qBound(startOffset, endOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(plainText().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The control lays out its text itself; no geometry per character is known here.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};
