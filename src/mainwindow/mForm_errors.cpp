// The commands' error display. An error raised inside a command (above all the I/O error of a
// file write) ends that command, not the program: what it did before stays done and the error's
// text goes to a message box. Errors are caught here, so none travels through Qt's event code.
#include "mainwindow/mForm.h"

#include "mainwindow/message_boxes.h"

#include <exception>

using namespace brindlex;

bool TForm1::RunReportingErrors(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        messageBoxes().showMessage(this, QString::fromUtf8(error.what()));
    }
    return false;
}
