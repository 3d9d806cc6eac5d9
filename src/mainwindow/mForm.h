// The main window: the file list of the folder chosen in the folder tree, the name format and
// renaming page, the multi-file editor with the single-file editor, and the selection bar.
//
// The window's code is split by concern; each file implements one group of the members below:
//   mForm.cpp            creation, destruction, resize and the window's keys
//   mForm_layout.cpp     the controls of the frame and of the three pages
//   mForm_settings.cpp   the settings file
//   mForm_history.cpp    the folder and pattern histories and the folder-history box
//   mForm_filelist.cpp   the folder scan and the file grid
//   mForm_nameformat.cpp the pattern choice, the names' source, the pattern box and the case buttons
//   mForm_selection.cpp  the selection buttons and the grid's double-click
//   mForm_rename.cpp     "Rename files"
//   mForm_tagsfromnames.cpp "Name -> ID3": the tags each name gives, previewed and written
//   mForm_details.cpp    showing the selected file: its information line, ID3v2 state and ID3v1 tag
//   mForm_editor.cpp     the single-file editor: saving, its keys, "Copy tag"
//   mForm_multiwriter.cpp the multi-file editor: its check boxes and "Save Tags"
//   mForm_id3v2.cpp      "Copy from ID3v2", "Remove ID3v2 tag", "Remove ID3v2 tags"
//   mForm_batch.cpp      the batch commands' file work off the GUI thread, with the progress window
//   mForm_errors.cpp     the commands' error display
//   mForm_menus.cpp      the menu bar
//   mForm_undo.cpp       Undo, Redo and History of the Edit menu; the offer to roll back at start
#pragma once

#include "core/batch/file_tags.h"
#include "core/batch/folder_scan.h"
#include "core/batch/id3v2_transfer.h"
#include "core/commands/command_progress.h"
#include "core/commands/tags_from_names.h"
#include "core/commands/undo.h"
#include "core/id3v2/id3v2.h"
#include "core/tags/name_pattern.h"
#include "core/version.h"
#include "mainwindow/form_controls.h"

#include <QMainWindow>
#include <QRect>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BackgroundWork;
class TfrmReading;
class MessageBoxes;
class WindowCatalogues;
class QLineEdit;
namespace brindlex { class IniFile; class Journal; class JournalEntry; struct FileDetails; struct UndoResult; }

// The window owns its controls (TForm1Controls), its state and its handlers; none of them is
// public. Tests and benchmarks read the controls through controls() and reach the state and
// the handlers a user cannot trigger precisely through TForm1Access (tests/gui/support).
class TForm1 : public QMainWindow, private TForm1Controls {
    Q_OBJECT
    friend class TForm1Access;

public:
    // `boxes` shows the window's messages; it must outlive the window. nullptr: real dialogs.
    explicit TForm1(MessageBoxes* boxes = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    const TForm1Controls& controls() const { return *this; }

    // A folder or file named on the command line: that folder becomes the current one (and joins
    // the folder history); a file's row becomes the current row. False when it cannot be opened.
    bool OpenPath(const QString& path);

    // A folder scan is under way (the grid is hidden until it ends).
    bool Scanning() const;
    // A batch command ("Save Tags", "Remove ID3v2 tags", the reading of "Select without ID3v1")
    // is working through its files.
    bool CommandRunning() const;
    // The frames of the shown file's stream are being counted for its information line.
    bool CountingFrames() const;

signals:
    // The scan of a folder ended with every row in the grid (a cancelled scan never ends).
    void FolderScanned();
    // A batch command ended, its end state (messages, the shown file's buttons, the marks) shown.
    void CommandFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    // ---- Creation, destruction, frame (mForm.cpp) --------------------------------------------
    void FormCreate();
    void FormDestroy();
    void FormResize();
    // The window's key handler, run before the focused control; true when it used the key.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // ---- Histories (mForm_history.cpp) -------------------------------------------------------
    void cbCurrentDirChange();
    void cbCurrentDirKeyPress();

    // ---- File list (mForm_filelist.cpp) ------------------------------------------------------
    void DirChange();

    // ---- Name format (mForm_nameformat.cpp) --------------------------------------------------
    void rgNamesClick();
    void rgNameSourceClick();
    void RadioButton1Click(QRadioButton* sender);
    void cbNameFormatChange();
    void cbNameFormatKeyPress();

    // ---- Selection (mForm_selection.cpp) -----------------------------------------------------
    void butSelAllClick();
    void butDeSelAllClick();
    void butInvSelClick();
    void butSelNoTagClick();
    void butShowOnlySelClick();
    void GridClick();
    void GridCheckBoxClick(int row);
    void GridKeyDown(int& key, Qt::KeyboardModifiers modifiers);

    // ---- Menu bar (mForm_menus.cpp) ----------------------------------------------------------
    void actOpenFolderClick();
    void actHiddenFoldersClick();
    void actShortcutsClick();
    void actAboutClick();

    // ---- Undo, redo, history (mForm_undo.cpp) ------------------------------------------------
    void actUndoClick();
    void actRedoClick();
    void actHistoryClick();

    // ---- Renaming (mForm_rename.cpp) ---------------------------------------------------------
    void btRenameFilesClick();

    // ---- Tags from names (mForm_tagsfromnames.cpp) ---------------------------------------------
    void cbNameToTagsClick();
    void cbTagsPatternKeyPress();
    void btTagsFromNamesClick();

    // ---- File details (mForm_details.cpp) ----------------------------------------------------
    // Shows the file of a row (the grid's current-cell handler); a row without a name shows nothing.
    void GridSelectCell(int col, int row);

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

private:
    static constexpr int kHistoryCount = 10;
    static constexpr int kRowHeight = 20;
    static constexpr int kCheckColumnWidth = 20;
    static constexpr int kTagColumnWidth = 24; // "v1", "v2"
    static constexpr const char* kVersion = brindlex::kBrindlexVersion;

    // ---- State owned by the window -----------------------------------------------------------
    // The current folder's MP3 files: names as bytes on disk, ID3v1 tags as last read or written.
    std::vector<brindlex::ScannedFile> Files;
    bool ShowSelectedOnly = false;
    std::string CurrentFile; // the file whose details are shown
    QWidget* LastEditField = nullptr;
    // The shown file's ID3v2 tag when it has a readable one, else null. "Copy from ID3v2" and
    // "Remove ID3v2 tag" act on it; batch commands use tag objects of their own.
    std::unique_ptr<brindlex::Tid3v2tag> Id3v2Tag;
    std::string NamePattern = brindlex::kDefaultNamePattern; // UTF-8, as typed
    brindlex::NameSource NamesFrom = brindlex::NameSource::Id3v1First;
    brindlex::CaseMode ArtistCase = brindlex::CaseMode::EachWordCapital;
    brindlex::CaseMode TitleCase = brindlex::CaseMode::EachWordCapital;
    brindlex::CaseMode AlbumCase = brindlex::CaseMode::EachWordCapital;

    MessageBoxes& messageBoxes() const { return *messageBoxes_; }
    const std::string& settingsPath() const { return settingsPath_; }

    // ---- Frame (mForm.cpp) -------------------------------------------------------------------
    void BuildGenreLists();
    void CloseStartupWindow();
    // F5: the folder tree and the current folder read again.
    void RefreshFolder();
    // The index of the active page, -1 when none is; an index outside the pages leaves none active.
    int ActivePage() const;
    void SetActivePage(int index);

    // ---- Controls (mForm_layout.cpp) ---------------------------------------------------------
    void CreateControls();
    void CreateNamesPage();
    void CreateMultiPage();
    void CreateInfoPage();
    void CreateButtonBar();
    void CreateFolderAndFileArea();
    void ConnectHandlers();
    void ConnectEditorHandlers(); // the single-file and multi-file editors, the ID3v2 commands
    void CreateMenus();
    void CreateCodePageMenu();
    void ConnectMenus();

    // ---- Settings (mForm_settings.cpp) -------------------------------------------------------
    void ApplyCodePage(const brindlex::IniFile& ini);
    // View > Tag code page: tag texts read in another code page (kept in the settings), the
    // folder read again with it.
    void ChooseCodePage(const std::string& name);
    void ReadSettings(const brindlex::IniFile& ini);
    void WriteSettings(brindlex::IniFile& ini) const;

    // ---- Histories (mForm_history.cpp) -------------------------------------------------------
    void LoadHistory(QComboBox* box, const brindlex::IniFile& ini, const std::string& section, const std::string& prefix,
                     int count);
    void SaveHistory(const QComboBox* box, brindlex::IniFile& ini, const std::string& section, const std::string& prefix,
                     int count) const;
    void RecordFolderHistory(const QString& path);
    // A typed pattern joins the end of its box's history unless it is there already (in any
    // letter case); the history keeps the newest kHistoryCount. False when it did not join.
    bool AddToPatternHistory(QComboBox* box, const QString& text);

    // ---- File list (mForm_filelist.cpp) ------------------------------------------------------
    std::string CurrentFolder() const; // DirList's SelectedPath, as bytes
    std::string FilePath(int row) const;
    bool IsMarked(int row) const;
    int FileRowCount() const;
    void WriteGridCaptions(); // the header row
    brindlex::NameRules CurrentNameRules() const;
    // Empties the grid and scans the current folder anew, every row marked; `done` runs once the
    // last row is in (not when another scan cancels this one), given the details of `shownPath`
    // read on the scan thread after the rows (null when no path is given).
    void StartScan(std::function<void(brindlex::FileDetails* shown)> done, const std::string& shownPath = {});
    // Reads the current folder again, with the rows keeping their marks (or all marked) under the
    // names `moved` gives (old path -> new path) and the shown file staying shown, read afresh.
    void ReadFolderAgain(const std::map<std::string, std::string>& moved = {}, bool keepMarks = true);
    // The row (1-based) showing the file of `path`; 0 when none does.
    int RowOfPath(const std::string& path) const;
    void AddScannedRows(std::vector<brindlex::ScannedFile>&& rows);
    void FinishScan();
    void ShowRequestedFile();
    bool KeepTag(const std::string& folder, int index, const std::string& name, const brindlex::Id3v1Tag& tag);
    // The "New name" cell of a marked row from the tag the row keeps.
    void ShowProposedName(int row);
    void ApplyRowFilter();
    void ShowDetailsAfterFolderChange();

    // ---- Name format (mForm_nameformat.cpp) --------------------------------------------------
    brindlex::NameCaseModes CaseModes() const { return {ArtistCase, TitleCase, AlbumCase}; }
    void RecomputeNames();
    void SetNameSource(brindlex::NameSource source); // checks its item, which applies it

    // ---- Selection (mForm_selection.cpp) -----------------------------------------------------
    void ToggleMark(int row);

    // ---- Tags from names (mForm_tagsfromnames.cpp) ---------------------------------------------
    // "Name -> ID3" is chosen: the "New name" column previews the tags each marked file's name
    // gives, and "Rename files" gives way to the tag write.
    bool NameToTags() const;
    brindlex::NameTagsRequest TagsFromNamesRequest() const;
    // The preview cells of a row (its "New name" and "Tag" columns) for a file name.
    QStringList TagsPreviewCells(const brindlex::NameReading& reading) const;
    void ShowTagsPreview(int row);

    // ---- File details (mForm_details.cpp) ----------------------------------------------------
    // Shows the file of a row from its details, read before (by the row change or a command).
    void ShowFile(int row, brindlex::FileDetails&& details);
    void ShowId3v2Found(bool found);
    void DescribeShownFile(const QString& name); // the name as the grid shows it; empty: none
    // Counts the frames of the shown file's stream off the GUI thread and then shows its line.
    void CountShownFileFrames();

    // ---- Single-file editor (mForm_editor.cpp) -----------------------------------------------
    void SaveTag(); // the saving itself; raises EInOutError
    class EditorFieldEvents; // feeds the editor fields' events to their handlers

    // ---- Multi-file editor (mForm_multiwriter.cpp) -------------------------------------------
    // Save Tags empties the fields whose box is checked and whose edit is empty: the user is told
    // which, and for how many files, before it starts; true to go on.
    bool ConfirmClearing(size_t fileCount);
    // The choice of what tag writes do to ID3v2 tags (settings key ID3v2Writes).
    brindlex::V2WriteMode V2Writes() const;
    // The single-file editor's texts as last shown (title, artist, album, comment, year, track,
    // genre): only a box whose text differs from it goes to the ID3v2 tag, as typed.
    std::array<QString, 7> shownEditorTexts_;
    void RememberShownEditorTexts();
    QString ShownGenreName() const;
    brindlex::Id3v2TextChanges EditorV2Changes() const;
    // The "ID3v2 found" panel tells what the last write did to the shown file's ID3v2 tag.
    void ShowV2Written(brindlex::V2Written written);
    bool askBeforeClearing_ = true; // "AskBeforeClearing" in the settings

    // ---- Batch commands (mForm_batch.cpp) -----------------------------------------------------
    // A marked row's file: its index in Files and its name.
    struct BatchFile {
        int Index;
        std::string Name;
    };
    // What ended a command before its last file: the file (empty when it was no file's fault, such
    // as the journal's) and the window's text for why.
    struct CommandError {
        std::string Path;
        QString Text;
    };
    // A command over all its files (their paths in order), run on the command thread: it calls
    // one core command, which opens the command's journal entry, tells `progress` of each file and
    // stops once its Stop is set. Returns what ended it early; an exception ends it too (named by
    // the file reached last).
    using BatchRun = std::function<std::optional<CommandError>(const std::vector<std::string>& paths,
                                                               const brindlex::CommandProgress& progress)>;
    // True (and a beep) while a scan or a batch command runs: a batch command does not start then.
    bool RefuseBatchCommand();
    std::vector<BatchFile> MarkedFiles() const;
    // Shows the progress window, runs `run` over `files` on the command thread and, back on the
    // GUI thread, closes the window, shows the error that ended the command (if any) or how far
    // it came when the user stopped it, shows the files' proposed names and the shown file as
    // they are now (read on the command thread) and runs `finish`.
    void RunBatchCommand(const QString& caption, std::vector<BatchFile> files, BatchRun run,
                         std::function<void()> finish);
    // Runs `work` on the command thread without a progress window (a command over names only, or
    // an undo); `done` follows on the GUI thread, then CommandFinished. An exception of `work`
    // is shown as the command's error after `done`.
    void RunCommand(std::function<void()> work, std::function<void()> done);
    // Each file (its name) whose new ID3v1 tag did not take all of its ID3v2 texts, with those texts.
    using FileTextLosses = std::vector<std::pair<std::string, std::vector<brindlex::TextLoss>>>;
    // "Remove ID3v2 tags" over the files: a file without ID3v1 first gets one made from its ID3v2
    // texts; the texts cut on the way join `losses` (filled on the command thread).
    BatchRun RemoveId3v2Run(const char* command, std::shared_ptr<FileTextLosses> losses);
    void ShowLosses(const FileTextLosses& losses);
    // Stops the running batch command between two files, as its Cancel button does (Escape in
    // the window); set while a batch command runs.
    std::function<void()> stopBatchCommand_;

    // ---- Errors (mForm_errors.cpp) -----------------------------------------------------------
    // Runs a command; an error it raises ends it and its text goes to a message box. False then.
    bool RunReportingErrors(const std::function<void()>& command);
    // The error's text in a message box that names the file (a path), when there is one.
    void ShowCommandError(const QString& text, const std::string& file);
    std::string CommandFile; // the file the running command works on; its error names it

    // ---- Change journal ----------------------------------------------------------------------
    // The journal every command that changes files writes to (made in FormCreate with the limits
    // of the settings). Its entries are undone through it.
    std::unique_ptr<brindlex::Journal> ChangeJournal;
    brindlex::Journal& changeJournal() { return *ChangeJournal; }

    // ---- Undo, redo, history (mForm_undo.cpp) ------------------------------------------------
    void ConnectUndo();
    // Undo's and Redo's texts and enabled state follow the journal; run after every command.
    void UpdateUndoActions();
    // Ctrl+Z or Ctrl+Shift+Z that reached a control rather than the window's shortcut (a text
    // box claims them, a disabled action lets them through): the window's Undo or Redo, unless
    // the text box has typing of its own to take back. True when the key was used.
    bool UndoRedoKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers);
    // The text box the user typed in since it got the focus and since the last command ran: only
    // there do Ctrl+Z and Ctrl+Shift+Z take typing back (null: none).
    QLineEdit* typedBox_ = nullptr;
    void TrackTyping();
    // Runs `undo` (undos through the journal) on the command thread, queued behind a command still
    // running; then tells the files it could not restore and reads the file list and the shown
    // file again.
    void RunUndo(std::function<std::vector<brindlex::UndoResult>(brindlex::Journal&)> undo,
                 std::function<void()> after = {});
    // Asks whether to roll back the commands a crash left unfinished (once, after the first show).
    void OfferRollback();
    bool rollbackOffered_ = false;

    std::unique_ptr<WindowCatalogues> catalogues_; // the window's language, installed while it lives
    QString language_;                              // its name: "pl" or "en"
    std::string chosenCodePage_;                    // the code page chosen in the View menu, if any
    std::unique_ptr<MessageBoxes> ownMessageBoxes_; // the real dialogs, when none were given
    MessageBoxes* messageBoxes_;
    std::string settingsPath_;
    std::optional<QRect> placementWhenHidden_; // the client area when the window was last hidden
    bool treeRefreshing_ = false; // F5 refreshes the tree; its selection changes are not folder changes
    bool folderAreaDragged_ = false; // the user moved the splitter: the folder area keeps its width
    BackgroundWork* scans_;    // the folder scans
    BackgroundWork* commands_; // the batch commands' file work
    BackgroundWork* frameCounts_; // the frame count of the shown file's stream
    QString emptyCaption_;     // the file panel's caption for a folder without files
    std::string fileToShow_;   // the file OpenPath named, shown once its folder's scan is done
    brindlex::NameRules scanRules_; // the rules the running scan's rows get their names by
    std::unique_ptr<TfrmReading> startupWindow_; // up until the last folder's scan has ended
    bool patternItemWasChecked_ = false; // the pattern item being clicked was checked before
};
