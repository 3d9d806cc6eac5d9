// The menu bar above the pages: every command it holds is also reachable by its shortcut or
// with Alt and the underlined letters.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "core/platform/io_error.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

const char* const kShortcutList = QT_TRANSLATE_NOOP(
    "TForm1",
    "Ctrl+O\tOpen a folder\n"
    "F5\tRefresh the folder tree\n"
    "Ctrl+Q\tQuit\n"
    "Ctrl+Z\tUndo the last change to the files\n"
    "Ctrl+Shift+Z\tRedo what Undo took back\n"
    "F1\tThis list\n"
    "\n"
    "File list\n"
    "Space\tMark or unmark the selected rows\n"
    "Double click\tMark or unmark a row\n"
    "Tab\tGo to the next control\n"
    "\n"
    "Single-file editor\n"
    "Enter\tSave the tag and show the next file\n"
    "Up, Down\tShow the previous or next file\n"
    "Ctrl+B\tInsert the file's name\n"
    "Ctrl+1 .. Ctrl+4\tCapitals: Each Word, ALL, none, First word");

QAction* AddAction(QMenu* menu, const QString& text, const QKeySequence& shortcut, const char* name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace

void TForm1::CreateMenus() {
    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));

    menuFile = MainMenu->addMenu(tr("&File"));
    actOpenFolder = AddAction(menuFile, tr("&Open Folder..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                              "actOpenFolder");
    menuFile->addSeparator();
    actQuit = AddAction(menuFile, tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), "actQuit");

    // The texts of Undo and Redo name their commands once the journal is read (UpdateUndoActions).
    menuEdit = MainMenu->addMenu(tr("&Edit"));
    actUndo = AddAction(menuEdit, tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), "actUndo");
    actRedo = AddAction(menuEdit, tr("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "actRedo");
    menuEdit->addSeparator();
    actHistory = AddAction(menuEdit, tr("&History..."), QKeySequence(), "actHistory");

    menuView = MainMenu->addMenu(tr("&View"));
    actShowSelectedOnly = AddAction(menuView, tr("Show &Selected Only"), QKeySequence(),
                                    "actShowSelectedOnly");
    actShowSelectedOnly->setCheckable(true);
    actRefresh = AddAction(menuView, tr("&Refresh"), QKeySequence(Qt::Key_F5), "actRefresh");

    menuHelp = MainMenu->addMenu(tr("&Help"));
    actShortcuts =
        AddAction(menuHelp, tr("&Keyboard shortcuts"), QKeySequence(Qt::Key_F1), "actShortcuts");
    actAbout = AddAction(menuHelp, tr("&About"), QKeySequence(), "actAbout");
}

void TForm1::ConnectMenus() {
    connect(actOpenFolder, &QAction::triggered, this, [this] { actOpenFolderClick(); });
    connect(actQuit, &QAction::triggered, this, [this] { close(); });
    // The action and the toggle button are one state; the button's handler applies it.
    connect(actShowSelectedOnly, &QAction::toggled, butShowOnlySel, &QPushButton::setChecked);
    connect(butShowOnlySel, &QPushButton::toggled, actShowSelectedOnly, &QAction::setChecked);
    connect(actRefresh, &QAction::triggered, this, [this] { RefreshFolderTree(); });
    connect(actShortcuts, &QAction::triggered, this, [this] { actShortcutsClick(); });
    connect(actAbout, &QAction::triggered, this, [this] { actAboutClick(); });
    ConnectUndo();
}

// The chosen folder becomes current as a click on its node makes it.
void TForm1::actOpenFolderClick() {
    const QString folder = messageBoxes().askFolder(this, DirList->SelectedPath());
    if (folder.isEmpty()) return;
    if (!DirList->SelectPath(folder))
        messageBoxes().showMessage(this, CoreText(brindlex::SystemErrorText(brindlex::ioFileNotFound)));
}

void TForm1::actShortcutsClick() {
    messageBoxes().showMessage(this, tr(kShortcutList));
}

void TForm1::actAboutClick() {
    messageBoxes().showMessage(this, QStringLiteral("Brindlex %1").arg(QLatin1String(kVersion)));
}
