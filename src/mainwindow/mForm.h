// The main window: the file list of the folder chosen in the folder tree, the name format and
// renaming page, the multi-file editor with the single-file editor, and the selection bar.
//
// The window's code is split by concern; each file implements one group of the members below:
//   mForm.cpp            creation, destruction, resize and the window's keys
//   mForm_layout.cpp     the controls of the frame and of the three pages
//   mForm_settings.cpp   the settings file
//   mForm_history.cpp    the folder and pattern histories and the folder-history box
//   mForm_filelist.cpp   the folder scan and the file grid
//   mForm_nameformat.cpp the pattern choice, the pattern box and the case buttons
//   mForm_selection.cpp  the selection buttons and the grid's double-click
//   mForm_rename.cpp     "Rename files"
//   mForm_details.cpp    showing the selected file: its information line, ID3v2 state and ID3v1 tag
//   mForm_editor.cpp     the single-file editor: saving, its keys, "Copy tag"
//   mForm_multiwriter.cpp the multi-file editor: its check boxes and "Save Tags"
//   mForm_id3v2.cpp      "Copy from ID3v2", "Remove ID3v2 tag", "Remove ID3v2 tags"
//   mForm_errors.cpp     the commands' error display
#pragma once

#include "core/id3v2/id3v2.h"
#include "core/platform/messages.h"
#include "core/tags/name_pattern.h"
#include "core/version.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MessageBoxes;
class IniFile;
class TFolderTree;
class TStringGridEx;
class TypingLimitEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolButton;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `boxes` shows the window's messages; it must outlive the window. nullptr: real dialogs.
    explicit TForm1(MessageBoxes* boxes = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    static constexpr int kHistoryCount = 10;
    static constexpr int kRowHeight = 20;
    static constexpr int kCheckColumnWidth = 20;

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
    QComboBox* cbNameFormat = nullptr;
    QLabel* labBryk = nullptr;
    QGroupBox* gbCaseFormat = nullptr; // "Case format"
    std::array<QRadioButton*, 15> CaseButtons{}; // RadioButton1 .. RadioButton15, a row per field
    QLabel* labNoChange = nullptr;
    QLineEdit* edNoChange = nullptr;
    QPushButton* btRenameFiles = nullptr;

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

    // ---- State owned by the window -----------------------------------------------------------
    std::vector<std::string> FileNames; // the current folder's MP3 names (bytes as on disk)
    bool ShowSelectedOnly = false;
    std::string CurrentFile; // the file whose details are shown
    QWidget* LastEditField = nullptr;
    // The ID3v2 tag loaded last: the shown file's, or after "Remove ID3v2 tags" the selected file's
    // again. "Copy from ID3v2" and "Remove ID3v2 tag" act on it.
    Tid3v2tag Id3v2Tag;
    std::string NamePattern = kDefaultNamePattern; // code page
    CaseMode ArtistCase = CaseMode::EachWordCapital;
    CaseMode TitleCase = CaseMode::EachWordCapital;
    CaseMode AlbumCase = CaseMode::EachWordCapital;

    MessageBoxes& messageBoxes() const { return *messageBoxes_; }
    const std::string& settingsPath() const { return settingsPath_; }

    // A folder or file named on the command line: that folder becomes the current one (and joins
    // the folder history); a file's row becomes the current row. False when it cannot be opened.
    bool OpenPath(const QString& path);

    // ---- Creation, destruction, frame (mForm.cpp) --------------------------------------------
    static constexpr const char* kVersion = kBrindlexVersion;
    void FormCreate();
    void FormDestroy();
    void FormResize();
    // The window's key handler, run before the focused control; true when it used the key.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void BuildGenreLists();
    void RefreshFolderTree();
    // The index of the active page, -1 when none is; an index outside the pages leaves none active.
    int ActivePage() const;
    void SetActivePage(int index);

    // ---- Settings (mForm_settings.cpp) -------------------------------------------------------
    void ApplyCodePage(const IniFile& ini);
    void ReadSettings(const IniFile& ini);
    void WriteSettings(IniFile& ini) const;

    // ---- Histories (mForm_history.cpp) -------------------------------------------------------
    void LoadHistory(QComboBox* box, const IniFile& ini, const std::string& section, const std::string& prefix,
                     int count);
    void SaveHistory(const QComboBox* box, IniFile& ini, const std::string& section, const std::string& prefix,
                     int count) const;
    void RecordFolderHistory(const QString& path);
    void cbCurrentDirChange();
    void cbCurrentDirKeyPress();

    // ---- File list (mForm_filelist.cpp) ------------------------------------------------------
    std::string CurrentFolder() const; // DirList's SelectedPath, as bytes
    std::string FilePath(int row) const;
    bool IsMarked(int row) const;
    int FileRowCount() const;
    void DirChange();
    void DirListChange();
    void FillGrid(const std::string& pattern, bool resetMarks);
    void ApplyRowFilter();
    void ShowDetailsAfterFolderChange();

    // ---- Name format (mForm_nameformat.cpp) --------------------------------------------------
    NameCaseModes CaseModes() const { return {ArtistCase, TitleCase, AlbumCase}; }
    void rgNamesClick();
    void RadioButton1Click(QRadioButton* sender);
    void cbNameFormatChange();
    void cbNameFormatKeyPress();
    void RecomputeNames();

    // ---- Selection (mForm_selection.cpp) -----------------------------------------------------
    void butSelAllClick();
    void butDeSelAllClick();
    void butInvSelClick();
    void butSelNoTagClick();
    void butShowOnlySelClick();
    void GridClick();

    // ---- Renaming (mForm_rename.cpp) ---------------------------------------------------------
    void btRenameFilesClick();

    // ---- File details (mForm_details.cpp) ----------------------------------------------------
    // Shows the file of a row (the grid's current-cell handler); a row without a name shows nothing.
    void GridSelectCell(int col, int row);
    void ShowId3v2Found(bool found);

    // ---- Single-file editor (mForm_editor.cpp) -----------------------------------------------
    // Writes the editor's fields to CurrentFile and shows the next row. Handlers of the seven
    // fields: the key ones return true when they used the key.
    void btSaveTagClick();
    void edTitleSExit(QWidget* field);
    bool edTitleSKeyPress(QWidget* field, QChar key);
    bool edTitleSKeyDown(QLineEdit* field, int key, Qt::KeyboardModifiers modifiers);
    void CopyTag();

    // ---- Multi-file editor (mForm_multiwriter.cpp) -------------------------------------------
    void checkChange(QCheckBox* box);
    void btWriteTagsClick();

    // ---- ID3v2 commands (mForm_id3v2.cpp) ----------------------------------------------------
    void butCopyTG2Click();
    void butDelTG2Click();
    void butRemAllTG2Click();

    // ---- Errors (mForm_errors.cpp) -----------------------------------------------------------
    // Runs a command; an error it raises ends it and its text goes to a message box. False then.
    bool RunReportingErrors(const std::function<void()>& command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void CreateNamesPage();
    void CreateMultiPage();
    void CreateInfoPage();
    void CreateButtonBar();
    void CreateFolderAndFileArea();
    void ConnectHandlers();
    void ConnectEditorHandlers(); // the single-file and multi-file editors, the ID3v2 commands
    void SaveTag();               // the saving itself; raises EInOutError

    std::unique_ptr<MessageBoxes> ownMessageBoxes_; // the real dialogs, when none were given
    MessageBoxes* messageBoxes_;
    MessageHandler previousMessageHandler_;
    std::string settingsPath_;
    bool treeRefreshing_ = false; // F5 refreshes the tree; its selection changes are not folder changes
    bool filling_ = false;    // FillGrid is running (it lets the event loop breathe)
    bool rescanPending_ = false;
};
