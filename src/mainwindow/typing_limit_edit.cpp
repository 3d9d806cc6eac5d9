#include "mainwindow/typing_limit_edit.h"

#include <QValidator>

#include <algorithm>

namespace {

// QLineEdit runs its validator on every change, setText included, so the validator only acts
// while an event of the user is being handled (see UserEdit). An edit that would make the text
// longer than the limit loses the excess characters of what was just inserted (they end at the
// cursor); a text that was already longer may still be shortened.
class TypingLimitValidator : public QValidator {
public:
    explicit TypingLimitValidator(TypingLimitEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        const int before = edit_->lengthBeforeUserEdit();
        const int limit = edit_->typingLimit();
        if (before < 0 || limit <= 0) return Acceptable;
        const int allowed = std::max(limit, before);
        const int excess = static_cast<int>(input.size()) - allowed;
        if (excess <= 0) return Acceptable;
        const int from = std::max(0, pos - excess);
        input.remove(from, pos - from);
        pos = from;
        return input.size() <= allowed ? Acceptable : Invalid;
    }

private:
    TypingLimitEdit* edit_;
};

} // namespace

// Marks the handling of one user event; nests safely.
class TypingLimitEdit::UserEdit {
public:
    explicit UserEdit(TypingLimitEdit* edit) : edit_(edit), saved_(edit->lengthBeforeUserEdit_) {
        if (saved_ < 0) edit_->lengthBeforeUserEdit_ = static_cast<int>(edit_->text().size());
    }
    ~UserEdit() { edit_->lengthBeforeUserEdit_ = saved_; }
    UserEdit(const UserEdit&) = delete;
    UserEdit& operator=(const UserEdit&) = delete;

private:
    TypingLimitEdit* edit_;
    int saved_;
};

TypingLimitEdit::TypingLimitEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new TypingLimitValidator(this));
}

void TypingLimitEdit::keyPressEvent(QKeyEvent* event) {
    UserEdit edit(this);
    QLineEdit::keyPressEvent(event);
}

void TypingLimitEdit::inputMethodEvent(QInputMethodEvent* event) {
    UserEdit edit(this);
    QLineEdit::inputMethodEvent(event);
}

void TypingLimitEdit::contextMenuEvent(QContextMenuEvent* event) {
    UserEdit edit(this);
    QLineEdit::contextMenuEvent(event);
}

void TypingLimitEdit::dropEvent(QDropEvent* event) {
    UserEdit edit(this);
    QLineEdit::dropEvent(event);
}

void TypingLimitEdit::mouseReleaseEvent(QMouseEvent* event) {
    UserEdit edit(this); // middle-button paste of the selection
    QLineEdit::mouseReleaseEvent(event);
}
