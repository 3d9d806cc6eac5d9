// The window's life: creation with its start-up window and settings, destruction with the
// settings written back, the grid's column widths and the keys the window sees first.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "controls/fReading.h"
#include "controls/readable_label.h"
#include "core/journal/journal.h"
#include "core/platform/codepage.h"
#include "core/platform/ini_file.h"
#include "core/platform/settings_location.h"
#include "core/tags/genres.h"
#include "mainwindow/background_work.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/path_edit.h"
#include "mainwindow/window_language.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace brindlex;

namespace {

constexpr int kStartWidth = 597;
constexpr int kStartHeight = 534;
constexpr int kFolderAreaWidth = 193; // at the start width

// A narrow column (the check column, the tag column) keeps its designed width unless its caption
// ("Sel", "Tag") needs more to stand clear of the column's lines with the desktop's font: the
// header's own margin and a little air on each side.
int NarrowColumnWidth(const TStringGridEx* grid, int col, int designed) {
    constexpr int kAir = 3;
    const QHeaderView* header = grid->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int caption = header->fontMetrics().horizontalAdvance(grid->Cells(col, 0));
    return std::max(designed, caption + 2 * (margin + kAir));
}

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Sets a flag for the lifetime of the guard, also when an exception passes.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = saved_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
    bool saved_;
};

} // namespace

TForm1::TForm1(MessageBoxes* boxes, QWidget* parent)
    : QMainWindow(parent), scans_(new BackgroundWork(this)), commands_(new BackgroundWork(this)),
      frameCounts_(new BackgroundWork(this)) {
    if (!boxes) {
        ownMessageBoxes_ = std::make_unique<QtMessageBoxes>();
        boxes = ownMessageBoxes_.get();
    }
    messageBoxes_ = boxes;
    // The language comes first: the controls take their texts as they are made.
    {
        IniFile ini(SettingsFilePath());
        if (!ini.Path().empty()) ini.Load();
        language_ = WindowLanguage(ini.ReadString(kSettingsSection, "Language", "-"));
        catalogues_ = std::make_unique<WindowCatalogues>(language_);
    }

    InstallReadableLabels();
    CreateControls();
    // Placed by its client area, the same kind of position the settings keep.
    QRect start(0, 0, kStartWidth, kStartHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        start.moveCenter(screen->availableGeometry().center());
    setGeometry(start);
    DirList->setFolderOptions(foNetworkNeighborhood);
    DirList->setIndentation(19);
    DirList->setActive(true);
    ConnectHandlers();
    qApp->installEventFilter(this); // the window sees every key before its controls do
    FormCreate();
}

TForm1::~TForm1() {
    // The work threads stop first: nothing they still hand over may reach a window half gone.
    delete scans_;
    delete commands_;
    delete frameCounts_;
    qApp->removeEventFilter(this);
    FormDestroy();
    // The controls go after this body; what they signal while they go is no longer a command.
    DirList->disconnect(this);
    Grid->disconnect(this);
}

void TForm1::ConnectHandlers() {
    connect(DirList, &TFolderTree::OnChange, this, [this] {
        if (!treeRefreshing_) DirChange();
    });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        folderAreaDragged_ = true;
        FormResize();
    });

    // Only the user's changes of the two boxes' texts run their handlers (a path taken back by
    // Ctrl+Z is none).
    connect(cbCurrentDir->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!static_cast<PathEdit*>(cbCurrentDir->lineEdit())->TakingBack()) cbCurrentDirChange();
    });
    connect(cbCurrentDir, &QComboBox::textActivated, this, [this] { cbCurrentDirChange(); });
    connect(cbNameFormat->lineEdit(), &QLineEdit::textEdited, this, [this] { cbNameFormatChange(); });
    connect(cbNameFormat, &QComboBox::textActivated, this, [this] { cbNameFormatChange(); });

    // The handlers follow the buttons' state, whatever changes it (a click, a key, an
    // accessibility tool's Toggle, a program). Of an exclusive group only the button that
    // becomes checked runs the handler, so each change runs it once.
    connect(rgNamesItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) rgNamesClick();
    });
    // A click on the item that is checked already changes nothing but still applies it ("Other"
    // takes the pattern box's text again). Every click is pressed first.
    connect(rgNamesItems, &QButtonGroup::idPressed, this,
            [this](int id) { patternItemWasChecked_ = rgNamesItems->button(id)->isChecked(); });
    connect(rgNamesItems, &QButtonGroup::idClicked, this, [this] {
        if (std::exchange(patternItemWasChecked_, false)) rgNamesClick();
    });
    for (QRadioButton* button : CaseButtons)
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            if (checked) RadioButton1Click(button);
        });
    connect(rgNameSourceItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) rgNameSourceClick();
    });

    connect(butSelAll, &QPushButton::clicked, this, [this] { butSelAllClick(); });
    connect(butDeSelAll, &QPushButton::clicked, this, [this] { butDeSelAllClick(); });
    connect(butInvSel, &QPushButton::clicked, this, [this] { butInvSelClick(); });
    connect(butSelNoTag, &QPushButton::clicked, this, [this] { butSelNoTagClick(); });
    connect(butShowOnlySel, &QPushButton::toggled, this, [this] { butShowOnlySelClick(); });
    connect(Grid, &TStringGridEx::DblClick, this, [this] { GridClick(); });
    connect(Grid, &TStringGridEx::CheckBoxClick, this, [this](int row) { GridCheckBoxClick(row); });
    connect(Grid, &TStringGridEx::KeyDown, this,
            [this](int& key, Qt::KeyboardModifiers modifiers) { GridKeyDown(key, modifiers); }, Qt::DirectConnection);
    connect(btRenameFiles, &QPushButton::clicked, this, [this] { btRenameFilesClick(); });
    connect(cbNameToTags, &QCheckBox::toggled, this, [this] { cbNameToTagsClick(); });
    // The switch of "Name -> ID3" beside the tabs belongs to the names page.
    const auto showNameToTags = [this] { cbNameToTags->setVisible(PageControl1->currentWidget()->isAncestorOf(tsNames)); };
    connect(PageControl1, &QTabWidget::currentChanged, this, showNameToTags);
    showNameToTags();
    // The preview follows the pattern as it is typed or chosen, and the underscores' choice.
    connect(cbTagsPattern, &QComboBox::editTextChanged, this, [this] { RecomputeNames(); });
    connect(cbUnderscores, &QCheckBox::toggled, this, [this] { RecomputeNames(); });
    connect(btTagsFromNames, &QPushButton::clicked, this, [this] { btTagsFromNamesClick(); });
    ConnectEditorHandlers();
    ConnectMenus();
}

void TForm1::FormCreate() {
    setWindowTitle(QStringLiteral("Brindlex %1").arg(QLatin1String(kVersion)));
    labInfoVer->setText(QLatin1String(kVersion));
    labBryk->setText(tr("%1 - Artist\n%2 - Title\n%3 - Album\n%4 - Track"));

    // The start-up window shows while the settings are read and the last folder is scanned.
    startupWindow_ = std::make_unique<TfrmReading>(this);
    startupWindow_->show();
    startupWindow_->repaint();

    ShowSelectedOnly = false;
    Files.clear();
    ArtistCase = TitleCase = AlbumCase = CaseMode::EachWordCapital;
    BuildGenreLists();
    rgNamesItems->button(0)->setChecked(true);
    rgNamesClick();

    settingsPath_ = SettingsFilePath();
    IniFile ini(settingsPath_);
    if (!settingsPath_.empty()) ini.Load(); // a missing or unreadable file reads as empty: defaults stay
    ApplyCodePage(ini);
    ReadSettings(ini);
    ChangeJournal = std::make_unique<Journal>(JournalFolder(), JournalLimitsFromSettings(ini));
    UpdateUndoActions();

    if (!Scanning()) CloseStartupWindow(); // else it goes when the scan ends
}

void TForm1::CloseStartupWindow() {
    if (!startupWindow_) return;
    startupWindow_->close();
    startupWindow_.reset();
}

void TForm1::FormDestroy() {
    // Without any home folder there is no settings file to write.
    if (!settingsPath_.empty()) {
        IniFile ini(settingsPath_);
        ini.Load(); // keys and sections of others stay
        WriteSettings(ini);
        if (ini.Save() != 0)
            messageBoxes().showMessage(
                this, tr("Unable to write to %1").arg(QFile::decodeName(settingsPath_.c_str())));
    }
    Files.clear();
}

void TForm1::BuildGenreLists() {
    QStringList names;
    for (const std::string& name : SortedGenreNames()) names << QString::fromUtf8(ToUtf8(name));
    for (QComboBox* box : {edGenre, edGenreS}) {
        box->clear();
        box->addItems(names);
        box->setCurrentIndex(-1);
    }
}

void TForm1::FormResize() {
    // The folder area keeps its share of the designed window (193 of 597 pixels) as the window
    // grows, so deeper folders stay readable, until the user drags the splitter.
    if (!folderAreaDragged_) {
        const int total = Splitter1->width() - Splitter1->handleWidth();
        const int folders =
            std::max(kFolderAreaWidth, static_cast<int>(std::lround(double(width()) * kFolderAreaWidth / kStartWidth)));
        if (total > folders && Splitter1->sizes().value(0) != folders) Splitter1->setSizes({folders, total - folders});
    }
    // The two name columns share a little less than the mark's and the tag's columns leave,
    // which leaves room for a vertical scroll bar.
    const int checkWidth = NarrowColumnWidth(Grid, 0, kCheckColumnWidth);
    const int tagWidth = NarrowColumnWidth(Grid, 3, kTagColumnWidth);
    const int nameWidth = static_cast<int>(std::nearbyint((Grid->width() - checkWidth - tagWidth) / 2.1));
    Grid->setColWidths(0, checkWidth);
    Grid->setColWidths(1, nameWidth);
    Grid->setColWidths(2, nameWidth);
    Grid->setColWidths(3, tagWidth);
}

bool TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier && stopBatchCommand_) {
        stopBatchCommand_();
        return true;
    }
    if (key != Qt::Key_F5) return false;
    RefreshFolder();
    return true;
}

// Reads the folder tree again and selects the current folder again; then the current folder is
// read again, keeping the marks and the shown file, or, when it is gone, the tree's new
// selection becomes the current folder.
void TForm1::RefreshFolder() {
    const QString before = DirList->SelectedPath();
    {
        FlagGuard refreshing(treeRefreshing_);
        DirList->Refresh();
        if (!before.isEmpty()) DirList->SelectPath(before);
    }
    if (DirList->SelectedPath() != before)
        DirChange();
    else
        ReadFolderAgain();
}

int TForm1::ActivePage() const {
    return PageControl1->currentWidget() == tsNone ? -1 : PageControl1->currentIndex();
}

void TForm1::SetActivePage(int index) {
    const int pages = PageControl1->indexOf(tsNone);
    PageControl1->setCurrentIndex(index >= 0 && index < pages ? index : pages);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this) break;
        auto* key = static_cast<QKeyEvent*>(event);
        // A box with free text has the focus itself and hands keys to its edit directly.
        if (IsEnter(key) && (watched == cbCurrentDir || watched == cbCurrentDir->lineEdit())) {
            cbCurrentDirKeyPress();
            return true;
        }
        if (IsEnter(key) && (watched == cbNameFormat || watched == cbNameFormat->lineEdit())) {
            cbNameFormatKeyPress();
            return true;
        }
        if (IsEnter(key) && (watched == cbTagsPattern || watched == cbTagsPattern->lineEdit())) {
            cbTagsPatternKeyPress();
            return true;
        }
        if (UndoRedoKey(widget, key->key(), key->modifiers())) return true;
        if (FormKeyDown(key->key(), key->modifiers())) return true;
        break;
    }
    case QEvent::Show:
        // Asked from the event loop, so the window is painted before the question shows.
        if (watched == this && !std::exchange(rollbackOffered_, true))
            QTimer::singleShot(0, this, [this] { OfferRollback(); });
        break;
    case QEvent::Hide:
        if (watched == this && !isMinimized()) placementWhenHidden_ = geometry();
        break;
    case QEvent::Resize:
        if (watched == Grid) FormResize(); // also when the grid comes back after being hidden
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}
