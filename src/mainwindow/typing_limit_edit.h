// An edit box whose length limit applies to what the user types, pastes or drops only.
// QLineEdit's maxLength also cuts setText(), which would shorten a 30-character tag text read
// from a file to the 29 characters a user may type.
#pragma once

#include <QLineEdit>

class TypingLimitEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TypingLimitEdit(QWidget* parent = nullptr);

    // 0: no limit.
    void setTypingLimit(int limit) { typingLimit_ = limit; }
    int typingLimit() const { return typingLimit_; }

    // While the user edits: the length the text had before the edit; -1 otherwise.
    int lengthBeforeUserEdit() const { return lengthBeforeUserEdit_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class UserEdit;
    int typingLimit_ = 0;
    int lengthBeforeUserEdit_ = -1;
};
