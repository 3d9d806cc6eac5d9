// The window's message boxes behind one small interface, so tests can record them instead of
// blocking on a modal dialog.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A message with one text and an OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
};

// The real dialogs (QMessageBox).
class QtMessageBoxes : public MessageBoxes {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& caption, const QString& text) override;
};

// Records every text and answers questions with a preset answer.
class RecordingMessageBoxes : public MessageBoxes {
public:
    void showMessage(QWidget*, const QString& text) override { messages.append(text); }
    bool askYesNo(QWidget*, const QString& caption, const QString& text) override {
        questions.append(caption + QLatin1Char('|') + text);
        return answer;
    }

    QStringList messages;
    QStringList questions;
    bool answer = true;
};
