/*
 * Keeps a standard exception thrown by an event handler from ending the program and shows its text
 * through the message boxes.
 */
#include "mainwindow/application.h"

#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"

#include <exception>

TApplication::TApplication(int& argc, char** argv, MessageBoxes* boxes) : QApplication(argc, argv) {
    // Only boxes made here are owned and deleted in the destructor.
    if (!boxes) boxes = ownBoxes_ = new QtMessageBoxes;
    boxes_ = boxes;
    setApplicationName(QStringLiteral("Brindlex"));
}

TApplication::~TApplication() {
    delete ownBoxes_;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) { // EInOutError above all: its text is the system's
        boxes_->showMessage(activeWindow(), CoreErrorText(error));
    }
    // An event whose handler threw counts as not handled.
    return false;
}
