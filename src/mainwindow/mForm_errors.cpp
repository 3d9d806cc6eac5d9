// The commands' error display. An error raised inside a command (above all the I/O error of a
// file write) ends that command, not the program: what it did before stays done and the error's
// text goes to a message box. Errors are caught here, so none travels through Qt's event code.
#include "mainwindow/mForm.h"

#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"

#include <QFile>

#include <exception>

using namespace brindlex;

// The box names the file the command was working on (CommandFile), so an error in a batch
// says which file it was.
bool TForm1::RunReportingErrors(const std::function<void()>& command) {
    CommandFile.clear();
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        ShowCommandError(CoreErrorText(error), CommandFile);
    }
    return false;
}

void TForm1::ShowCommandError(const QString& text, const std::string& file) {
    if (file.empty()) {
        messageBoxes().showMessage(this, text);
    } else {
        const std::string name = file.substr(file.rfind('/') + 1);
        messageBoxes().showError(this, text, QFile::decodeName(QByteArray::fromStdString(name)));
    }
}
