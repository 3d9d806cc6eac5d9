#include "mainwindow/message_boxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Wide enough for the title bar to show the program's name whole, however short the text.
constexpr int kMinimumBoxWidth = 360;

void KeepNormalWidth(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kMinimumBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeMessageBox(QWidget* parent, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QApplication::applicationName(), text,
                                             QMessageBox::Ok, parent);
    KeepNormalWidth(*box);
    return box;
}

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeErrorBox(QWidget* parent, const QString& text,
                                                          const QString& fileName) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QApplication::applicationName(), text,
                                             QMessageBox::Ok, parent);
    box->setInformativeText(fileName);
    KeepNormalWidth(*box);
    return box;
}

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeQuestionBox(QWidget* parent, const QString& caption,
                                                             const QString& text) {
    return std::make_unique<QMessageBox>(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                                         parent);
}

void QtMessageBoxes::showMessage(QWidget* parent, const QString& text) {
    MakeMessageBox(parent, text)->exec();
}

void QtMessageBoxes::showError(QWidget* parent, const QString& text, const QString& fileName) {
    MakeErrorBox(parent, text, fileName)->exec();
}

bool QtMessageBoxes::askYesNo(QWidget* parent, const QString& caption, const QString& text) {
    return MakeQuestionBox(parent, caption, text)->exec() == QMessageBox::Yes;
}

QString QtMessageBoxes::askFolder(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QCoreApplication::translate("TForm1", "Open Folder"), start);
}
