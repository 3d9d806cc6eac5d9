// The application object of the window program: an error that escapes an event handler (an
// I/O error of a file write, above all) ends the running command, not the program; its text
// is shown in a message box.
#pragma once

#include <QApplication>

class MessageBoxes;

class TApplication : public QApplication {
    Q_OBJECT
public:
    // `boxes` must outlive the application; nullptr: real dialogs.
    TApplication(int& argc, char** argv, MessageBoxes* boxes = nullptr);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    MessageBoxes& messageBoxes() const { return *boxes_; }

private:
    MessageBoxes* ownBoxes_ = nullptr;
    MessageBoxes* boxes_;
};
