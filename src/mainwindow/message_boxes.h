// The window's message boxes behind one small interface, so tests can record them instead of
// blocking on a modal dialog.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;
class QWidget;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A message with one text and an OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A message about many files: a short text, then one line per file in an area of its own
    // that scrolls, so the box fits the screen however many lines there are.
    virtual void showList(QWidget* parent, const QString& text, const QStringList& lines) = 0;
    // The error a command met on one file: its text and the file's name.
    virtual void showError(QWidget* parent, const QString& text, const QString& fileName) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The same with a "Don't ask again" box; `dontAskAgain` tells whether it was ticked.
    virtual bool askYesNoOnce(QWidget* parent, const QString& caption, const QString& text, bool& dontAskAgain) = 0;
    // A folder to open, starting at `start`; empty when the user cancels.
    virtual QString askFolder(QWidget* parent, const QString& start) = 0;
};

// The real dialogs (QMessageBox).
class QtMessageBoxes : public MessageBoxes {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    void showList(QWidget* parent, const QString& text, const QStringList& lines) override;
    void showError(QWidget* parent, const QString& text, const QString& fileName) override;

    // The boxes as shown, not yet open. A message of more lines than a box shows comfortably
    // comes as its first line and a list.
    static std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text);
    static std::unique_ptr<QMessageBox> MakeListBox(QWidget* parent, const QString& text, const QStringList& lines);
    static std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text, const QString& fileName);
    static std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& caption, const QString& text);
    bool askYesNo(QWidget* parent, const QString& caption, const QString& text) override;
    bool askYesNoOnce(QWidget* parent, const QString& caption, const QString& text, bool& dontAskAgain) override;
    QString askFolder(QWidget* parent, const QString& start) override;
};
