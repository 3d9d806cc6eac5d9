// The main window's controls, under the names the window's code uses. TForm1 inherits them
// privately, so its handlers use them as members; everything else reads them through
// TForm1::controls().
#pragma once

#include <array>

class QWidget;
class TFolderTree;
class TStringGridEx;
class TypingLimitEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolButton;

struct TForm1Controls {
    // ---- The menu bar ----------------------------------------------------------------------
    QMenuBar* MainMenu = nullptr;
    QMenu* menuFile = nullptr;
    QMenu* menuEdit = nullptr; // holds the journal's commands
    QMenu* menuView = nullptr;
    QMenu* menuHelp = nullptr;
    QAction* actOpenFolder = nullptr;
    QAction* actQuit = nullptr;
    QAction* actUndo = nullptr;    // its text names the command it undoes
    QAction* actRedo = nullptr;
    QAction* actHistory = nullptr;
    QAction* actShowSelectedOnly = nullptr; // checked with "Show Selected Only"
    QAction* actHiddenFolders = nullptr;    // checked: the tree lists hidden folders
    QAction* actRefresh = nullptr;
    QMenu* menuCodePage = nullptr;          // "Tag code page": one checkable item per code page
    QAction* actShortcuts = nullptr;
    QAction* actAbout = nullptr;

    // ---- The frame -------------------------------------------------------------------------
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsNames = nullptr; // "ID3 -> Name"
    QWidget* tsMulti = nullptr; // "Multi ID3 Editor"
    QWidget* tsInfo = nullptr;  // "Info"
    QWidget* tsNone = nullptr;  // a hidden blank page: shown when no page is active

    QFrame* Panel2 = nullptr; // the bar under the pages
    QPushButton* butSelAll = nullptr;
    QPushButton* butDeSelAll = nullptr;
    QPushButton* butInvSel = nullptr;
    QPushButton* butSelNoTag = nullptr;
    QPushButton* butShowOnlySel = nullptr; // a toggle
    QToolButton* butRemAllTG2 = nullptr;
    QFrame* panFileInfo = nullptr;
    QLabel* labFileInfo = nullptr;
    QLabel* labtg2 = nullptr;

    QSplitter* Splitter1 = nullptr;
    QFrame* Panel1 = nullptr; // folder history over the folder tree
    QComboBox* cbCurrentDir = nullptr;
    TFolderTree* DirList = nullptr;
    QLabel* panFiles = nullptr; // its text is the scan's status line, seen while the grid is hidden
    TStringGridEx* Grid = nullptr;

    // ---- Page "ID3 -> Name" ------------------------------------------------------------------
    QGroupBox* rgNames = nullptr; // "Name format"
    QButtonGroup* rgNamesItems = nullptr;
    QGroupBox* rgNameSource = nullptr; // "From tag": item 0 ID3v1 first, 1 ID3v2 first
    QButtonGroup* rgNameSourceItems = nullptr;
    QComboBox* cbNameFormat = nullptr;
    QLabel* labBryk = nullptr;
    QGroupBox* gbCaseFormat = nullptr; // "Case format"
    std::array<QRadioButton*, 15> CaseButtons{}; // RadioButton1 .. RadioButton15, a row per field
    QLabel* labNoChange = nullptr;
    QLineEdit* edNoChange = nullptr;
    QPushButton* btRenameFiles = nullptr;
    // The reverse action: tags read from the file names by a pattern of their own.
    QCheckBox* cbNameToTags = nullptr;   // "Name -> ID3": the grid previews the tags, the button writes them
    QComboBox* cbTagsPattern = nullptr;  // the pattern the names are read by, with its history
    QCheckBox* cbUnderscores = nullptr;  // "_" in the names reads as a space
    QPushButton* btTagsFromNames = nullptr;

    // ---- Page "Multi ID3 Editor": the multi-file editor ---------------------------------------
    TypingLimitEdit* edTitle = nullptr;
    TypingLimitEdit* edArtist = nullptr;
    TypingLimitEdit* edAlbum = nullptr;
    TypingLimitEdit* edComment = nullptr;
    TypingLimitEdit* edYear = nullptr;
    TypingLimitEdit* edTrack = nullptr;
    QComboBox* edGenre = nullptr;
    QCheckBox* cbTitle = nullptr;
    QCheckBox* cbArtist = nullptr;
    QCheckBox* cbAlbum = nullptr;
    QCheckBox* cbComment = nullptr;
    QCheckBox* cbYear = nullptr;
    QCheckBox* cbGenre = nullptr;
    QCheckBox* cbTrack = nullptr;
    QPushButton* btWriteTags = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "Copy tag"
    QComboBox* cbV2Writes = nullptr;     // what tag writes do to ID3v2 tags: items in V2WriteMode order

    // ---- Page "Multi ID3 Editor": the single-file editor, group "ID3" --------------------------
    QGroupBox* GroupBox3 = nullptr;
    TypingLimitEdit* edTitleS = nullptr;
    TypingLimitEdit* edArtistS = nullptr;
    TypingLimitEdit* edAlbumS = nullptr;
    TypingLimitEdit* edCommentS = nullptr;
    TypingLimitEdit* edYearS = nullptr;
    TypingLimitEdit* edTrackS = nullptr;
    QComboBox* edGenreS = nullptr;
    QPushButton* btSaveTag = nullptr;
    QToolButton* butCopyTG2 = nullptr;
    QToolButton* butDelTG2 = nullptr;

    // ---- Page "Info" -----------------------------------------------------------------------
    QLabel* labInfoTitle = nullptr;
    QLabel* labInfoVer = nullptr;
    QLabel* labInfoAuthor = nullptr;
    QLabel* labInfoContact = nullptr;
    QLabel* labInfoWeb = nullptr;
};
