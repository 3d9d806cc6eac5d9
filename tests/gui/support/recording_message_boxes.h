// Message boxes that show nothing: they record every text and answer questions with a preset
// answer, so a test can check what the window said without blocking on a modal dialog.
#pragma once

#include "mainwindow/message_boxes.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

// Widgets live on the GUI thread only: a box asked for from any other thread ends the test.
inline void RequireGuiThread() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) qFatal("a message box off the GUI thread");
}

class RecordingMessageBoxes : public MessageBoxes {
public:
    void showMessage(QWidget*, const QString& text) override {
        RequireGuiThread();
        messages.append(text);
    }
    // A list joins the messages as one text, a line per entry under its text; the lines alone
    // join `lists`.
    void showList(QWidget*, const QString& text, const QStringList& lines) override {
        RequireGuiThread();
        messages.append((QStringList{text} + lines).join(QLatin1Char('\n')));
        lists.append(lines);
    }
    // An error's text joins the messages; the file it names joins errorFiles.
    void showError(QWidget*, const QString& text, const QString& fileName) override {
        RequireGuiThread();
        messages.append(text);
        errorFiles.append(fileName);
    }
    bool askYesNo(QWidget*, const QString& caption, const QString& text) override {
        RequireGuiThread();
        questions.append(caption + QLatin1Char('|') + text);
        return answer;
    }
    bool askYesNoOnce(QWidget* parent, const QString& caption, const QString& text, bool& dontAskAgain) override {
        dontAskAgain = answerDontAskAgain;
        return askYesNo(parent, caption, text);
    }

    QString askFolder(QWidget*, const QString& start) override {
        folderStarts.append(start);
        return folderAnswer;
    }

    QStringList messages;
    QList<QStringList> lists;
    QStringList errorFiles;
    QStringList questions; // "caption|text"
    bool answer = true;
    bool answerDontAskAgain = false; // the "Don't ask again" box of a question that has one
    QStringList folderStarts; // where each folder dialog started
    QString folderAnswer;     // the folder a dialog answers; empty: cancelled
};
