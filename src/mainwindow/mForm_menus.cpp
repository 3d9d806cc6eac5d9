// The menu bar above the pages: every command it holds is also reachable by its shortcut or
// with Alt and the underlined letters.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "core/platform/codepage.h"
#include "core/platform/io_error.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include <cerrno>
#include <QPushButton>

#include <algorithm>

namespace {

const char* const kShortcutList = QT_TRANSLATE_NOOP(
    "TForm1",
    "Ctrl+O\tOpen a folder\n"
    "F5\tRead the folders and the files again\n"
    "Ctrl+Q\tQuit\n"
    "Ctrl+Z\tUndo the last change to the files\n"
    "Ctrl+Shift+Z\tRedo what Undo took back\n"
    "Esc\tStop Save Tags or Remove ID3v2 tags\n"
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

// The list as a table of two columns, so every description starts at the same place whatever
// the width of its keys; a line without a tab is a heading.
QString ShortcutTable(const QString& list) {
    QString rows;
    for (const QString& line : list.split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            rows += QStringLiteral("<tr><td colspan=\"2\"><b>%1</b></td></tr>")
                        .arg(line.isEmpty() ? QStringLiteral("&nbsp;") : line.toHtmlEscaped());
        else
            rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                        .arg(line.left(tab).toHtmlEscaped(), line.mid(tab + 1).toHtmlEscaped());
    }
    return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">%1</table>").arg(rows);
}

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
    actHiddenFolders = AddAction(menuView, tr("Show &Hidden Folders"), QKeySequence(), "actHiddenFolders");
    actHiddenFolders->setCheckable(true);
    actRefresh = AddAction(menuView, tr("&Refresh"), QKeySequence(Qt::Key_F5), "actRefresh");
    menuView->addSeparator();
    menuCodePage = menuView->addMenu(tr("Tag &code page"));
    menuCodePage->setObjectName(QStringLiteral("menuCodePage"));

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
    connect(actHiddenFolders, &QAction::triggered, this, [this] { actHiddenFoldersClick(); });
    connect(actRefresh, &QAction::triggered, this, [this] { RefreshFolder(); });
    // The code pages are listed when the menu opens, the one in use checked.
    connect(menuCodePage, &QMenu::aboutToShow, this, [this] { CreateCodePageMenu(); });
    connect(actShortcuts, &QAction::triggered, this, [this] { actShortcutsClick(); });
    connect(actAbout, &QAction::triggered, this, [this] { actAboutClick(); });
    ConnectUndo();
}

// The chosen folder becomes current as a click on its node makes it.
void TForm1::actOpenFolderClick() {
    const QString folder = messageBoxes().askFolder(this, DirList->SelectedPath());
    if (folder.isEmpty()) return;
    if (!DirList->SelectPath(folder))
        messageBoxes().showMessage(this, SystemText(ENOENT));
}

void TForm1::actHiddenFoldersClick() {
    SFolderOption options = DirList->FolderOptions();
    options.setFlag(foHiddenFolders, actHiddenFolders->isChecked());
    DirList->setFolderOptions(options);
}

// One item per code page the core offers, each with the script it serves; a code page the
// settings chose beyond those is listed too.
void TForm1::CreateCodePageMenu() {
    static const std::pair<const char*, const char*> kScripts[] = {
        {"CP1250", QT_TR_NOOP("Central European")}, {"CP1251", QT_TR_NOOP("Cyrillic")},
        {"CP1252", QT_TR_NOOP("Western European")}, {"CP1253", QT_TR_NOOP("Greek")},
        {"CP1254", QT_TR_NOOP("Turkish")},
    };
    menuCodePage->clear();
    qDeleteAll(menuCodePage->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    auto* group = new QActionGroup(menuCodePage);
    std::vector<std::string> pages = brindlex::LocaleCodePages();
    if (std::find(pages.begin(), pages.end(), brindlex::CurrentCodePage()) == pages.end())
        pages.push_back(brindlex::CurrentCodePage());
    for (const std::string& page : pages) {
        QString text = QString::fromStdString(page);
        for (const auto& [name, script] : kScripts)
            if (page == name) text = tr("%1 (%2)").arg(text, tr(script));
        QAction* item = menuCodePage->addAction(text);
        item->setObjectName(QStringLiteral("actCodePage") + QString::fromStdString(page));
        item->setCheckable(true);
        item->setChecked(page == brindlex::CurrentCodePage());
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, page] { ChooseCodePage(page); });
    }
}

void TForm1::actShortcutsClick() {
    messageBoxes().showMessage(this, ShortcutTable(tr(kShortcutList)));
}

void TForm1::actAboutClick() {
    messageBoxes().showMessage(this, QStringLiteral("Brindlex %1").arg(QLatin1String(kVersion)));
}
