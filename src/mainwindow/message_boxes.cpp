/*
 * The Qt side of the message-box interface. Each show or ask method builds its box with a static
 * Make function and runs it modally with exec(); the box is freed when the returned unique_ptr
 * ends with the statement. Message, list and error boxes take the application name as title and
 * get a width spacer, while question boxes take the caller's caption and no spacer. A message with
 * too many lines is passed on to the list box, which puts the lines in the details area.
 */
#include "mainwindow/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Wide enough for the title bar to show the program's name whole, however short the text.
constexpr int kMinimumBoxWidth = 360;
// A message of more lines than this shows its first line, the rest as a list.
constexpr qsizetype kMostLines = 12;

void KeepNormalWidth(QMessageBox& box) {
    // The spacer gets a new row under the others, spanning all columns, so it sets a least width
    // without moving the text or buttons; a layout that is not a grid gets nothing.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kMinimumBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeMessageBox(QWidget* parent, const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // Example: a text of 13 lines splits because 13 > 12, so the first line becomes the box's text
    // and the other 12 the list; a text of 12 lines stays in a plain box.
    if (lines.size() > kMostLines) {
        const QString first = lines.takeFirst();
        return MakeListBox(parent, first, lines);
    }
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QApplication::applicationName(), text,
                                             QMessageBox::Ok, parent);
    KeepNormalWidth(*box);
    return box;
}

// The lines go into the box's details area, a text box of a fixed height that scrolls, shown
// open from the start.
std::unique_ptr<QMessageBox> QtMessageBoxes::MakeListBox(QWidget* parent, const QString& text,
                                                         const QStringList& lines) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QApplication::applicationName(), text,
                                             QMessageBox::Ok, parent);
    box->setDetailedText(lines.join(QLatin1Char('\n'))); // lays the box out anew
    // This comes after setDetailedText, so the spacer is placed below the rows of the rebuilt
    // layout.
    KeepNormalWidth(*box);
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QMessageBox::ActionRole) button->click(); // "Show Details..."
    return box;
}

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeErrorBox(QWidget* parent, const QString& text,
                                                          const QString& fileName) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QApplication::applicationName(), text,
                                             QMessageBox::Ok, parent);
    // The file name shows as the informative text, apart from and under the message itself.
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

void QtMessageBoxes::showList(QWidget* parent, const QString& text, const QStringList& lines) {
    MakeListBox(parent, text, lines)->exec();
}

void QtMessageBoxes::showError(QWidget* parent, const QString& text, const QString& fileName) {
    MakeErrorBox(parent, text, fileName)->exec();
}

bool QtMessageBoxes::askYesNo(QWidget* parent, const QString& caption, const QString& text) {
    // Any way of closing the box other than Yes, No included, gives false.
    return MakeQuestionBox(parent, caption, text)->exec() == QMessageBox::Yes;
}

bool QtMessageBoxes::askYesNoOnce(QWidget* parent, const QString& caption, const QString& text, bool& dontAskAgain) {
    const auto box = MakeQuestionBox(parent, caption, text);
    // setCheckBox gives the box ownership of the check box, so `once` lives as long as `box` and
    // can still be read after exec() returns.
    auto* once = new QCheckBox(QCoreApplication::translate("MessageBoxes", "&Don't ask again"));
    once->setObjectName(QStringLiteral("dontAskAgain"));
    box->setCheckBox(once);
    const bool yes = box->exec() == QMessageBox::Yes;
    // Set whichever button ended the box, so a tick counts with No as well.
    dontAskAgain = once->isChecked();
    return yes;
}

QString QtMessageBoxes::askFolder(QWidget* parent, const QString& start) {
    // The title is translated in the TForm1 context, so it takes the main window's text for "Open
    // Folder".
    return QFileDialog::getExistingDirectory(parent, QCoreApplication::translate("TForm1", "Open Folder"), start);
}
