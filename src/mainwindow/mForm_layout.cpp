// The controls of the main window: the page control, the button bar, the folder area and the
// file area, each with its captions, hints, limits and start states.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "controls/named_combo_box.h"
#include "core/version.h"
#include "mainwindow/path_edit.h"
#include "mainwindow/typing_limit_edit.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QFont>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace brindlex;

namespace {

// A pattern box: typed into, its history of `history` entries kept by the handlers, at least eight
// characters wide.
QComboBox* PatternBox(QComboBox* box, int history) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setMaxVisibleItems(history);
    box->setMinimumContentsLength(8);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

constexpr int kPageControlHeight = 193;
// Edit and combo boxes keep their designed 21 px height, so the editors' six rows fit the
// 193 px page control with the desktop font.
constexpr int kEditHeight = 21;
constexpr int kEditMinWidth = 36;
constexpr int kButtonBarHeight = 54;
constexpr int kFolderAreaWidth = 193;
constexpr int kSplitterWidth = 5;
// Inside a group box: its title has room of its own above.
constexpr QMargins kGroupMargins{4, 0, 4, 0};

const char* const kEditorHint =
    QT_TRANSLATE_NOOP("TForm1", "CTRL + B paste filename here\nCTRL + 1..4 change letter case");

// Every control gets the name it has in the code as its object name, so tests and UI
// automation can find it, and an accessible name that a screen reader can speak.
template <class W>
W* Named(W* widget, const char* name, const QString& accessibleName) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

// A page's controls keep their sizes with any font: when the window is too narrow or too low
// for them, the page scrolls instead of squeezing them.
QScrollArea* Scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes from the tabs to the page's first control
    area->setWidget(page);
    area->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    return area;
}

// A page of the page control, named and captioned, scrolling when its controls need more room.
QWidget* AddPage(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = Named(new QWidget, name, caption);
    pages->addTab(Scrolled(page), caption);
    return page;
}

QLabel* FieldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

TypingLimitEdit* LimitedEdit(const char* name, const QString& label, int limit, QWidget* parent) {
    auto* edit = Named(new TypingLimitEdit(parent), name, label);
    edit->setTypingLimit(limit);
    edit->setFixedHeight(kEditHeight);
    edit->setMinimumWidth(kEditMinWidth);
    return edit;
}

// An edit for a number of `digits` digits: as wide as they are, with the frame's room.
int NumberEditWidth(const QLineEdit* edit, int digits) {
    return edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 10;
}

QComboBox* GenreBox(const char* name, QWidget* parent) {
    auto* box = Named(new NamedComboBox(parent), name, TForm1::tr("Genre"));
    box->setEditable(false);
    box->setMaxVisibleItems(20);
    box->setFixedHeight(kEditHeight);
    // Sized by the box, not by its longest genre name; the drop-down list still shows names whole.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(6);
    return box;
}

QToolButton* SpeedButton(const char* name, const QString& text, const QString& hint, QStyle::StandardPixmap icon,
                         QWidget* parent) {
    auto* button = Named(new QToolButton(parent), name, hint.isEmpty() ? text : hint);
    button->setText(text);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return button;
}

// A toggle that is down takes the selection's colours: the style's own pressed look differs
// from the up state by a shade only.
void ShowDownStateClearly(QAbstractButton* button) {
    QObject::connect(button, &QAbstractButton::toggled, button, [button](bool down) {
        if (!down) {
            button->setPalette(QPalette()); // the parent's palette again
            return;
        }
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
        button->setPalette(palette);
    });
}

// One row of five case buttons with their Tag values (field * 10 + style). The last one ("nc",
// no change) tells a screen reader `unchanged`, which names the field.
void AddCaseRow(QGridLayout* grid, int row, int field, const std::array<const char*, 5>& captions,
                const char* unchanged, std::array<QRadioButton*, 15>& buttons, QWidget* parent) {
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < 5; ++i) {
        const int index = (field - 1) * 5 + i;
        const QByteArray name = "RadioButton" + QByteArray::number(index + 1);
        const QString caption = TForm1::tr(captions[i]);
        const QString accessible = i == 4 ? TForm1::tr(unchanged) : caption;
        auto* button = Named(new QRadioButton(caption, parent), name.constData(), accessible);
        button->setProperty("Tag", field * 10 + i + 1);
        button->setChecked(i == 0);
        group->addButton(button);
        grid->addWidget(button, row, i);
        buttons[index] = button;
    }
}

} // namespace

void TForm1::CreateControls() {
    CreateMenus();
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    PageControl1 = Named(new QTabWidget(central), "PageControl1", tr("Pages"));
    PageControl1->setFixedHeight(kPageControlHeight);
    PageControl1->tabBar()->setAttribute(Qt::WA_Hover); // tabs light up under the mouse
    CreateNamesPage();
    CreateMultiPage();
    CreateInfoPage();
    tsNone = Named(new QWidget, "tsNone", tr("No page"));
    const int none = PageControl1->addTab(tsNone, QString());
    PageControl1->setTabVisible(none, false);
    PageControl1->tabBar()->setAccessibleTabName(none, tr("No page"));
    PageControl1->setCurrentIndex(1); // "Multi ID3 Editor"
    column->addWidget(PageControl1);

    CreateButtonBar();
    column->addWidget(Panel2);

    CreateFolderAndFileArea();
    column->addWidget(Splitter1, 1);

    setCentralWidget(central);
}

void TForm1::CreateNamesPage() {
    tsNames = AddPage(PageControl1, "tsNames", tr("ID3 -> Name"));
    // Two rows, so that both groups fit the start width with the desktop's font: the pattern
    // choice above; below it the case buttons, the legend of the pattern codes beside the free
    // pattern box, the protected words and the rename button. The edits take the width a wider
    // window gives.
    auto* page = new QVBoxLayout(tsNames);
    page->setContentsMargins(2, 0, 2, 0);
    page->setSpacing(0);

    auto* patternRow = new QHBoxLayout;
    rgNames = Named(new QGroupBox(tr("Name format"), tsNames), "rgNames", tr("Name format"));
    rgNamesItems = new QButtonGroup(rgNames);
    auto* items = new QGridLayout(rgNames);
    items->setContentsMargins(kGroupMargins);
    items->setVerticalSpacing(0);
    items->setHorizontalSpacing(6); // room beside the group for the tag choice at the start width
    static const char* const kPatternItems[] = {
        QT_TR_NOOP("Artist - Title"),       QT_TR_NOOP("Title"),     QT_TR_NOOP("Title - Artist"),
        QT_TR_NOOP("Artist - Album - Title"), QT_TR_NOOP("Artist - Tr. - Title"), QT_TR_NOOP("Tr. Title"),
        QT_TR_NOOP("Tr. Artist - Title"),   QT_TR_NOOP("Other")};
    for (int i = 0; i < 8; ++i) {
        const QString caption = tr(kPatternItems[i]);
        const QByteArray name = "rgNamesItem" + QByteArray::number(i);
        auto* item = Named(new QRadioButton(caption, rgNames), name.constData(), caption);
        rgNamesItems->addButton(item, i);
        items->addWidget(item, i % 2, i / 2); // in item order, column by column
    }
    rgNamesItems->button(0)->setChecked(true);
    patternRow->addWidget(rgNames);
    // The tag names are made from; the other is taken where a file lacks the chosen one.
    rgNameSource = Named(new QGroupBox(tr("From tag"), tsNames), "rgNameSource", tr("Names from tag"));
    rgNameSourceItems = new QButtonGroup(rgNameSource);
    auto* sources = new QVBoxLayout(rgNameSource);
    sources->setContentsMargins(kGroupMargins);
    sources->setSpacing(0);
    const char* const kSourceItems[][2] = {
        {QT_TR_NOOP("ID3v1"), QT_TR_NOOP("Names from the ID3v1 tag, from the ID3v2 tag where a file has no ID3v1 tag")},
        {QT_TR_NOOP("ID3v2"), QT_TR_NOOP("Names from the ID3v2 tag, from the ID3v1 tag where a file has no ID3v2 tag")}};
    for (int i = 0; i < 2; ++i) {
        const QByteArray name = "rgNameSourceItem" + QByteArray::number(i);
        auto* item = Named(new QRadioButton(tr(kSourceItems[i][0]), rgNameSource), name.constData(), tr(kSourceItems[i][0]));
        item->setToolTip(tr(kSourceItems[i][1]));
        item->setAccessibleDescription(tr(kSourceItems[i][1]));
        rgNameSourceItems->addButton(item, i);
        sources->addWidget(item);
    }
    rgNameSourceItems->button(0)->setChecked(true);
    patternRow->addWidget(rgNameSource);
    patternRow->addStretch(1);
    page->addLayout(patternRow);

    auto* caseRow = new QHBoxLayout;
    caseRow->setSpacing(6);
    gbCaseFormat = Named(new QGroupBox(tr("Case format"), tsNames), "gbCaseFormat",
                         tr("Case format"));
    // One grid keeps the columns of the three rows aligned; each row is a button group of its own.
    auto* caseRows = new QGridLayout(gbCaseFormat);
    caseRows->setContentsMargins(kGroupMargins);
    caseRows->setVerticalSpacing(0);
    caseRows->setHorizontalSpacing(2);
    AddCaseRow(caseRows, 0, 1,
               {QT_TR_NOOP("Artist"), QT_TR_NOOP("ARTIST"), QT_TR_NOOP("artist"), QT_TR_NOOP("Art art"), QT_TR_NOOP("nc")},
               QT_TR_NOOP("artist unchanged"), CaseButtons, gbCaseFormat);
    AddCaseRow(caseRows, 1, 2,
               {QT_TR_NOOP("Title"), QT_TR_NOOP("TITLE"), QT_TR_NOOP("title"), QT_TR_NOOP("Tit tit"), QT_TR_NOOP("nc")},
               QT_TR_NOOP("title unchanged"), CaseButtons, gbCaseFormat);
    AddCaseRow(caseRows, 2, 3,
               {QT_TR_NOOP("Album"), QT_TR_NOOP("ALBUM"), QT_TR_NOOP("album"), QT_TR_NOOP("Alb alb"), QT_TR_NOOP("nc")},
               QT_TR_NOOP("album unchanged"), CaseButtons, gbCaseFormat);
    caseRow->addWidget(gbCaseFormat);
    labBryk = Named(new QLabel(tsNames), "labBryk", tr("Pattern codes"));
    labBryk->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caseRow->addWidget(labBryk);

    // The free pattern box, the protected words and the rename button.
    auto* boxColumn = new QVBoxLayout;
    boxColumn->setSpacing(2);
    cbNameFormat = PatternBox(Named(new QComboBox(tsNames), "cbNameFormat", tr("Name pattern")), kHistoryCount);
    cbNameFormat->setEnabled(false);
    boxColumn->addWidget(cbNameFormat);
    boxColumn->addStretch(1);
    edNoChange = Named(new QLineEdit(QString::fromLatin1(kDefaultProtectedWords), tsNames), "edNoChange",
                       tr("Don't change these words:"));
    labNoChange = FieldLabel(tr("Don't change these words:"), edNoChange, tsNames);
    labNoChange->setObjectName(QStringLiteral("labNoChange"));
    labNoChange->setWordWrap(true); // a longer caption takes a second line, not the page's width
    boxColumn->addWidget(labNoChange);
    auto* wordsRow = new QHBoxLayout;
    wordsRow->addWidget(edNoChange, 1);
    btRenameFiles = Named(new QPushButton(tr("Rename files"), tsNames), "btRenameFiles",
                          tr("Rename files"));
    wordsRow->addWidget(btRenameFiles);
    boxColumn->addLayout(wordsRow);
    caseRow->addLayout(boxColumn, 1);

    // The reverse action, "Name -> ID3": the tags each file's name gives by a pattern of its own,
    // previewed in the grid while it is chosen and written by its button. Its switch stands beside
    // the tabs (the page has no room to spare); while it is on, its controls take the place of the
    // case buttons, the names' pattern box and the rename button, which do not apply.
    cbNameToTags = Named(new QCheckBox(tr("Name -> ID3"), PageControl1), "cbNameToTags", tr("Name -> ID3"));
    cbNameToTags->setToolTip(tr("Read the tags from the file names by the pattern beside"));
    cbNameToTags->setAccessibleDescription(cbNameToTags->toolTip());
    PageControl1->setCornerWidget(cbNameToTags, Qt::TopRightCorner);
    auto* reverseColumn = new QVBoxLayout;
    reverseColumn->setSpacing(2);
    cbTagsPattern = PatternBox(Named(new QComboBox(tsNames), "cbTagsPattern", tr("Pattern of the file names")), kHistoryCount);
    cbTagsPattern->setEditText(QString::fromLatin1(kDefaultNamePattern));
    reverseColumn->addWidget(cbTagsPattern);
    auto* reverseRow = new QHBoxLayout;
    cbUnderscores = Named(new QCheckBox(tr("_ as space"), tsNames), "cbUnderscores", tr("Read _ as a space"));
    reverseRow->addWidget(cbUnderscores);
    reverseRow->addStretch(1);
    btTagsFromNames = Named(new QPushButton(tr("Write tags"), tsNames), "btTagsFromNames",
                            tr("Write the tags read from the names"));
    reverseRow->addWidget(btTagsFromNames);
    reverseColumn->addLayout(reverseRow);
    reverseColumn->addStretch(1);
    for (QWidget* control : std::initializer_list<QWidget*>{cbTagsPattern, cbUnderscores, btTagsFromNames})
        control->setVisible(false);
    caseRow->addLayout(reverseColumn, 1);
    page->addLayout(caseRow);

    page->addStretch(1);
}

void TForm1::CreateMultiPage() {
    tsMulti = AddPage(PageControl1, "tsMulti", tr("Multi ID3 Editor"));
    auto* page = new QHBoxLayout(tsMulti);
    page->setContentsMargins(2, 0, 2, 0);
    page->setSpacing(3);

    // The multi-file editor: per field a check box captioned with the field's name (so a click
    // on the caption toggles it) and an edit; an edit is enabled exactly when its box is checked.
    // The year and the track share a row; the edits take the width the page gains.
    auto* multi = new QGridLayout;
    multi->setVerticalSpacing(1);
    multi->setHorizontalSpacing(4);
    struct MultiField {
        QCheckBox*& box;
        const char* boxName;
        const char* label;
        bool checked;
    };
    edTitle = LimitedEdit("edTitle", tr("Title"), 29, tsMulti);
    edArtist = LimitedEdit("edArtist", tr("Artist"), 29, tsMulti);
    edAlbum = LimitedEdit("edAlbum", tr("Album"), 29, tsMulti);
    edComment = LimitedEdit("edComment", tr("Comment"), 28, tsMulti);
    edYear = LimitedEdit("edYear", tr("Year"), 4, tsMulti);
    edTrack = LimitedEdit("edTrack", tr("Tr"), 0, tsMulti);
    edGenre = GenreBox("edGenre", tsMulti);
    const MultiField fields[] = {
        {cbTitle, "cbTitle", QT_TR_NOOP("Title"), false},       {cbArtist, "cbArtist", QT_TR_NOOP("Artist"), true},
        {cbAlbum, "cbAlbum", QT_TR_NOOP("Album"), true},        {cbComment, "cbComment", QT_TR_NOOP("Comment"), true},
        {cbYear, "cbYear", QT_TR_NOOP("Year"), true},           {cbTrack, "cbTrack", QT_TR_NOOP("Tr"), false},
        {cbGenre, "cbGenre", QT_TR_NOOP("Genre"), true},
    };
    QWidget* const edits[] = {edTitle, edArtist, edAlbum, edComment, edYear, edTrack, edGenre};
    for (size_t i = 0; i < std::size(fields); ++i) {
        const MultiField& f = fields[i];
        const QString label = tr(f.label);
        f.box = Named(new QCheckBox(label, tsMulti), f.boxName, tr("Write %1").arg(label));
        f.box->setChecked(f.checked);
        edits[i]->setEnabled(f.checked);
    }
    auto* yearRow = new QHBoxLayout;
    yearRow->setSpacing(4);
    yearRow->addWidget(edYear);
    yearRow->addWidget(cbTrack);
    yearRow->addWidget(edTrack);
    yearRow->addStretch(1);
    const std::pair<QCheckBox*, QWidget*> rows[] = {{cbTitle, edTitle},     {cbArtist, edArtist},
                                                    {cbAlbum, edAlbum},     {cbComment, edComment},
                                                    {cbYear, nullptr},      {cbGenre, edGenre}};
    for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
        multi->addWidget(rows[row].first, row, 0);
        if (rows[row].second) multi->addWidget(rows[row].second, row, 1);
        else multi->addLayout(yearRow, row, 1);
    }
    // Tab goes along the rows as they read: each box, then its edit.
    QWidget* const readingOrder[] = {cbTitle, edTitle, cbArtist, edArtist, cbAlbum, edAlbum, cbComment,
                                     edComment, cbYear, edYear, cbTrack, edTrack, cbGenre, edGenre};
    for (size_t i = 1; i < std::size(readingOrder); ++i) QWidget::setTabOrder(readingOrder[i - 1], readingOrder[i]);
    edYear->setFixedWidth(NumberEditWidth(edYear, 4));
    edTrack->setFixedWidth(NumberEditWidth(edTrack, 3));
    multi->setColumnStretch(1, 1);
    page->addLayout(multi, 1);

    auto* multiButtons = new QVBoxLayout;
    btWriteTags = Named(new QPushButton(tr("Save Tags"), tsMulti), "btWriteTags",
                        tr("Save Tags"));
    SpeedButton1 = SpeedButton("SpeedButton1", tr("Copy tag"), QString(), QStyle::SP_ArrowLeft, tsMulti);
    // What every tag write does to ID3v2 tags; the items follow V2WriteMode's order.
    cbV2Writes = Named(new QComboBox(tsMulti), "cbV2Writes", tr("ID3v2 tags"));
    cbV2Writes->addItems({tr("v1 + v2"), tr("v1 only"), tr("add v2")});
    // No wider than the buttons above it, so the page keeps its designed width; the list shows
    // the items whole.
    cbV2Writes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbV2Writes->setMinimumContentsLength(4);
    cbV2Writes->setMaximumWidth(btWriteTags->sizeHint().width());
    cbV2Writes->view()->setMinimumWidth(cbV2Writes->view()->sizeHintForColumn(0) + 8);
    cbV2Writes->setToolTip(tr("v1 + v2: a file's ID3v2 tag gets the written fields too\n"
                              "v1 only: only the ID3v1 tag is written\n"
                              "add v2: also a file without ID3v2 gets a new tag"));
    multiButtons->addWidget(btWriteTags);
    multiButtons->addWidget(SpeedButton1);
    multiButtons->addWidget(cbV2Writes);
    multiButtons->addStretch(1);
    page->addLayout(multiButtons);

    // The single-file editor.
    GroupBox3 = Named(new QGroupBox(tr("ID3"), tsMulti), "GroupBox3", tr("ID3"));
    auto* single = new QGridLayout(GroupBox3);
    single->setContentsMargins(2, 0, 2, 0);
    single->setVerticalSpacing(0);
    edTitleS = LimitedEdit("edTitleS", tr("Title"), 29, GroupBox3);
    edArtistS = LimitedEdit("edArtistS", tr("Artist"), 29, GroupBox3);
    edAlbumS = LimitedEdit("edAlbumS", tr("Album"), 29, GroupBox3);
    edCommentS = LimitedEdit("edCommentS", tr("Comment"), 28, GroupBox3);
    edYearS = LimitedEdit("edYearS", tr("Year"), 4, GroupBox3);
    edTrackS = LimitedEdit("edTrackS", tr("Tr"), 2, GroupBox3);
    edGenreS = GenreBox("edGenreS", GroupBox3);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(edTitleS), static_cast<QLineEdit*>(edArtistS),
                            static_cast<QLineEdit*>(edAlbumS), static_cast<QLineEdit*>(edCommentS)})
        edit->setToolTip(tr(kEditorHint));
    // A caption per edit, the year and the track sharing a row, the edits taking the width.
    auto* singleYearRow = new QHBoxLayout;
    singleYearRow->setSpacing(4);
    singleYearRow->addWidget(edYearS);
    singleYearRow->addWidget(FieldLabel(tr("Tr"), edTrackS, GroupBox3));
    singleYearRow->addWidget(edTrackS);
    singleYearRow->addStretch(1);
    const std::pair<QWidget*, const char*> singleFields[] = {
        {edTitleS, QT_TR_NOOP("Title")},     {edArtistS, QT_TR_NOOP("Artist")}, {edAlbumS, QT_TR_NOOP("Album")},
        {edCommentS, QT_TR_NOOP("Comment")}, {edYearS, QT_TR_NOOP("Year")},     {edGenreS, QT_TR_NOOP("Genre")},
    };
    for (int row = 0; row < static_cast<int>(std::size(singleFields)); ++row) {
        const auto& [edit, label] = singleFields[row];
        single->addWidget(FieldLabel(tr(label), edit, GroupBox3), row, 0);
        if (edit == edYearS) single->addLayout(singleYearRow, row, 1);
        else single->addWidget(edit, row, 1);
    }
    edYearS->setFixedWidth(NumberEditWidth(edYearS, 4));
    edTrackS->setFixedWidth(NumberEditWidth(edTrackS, 2));
    single->setColumnStretch(1, 1);
    auto* singleButtons = new QVBoxLayout;
    btSaveTag = Named(new QPushButton(tr("Save"), GroupBox3), "btSaveTag", tr("Save"));
    butCopyTG2 = SpeedButton("butCopyTG2", QString(), tr("Copy from ID3v2"), QStyle::SP_ArrowUp, GroupBox3);
    butDelTG2 =
        SpeedButton("butDelTG2", QString(), tr("Remove ID3v2 tag"), QStyle::SP_TrashIcon, GroupBox3);
    butCopyTG2->hide(); // shown while a file with an ID3v2 tag is shown
    butDelTG2->hide();
    singleButtons->addWidget(btSaveTag);
    singleButtons->addWidget(butCopyTG2);
    singleButtons->addWidget(butDelTG2);
    singleButtons->addStretch(1);
    single->addLayout(singleButtons, 0, 2, 6, 1);
    page->addWidget(GroupBox3, 1);
}

void TForm1::CreateInfoPage() {
    tsInfo = AddPage(PageControl1, "tsInfo", tr("Info"));
    QFont pageFont = tsInfo->font();
    pageFont.setItalic(true);
    tsInfo->setFont(pageFont);
    auto* page = new QVBoxLayout(tsInfo);
    page->setContentsMargins(16, 12, 16, 12);

    auto* titleRow = new QHBoxLayout;
    labInfoTitle = Named(new QLabel(QStringLiteral("Brindlex"), tsInfo), "labInfoTitle", QStringLiteral("Brindlex"));
    QFont titleFont = labInfoTitle->font();
    titleFont.setBold(true);
    titleFont.setItalic(true);
    titleFont.setPixelSize(19);
    labInfoTitle->setFont(titleFont);
    labInfoVer = Named(new QLabel(tsInfo), "labInfoVer", tr("Version"));
    titleRow->addWidget(labInfoTitle);
    titleRow->addWidget(labInfoVer, 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    page->addLayout(titleRow);

    QFont upright = tsInfo->font();
    upright.setItalic(false);
    auto infoLine = [&](const char* name, const QString& text) {
        auto* label = Named(new QLabel(text, tsInfo), name, text);
        label->setFont(upright);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        page->addWidget(label);
        return label;
    };
    // A line with an address shows it as a link the desktop's browser opens.
    auto linkLine = [&](const char* name, const QString& text, const char* address) {
        const QString url = QString::fromUtf8(address);
        QLabel* label = infoLine(name, text.arg(url));
        label->setText(text.toHtmlEscaped().arg(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped())));
        label->setTextFormat(Qt::RichText);
        label->setOpenExternalLinks(true);
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
        return label;
    };
    labInfoAuthor = infoLine("labInfoAuthor", tr("Written by the Brindlex developers"));
    labInfoContact = linkLine("labInfoContact", tr("Questions and bug reports: %1"), kBrindlexIssuesUrl);
    labInfoWeb = linkLine("labInfoWeb", tr("Source code and releases: %1"), kBrindlexSourceUrl);
    page->addStretch(1);
}

void TForm1::CreateButtonBar() {
    Panel2 = Named(new QFrame, "Panel2", tr("Selection"));
    Panel2->setFixedHeight(kButtonBarHeight);
    auto* bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(0, 0, 2, 0);
    bar->setSpacing(0);

    // The buttons stand in two rows at their designed places and sizes; a column grows when the
    // desktop's font needs more room for a caption.
    auto* buttons = new QWidget(Panel2);
    auto button = [&](auto* widget, const char* name, const QString& caption) {
        Named(widget, name, caption);
        widget->setParent(buttons);
        return widget;
    };
    butSelAll = button(new QPushButton(tr("Select All")), "butSelAll", tr("Select All"));
    butDeSelAll = button(new QPushButton(tr("Clear Selection")), "butDeSelAll",
                         tr("Clear Selection"));
    butInvSel = button(new QPushButton(tr("Invert Selection")), "butInvSel",
                       tr("Invert Selection"));
    butSelNoTag = button(new QPushButton(tr("Select without ID3v1")), "butSelNoTag",
                         tr("Select without ID3v1"));
    butShowOnlySel = button(new QPushButton(tr("Show Selected Only")), "butShowOnlySel",
                            tr("Show Selected Only"));
    butShowOnlySel->setCheckable(true);
    ShowDownStateClearly(butShowOnlySel);
    const QStyle* style = Panel2->style();
    butSelAll->setIcon(style->standardIcon(QStyle::SP_DialogYesButton));
    butDeSelAll->setIcon(style->standardIcon(QStyle::SP_DialogNoButton));
    butInvSel->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
    butSelNoTag->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    butRemAllTG2 =
        SpeedButton("butRemAllTG2", tr("Remove ID3v2 tags"),
                    tr("Removes ID3v2 tags, if file has no ID3v1 tag, data from ID3v2 is copied"),
                    QStyle::SP_TrashIcon, buttons);
    butRemAllTG2->setAccessibleName(tr("Remove ID3v2 tags"));
    struct Column {
        QAbstractButton* top;
        QAbstractButton* bottom;
        int width; // as designed
    };
    const Column columns[] = {{butSelAll, butDeSelAll, 137}, {butInvSel, butSelNoTag, 130},
                              {butShowOnlySel, butRemAllTG2, 123}};
    int left = 8;
    for (const Column& c : columns) {
        const int width = std::max({c.width, c.top->sizeHint().width(), c.bottom->sizeHint().width()});
        c.top->setGeometry(left, 3, width, 23);
        c.bottom->setGeometry(left, 28, width, 23);
        left += width + 4;
    }
    buttons->setFixedSize(left, kButtonBarHeight);
    bar->addWidget(buttons);

    panFileInfo = Named(new QFrame(Panel2), "panFileInfo", tr("File information"));
    panFileInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panFileInfo->setLineWidth(1);
    auto* info = new QVBoxLayout(panFileInfo);
    info->setContentsMargins(3, 1, 3, 1);
    info->setSpacing(0);
    labFileInfo = Named(new QLabel(panFileInfo), "labFileInfo", tr("File information"));
    labFileInfo->setWordWrap(true);
    labFileInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labtg2 = Named(new QLabel(tr("ID3v2 found"), panFileInfo), "labtg2", tr("ID3v2 found"));
    labtg2->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    labtg2->hide(); // shown for a file with an ID3v2 tag
    // A small face, so a wrapped information line fits the 54 px bar in a narrow window.
    QFont small = labFileInfo->font();
    small.setPixelSize(10);
    labFileInfo->setFont(small);
    labtg2->setFont(small);
    info->addWidget(labFileInfo, 1);
    info->addWidget(labtg2);
    bar->addWidget(panFileInfo, 1);
}

void TForm1::CreateFolderAndFileArea() {
    Splitter1 = Named(new QSplitter(Qt::Horizontal), "Splitter1", tr("Folder and file areas"));
    Splitter1->setHandleWidth(kSplitterWidth);
    Splitter1->setChildrenCollapsible(false);

    Panel1 = Named(new QFrame(Splitter1), "Panel1", tr("Folders"));
    auto* folders = new QVBoxLayout(Panel1);
    folders->setContentsMargins(0, 0, 0, 0);
    folders->setSpacing(0);
    cbCurrentDir = Named(new QComboBox(Panel1), "cbCurrentDir", tr("Folder history"));
    cbCurrentDir->setEditable(true);
    cbCurrentDir->setLineEdit(new PathEdit(cbCurrentDir));
    cbCurrentDir->setInsertPolicy(QComboBox::NoInsert); // the history is kept by the handlers
    cbCurrentDir->setCompleter(nullptr);
    cbCurrentDir->setMaxVisibleItems(kHistoryCount);
    folders->addWidget(cbCurrentDir);
    DirList = Named(new TFolderTree(Panel1), "DirList", tr("Folders"));
    folders->addWidget(DirList, 1);

    // Until a folder is chosen the panel says where to choose one.
    panFiles = Named(new QLabel(tr("Choose a folder in the tree on the left."), Splitter1), "panFiles", tr("Files"));
    panFiles->setAlignment(Qt::AlignCenter);
    panFiles->setWordWrap(true);
    emptyCaption_ = tr("No mp3 files.");
    panFiles->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* files = new QVBoxLayout(panFiles);
    files->setContentsMargins(0, 0, 0, 0);
    Grid = Named(new TStringGridEx(panFiles), "Grid", tr("Files"));
    Grid->setColCount(4); // the mark, the present name, the proposed name, the tag it comes from
    Grid->setRowCount(1);
    Grid->setDefaultRowHeight(kRowHeight);
    Grid->setGridLineWidth(0); // the grid draws its own silver lines
    Grid->setCheckColumn(0);
    WriteGridCaptions();
    Grid->hide(); // until a folder with files is read
    files->addWidget(Grid);

    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(panFiles);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kFolderAreaWidth, 597 - kFolderAreaWidth - kSplitterWidth});
}
