// The window's controls: every one is placed with its name, caption, limits and start state,
// and can be found by a screen reader; edit limits hold for typing only.
#include "controls/StrGrdEx.h"
#include "core/tags/genres.h"
#include "gui/support/mainwindow_support.h"
#include "mainwindow/typing_limit_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace brindlex;

namespace {

// Returns the name a screen reader would speak for the object. When Qt has no accessible interface
// for it, the result is an empty string, so such an object counts as unnamed in the checks below.
QString AccessibleName(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Looks up a child of the form by its object name. findChild yields null when no child has that
// name or when the child is not a W.
template <class W>
W* Find(TForm1& form, const char* name) {
    return form.findChild<W*>(QString::fromLatin1(name));
}

// Headers and corner buttons of a view, the edit and the pop-up list of a combo box.
bool IsPartOfAControl(const QWidget* widget) {
    // The walk starts at the parent, not at the widget itself. A view or combo box is therefore
    // still treated as a control, while the widgets inside it are skipped. The walk stops at the
    // top-level widget, whose parent is null.
    for (const QObject* up = widget->parent(); up; up = up->parent())
        if (qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QComboBox*>(up)) return true;
    return false;
}

} // namespace

class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Asserts the fixed sizes and page captions the window keeps at its start size.
    void framePartsKeepTheirSizes() {
        WindowUnderTest w;
        QCOMPARE(w->PageControl1->height(), 193);
        QCOMPARE(w->Panel2->height(), 54);
        QCOMPARE(w->Splitter1->handleWidth(), 5);
        QCOMPARE(w->Panel1->width(), 193);
        QCOMPARE(w->PageControl1->count() - 1, 3); // and the hidden blank page
        QCOMPARE(w->PageControl1->tabText(0), QStringLiteral("ID3 -> Name"));
        QCOMPARE(w->PageControl1->tabText(1), QStringLiteral("Multi ID3 Editor"));
        QCOMPARE(w->PageControl1->tabText(2), QStringLiteral("Info"));
        // Dragging the splitter keeps the grid's columns fitted to it.
        w->Splitter1->setSizes({300, 297});
        // Emitting splitterMoved runs the same handler a drag of the handle would, and the column
        // refit hangs on that handler.
        emit w->Splitter1->splitterMoved(300, 1);
        // Column 1 gets the width left after columns 0 and 3, divided by 2.1. For example, with a
        // grid 300 wide and outer columns of 20 and 70, (300 − 20 − 70) / 2.1 = 100.
        QCOMPARE(w->Grid->ColWidths(1), qRound((w->Grid->width() - w->Grid->ColWidths(0) - w->Grid->ColWidths(3)) / 2.1));
    }

    // The folder area keeps its share of the start width as the window grows (193 of 597 pixels:
    // 331 of 1024), so deeper folders stay readable, until the user drags the splitter.
    void folderAreaFollowsTheWindowWidth() {
        WindowUnderTest w;
        QCOMPARE(w->Panel1->width(), 193);
        w.form().resize(1024, 768);
        // 193/597 of 1024 is 331.04, which rounds to 331. QTRY_COMPARE keeps polling until the
        // layout has followed the resize or its timeout passes.
        QTRY_COMPARE(w->Panel1->width(), 331);
        w.form().resize(800, 600);
        // 800 × 193 / 597 = 258.6, rounded to 259.
        QTRY_COMPARE(w->Panel1->width(), 259);
        w.form().resize(597, 534);
        // Back at the start size, the same share gives 193 again.
        QTRY_COMPARE(w->Panel1->width(), 193);

        // From here the splitter sizes the user set take over from the share.
        w->Splitter1->setSizes({250, 342});
        emit w->Splitter1->splitterMoved(250, 1);
        w.form().resize(1024, 768);
        // Waiting for the form width first makes sure the resize has been handled before the panel
        // is measured. The panel then keeps the dragged 250.
        QTRY_COMPARE(w.form().width(), 1024);
        QCOMPARE(w->Panel1->width(), 250);
    }

    // At the start size both editors of the multi-file page are whole: the page needs no
    // scrolling and the single-file group is not cut off.
    void multiPageFitsTheStartSize() {
        WindowUnderTest w;
        QCOMPARE(w.form().size(), QSize(597, 534));
        // Page 1 is the "Multi ID3 Editor" tab.
        w->PageControl1->setCurrentWidget(w->PageControl1->widget(1));
        auto* scroll = w.form().findChild<QScrollArea*>(QStringLiteral("tsMultiScroll"));
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        // The group's rectangle is mapped into viewport coordinates so it can be compared with the
        // viewport's own rect.
        const QRect group(w->GroupBox3->mapTo(scroll->viewport(), QPoint(0, 0)), w->GroupBox3->size());
        QVERIFY(scroll->viewport()->rect().contains(group));
        // A widget whose visible region is smaller than its size is partly clipped by a parent or
        // a sibling.
        for (QWidget* field : {static_cast<QWidget*>(w->edTitleS), static_cast<QWidget*>(w->edGenreS),
                               static_cast<QWidget*>(w->btSaveTag)})
            QVERIFY2(field->visibleRegion().boundingRect().size() == field->size(), field->objectName().toLatin1());
    }

    void everyControlIsPlacedWithItsCaption_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const char* const rows[][2] = {
            {"butSelAll", "Select All"},          {"butDeSelAll", "Clear Selection"},
            {"butInvSel", "Invert Selection"},    {"butSelNoTag", "Select without ID3v1"},
            {"butShowOnlySel", "Show Selected Only"}, {"butRemAllTG2", "Remove ID3v2 tags"},
            {"btRenameFiles", "Rename files"},    {"btWriteTags", "Save Tags"},
            {"SpeedButton1", "Copy tag"},         {"btSaveTag", "Save"},
            {"RadioButton1", "Artist"},           {"RadioButton2", "ARTIST"},
            {"RadioButton3", "artist"},           {"RadioButton4", "Art art"},
            {"RadioButton5", "nc"},               {"RadioButton9", "Tit tit"},
            {"RadioButton14", "Alb alb"},         {"rgNamesItem7", "Other"},
        };
        // row[0] serves both as the row tag and as the object name looked up, so a failure reports
        // which button it was.
        for (const auto& row : rows) QTest::newRow(row[0]) << row[0] << row[1];
    }
    void everyControlIsPlacedWithItsCaption() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        WindowUnderTest w;
        // QAbstractButton covers push, tool and radio buttons alike, so one lookup serves every
        // row.
        auto* button = w.form().findChild<QAbstractButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        // Besides showing the caption, each button also exposes a non-empty accessible name.
        QVERIFY(!AccessibleName(button).isEmpty());
    }

    void startStates() {
        WindowUnderTest w;
        QCOMPARE(w->rgNames->title(), QStringLiteral("Name format"));
        // Of the eight name-format choices, the first is checked at start.
        QVERIFY(w->rgNamesItems->button(0)->isChecked());
        QCOMPARE(w->rgNamesItems->buttons().size(), 8);
        // CaseButtons is read as rows of five. Indices 0, 5 and 10 are therefore the first button
        // of each of the three rows, and each of those starts checked.
        for (int row = 0; row < 3; ++row) QVERIFY(w->CaseButtons[row * 5]->isChecked());
        // Index 14, the last of the third row, carries the dynamic property "Tag" with the value
        // 35.
        QCOMPARE(w->CaseButtons[14]->property("Tag").toInt(), 35);
        QCOMPARE(w->GroupBox3->title(), QStringLiteral("ID3"));
        // The multi-file editor: an edit is enabled exactly when its box is checked.
        const std::pair<QCheckBox*, QWidget*> fields[] = {
            {w->cbTitle, w->edTitle},   {w->cbArtist, w->edArtist}, {w->cbAlbum, w->edAlbum},
            {w->cbComment, w->edComment}, {w->cbYear, w->edYear},   {w->cbGenre, w->edGenre},
            {w->cbTrack, w->edTrack}};
        // This holds for checked and unchecked boxes alike. With the states checked next, edArtist
        // starts enabled while edTitle and edTrack start disabled.
        for (const auto& [box, edit] : fields) QCOMPARE(edit->isEnabled(), box->isChecked());
        QVERIFY(!w->cbTitle->isChecked() && !w->cbTrack->isChecked() && w->cbArtist->isChecked());
        // The three ID3v2 controls start hidden, yet their tooltips are already set.
        QVERIFY(w->butCopyTG2->isHidden() && w->butDelTG2->isHidden() && w->labtg2->isHidden());
        QCOMPARE(w->butCopyTG2->toolTip(), QStringLiteral("Copy from ID3v2"));
        QCOMPARE(w->butDelTG2->toolTip(), QStringLiteral("Remove ID3v2 tag"));
        QCOMPARE(w->butRemAllTG2->toolTip(),
                 QStringLiteral("Removes ID3v2 tags, if file has no ID3v1 tag, data from ID3v2 is copied"));
        QCOMPARE(w->edTitleS->toolTip(),
                 QStringLiteral("CTRL + B paste filename here\nCTRL + 1..4 change letter case"));
        // The comment field shares the title field's tooltip exactly.
        QCOMPARE(w->edCommentS->toolTip(), w->edTitleS->toolTip());
        QVERIFY(w->butShowOnlySel->isCheckable() && !w->butShowOnlySel->isChecked());
        QCOMPARE(w->labBryk->text(), QStringLiteral("%1 - Artist\n%2 - Title\n%3 - Album\n%4 - Track"));
        QCOMPARE(w->labtg2->text(), QStringLiteral("ID3v2 found"));
        QCOMPARE(w->labInfoTitle->text(), QStringLiteral("Brindlex"));
        // QFont::pixelSize returns -1 when a size was set in points, so this also proves the size
        // is set in pixels.
        QCOMPARE(w->labInfoTitle->font().pixelSize(), 19);
        QVERIFY(w->labInfoTitle->font().bold() && w->labInfoTitle->font().italic());

        // The genre boxes: the 148 names in sorted order, nothing chosen.
        for (QComboBox* box : {w->edGenre, w->edGenreS}) {
            // Both boxes hold the same list, and item 0 of each must be the first entry of
            // SortedGenreNames.
            QCOMPARE(box->count(), kGenreCount);
            QCOMPARE(box->itemText(0).toStdString(), SortedGenreNames().front());
            // Index -1 leaves the box showing no genre until one is chosen.
            QCOMPARE(box->currentIndex(), -1);
        }
    }

    void typingLimits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");
        // The title, artist and album edits of both editors share the limit of 29.
        for (const char* name : {"edTitle", "edArtist", "edAlbum", "edTitleS", "edArtistS", "edAlbumS"})
            QTest::newRow(name) << name << 29;
        QTest::newRow("edComment") << "edComment" << 28;
        QTest::newRow("edCommentS") << "edCommentS" << 28;
        QTest::newRow("edYear") << "edYear" << 4;
        QTest::newRow("edYearS") << "edYearS" << 4;
        QTest::newRow("edTrackS") << "edTrackS" << 2;
        // edTrack alone has a typing limit of 0, unlike the 2 of edTrackS.
        QTest::newRow("edTrack") << "edTrack" << 0;
    }
    void typingLimits() {
        QFETCH(QString, name);
        QFETCH(int, limit);
        WindowUnderTest w;
        auto* edit = w.form().findChild<TypingLimitEdit*>(name);
        QVERIFY(edit);
        // typingLimit is the edit's own bound and is separate from QLineEdit::maxLength.
        QCOMPARE(edit->typingLimit(), limit);
        // 32767 is QLineEdit's default maximum, so maxLength is left as it is.
        QCOMPARE(edit->maxLength(), 32767); // QLineEdit's own limit would cut setText too
    }

    // The limit holds for typing and pasting; text that arrives otherwise is never cut.
    void typingLimitAppliesToTheUserOnly() {
        TypingLimitEdit edit;
        edit.setTypingLimit(5);
        edit.show();
        // Seven keys against a limit of five: the last two, "f" and "g", are dropped.
        QTest::keyClicks(&edit, QStringLiteral("abcdefg"));
        QCOMPARE(edit.text(), QStringLiteral("abcde"));

        edit.setText(QStringLiteral("0123456789")); // a tag read from a file
        QCOMPARE(edit.text(), QStringLiteral("0123456789"));
        QTest::keyClick(&edit, Qt::Key_X); // cannot grow by typing
        QCOMPARE(edit.text(), QStringLiteral("0123456789"));
        QTest::keyClick(&edit, Qt::Key_Backspace); // but can be shortened
        QCOMPARE(edit.text(), QStringLiteral("012345678"));

        edit.setText(QStringLiteral("ab"));
        edit.setCursorPosition(1);
        QApplication::clipboard()->setText(QStringLiteral("XYZW"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier); // a paste is cut to what still fits
        // "ab" leaves room for 5 − 2 = 3 more characters. "XYZ" therefore goes in at the cursor
        // after "a", and "W" is dropped.
        QCOMPARE(edit.text(), QStringLiteral("aXYZb"));
    }

    // Every control carries a name a screen reader speaks: its caption or its label's text.
    void everyControlHasAnAccessibleName() {
        WindowUnderTest w;
        QStringList unnamed;
        // findChildren searches the whole tree, so widgets nested in pages, groups and scroll
        // areas are included.
        for (QWidget* widget : w.form().findChildren<QWidget*>()) {
            // Only buttons, line edits, combo boxes and item views count as controls here. Labels
            // and frames are not asked for a name.
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                                 qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget);
            // Qt's own internal widgets carry names starting with "qt_" and are left out.
            if (!control || widget->objectName().startsWith(QLatin1String("qt_"))) continue;
            if (IsPartOfAControl(widget)) continue;
            if (AccessibleName(widget).isEmpty())
                unnamed << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        // An edit takes its name from its label's text, with the colon kept, as edNoChange shows.
        QCOMPARE(AccessibleName(w->edNoChange), QStringLiteral("Don't change this words:"));
        QCOMPARE(AccessibleName(w->edTitleS), QStringLiteral("Title"));
        QCOMPARE(AccessibleName(w->edGenreS), QStringLiteral("Genre"));
    }

    // The grid's columns are named by their headers; its marks read as checked or unchecked.
    void gridReadsAsATableOfCheckedCells() {
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        WriteMp3(music.file("b.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        // Mark 2 lands on b.mp3. The accessible table reports it as row 1, because that table
        // counts the two data rows from 0.
        w.setMarks({2});
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(w->Grid);
        QVERIFY(grid && grid->tableInterface());
        QAccessibleTableInterface* table = grid->tableInterface();
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnDescription(0), QStringLiteral("Sel"));
        QCOMPARE(table->columnDescription(1), QStringLiteral("Stara nazwa"));
        QCOMPARE(table->columnDescription(2), QStringLiteral("Nowa nazwa"));
        QCOMPARE(table->columnDescription(3), QStringLiteral("Tag"));
        QAccessibleInterface* first = table->cellAt(0, 0);
        QAccessibleInterface* second = table->cellAt(1, 0);
        QVERIFY(first && second);
        // Both cells are checkable, and only the marked one reads as checked.
        QVERIFY(first->state().checkable && !first->state().checked);
        QVERIFY(second->state().checkable && second->state().checked);
        // Column 1 holds the file's current name.
        QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("b.mp3"));
    }
};

// QTEST_MAIN creates the application the widgets need and runs every private slot as a test. Each
// _data slot feeds the slot of the same name one row at a time.
QTEST_MAIN(MainWindowLayoutTest)
#include "mainwindow_layout_test.moc"
