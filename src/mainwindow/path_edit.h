// The edit of the folder box. A path wider than the box shows its end, the folder the user is
// in, after an ellipsis; the whole path is the tooltip. While the box has the focus the user
// edits the plain text. Typing taken back (Ctrl+Z, the context menu's Undo) is told apart from
// typing, so a path that comes back that way opens no folder.
#pragma once

#include <QLineEdit>

class PathEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PathEdit(QWidget* parent = nullptr);

    // What the box shows while it does not have the focus.
    QString ShownText() const;
    // Undoes (or redoes) the last typing; TakingBack() is true meanwhile.
    void TakeBack(bool redo);
    bool TakingBack() const { return takingBack_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QRect TextRect() const;
    bool takingBack_ = false;
};
