// The window as a screen reader reads and drives it through Qt's accessible interfaces: labels
// read as text, marks as check boxes whose Toggle runs the mark handler, "Show Selected Only"
// toggled without a click, and the single-file editor telling which file it shows.
#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "controls/fProgress.h"
#include "core/version.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"
#include "mainwindow/typing_limit_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

namespace {

QAccessibleInterface* Face(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    if (!face) qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return face;
}

QString Description(QObject* object) {
    return Face(object)->text(QAccessible::Description);
}

// The description in the window's language.
QString ShownFile(const char* name) {
    return TForm1::tr("Shown file: %1").arg(QLatin1String(name));
}

void Toggle(QAccessibleInterface* face) {
    QVERIFY(face->actionInterface());
    QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

} // namespace

class MainWindowAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // The information line, the pattern legend and the version keep their names and offer their
    // texts through the text interface.
    void labelsReadAsText() {
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        const struct {
            QLabel* label;
            QString name;
            QString text;
        } labels[] = {
            {w->labFileInfo, "File information", "MPEG 2.0, Layer III, Single-Channel, 32kbps, 22050Hz, Czas: 0:01"},
            {w->labBryk, "Pattern codes", "%1 - Artist\n%2 - Title\n%3 - Album\n%4 - Track"},
            {w->labInfoVer, "Version", QString::fromLatin1(brindlex::kBrindlexVersion)},
        };
        for (const auto& l : labels) {
            QAccessibleInterface* face = Face(l.label);
            QCOMPARE(face->role(), QAccessible::StaticText);
            QCOMPARE(face->text(QAccessible::Name), l.name);
            QAccessibleTextInterface* text = face->textInterface();
            QVERIFY(text);
            QCOMPARE(text->characterCount(), int(l.text.size()));
            QCOMPARE(text->text(0, text->characterCount()), l.text);
            QCOMPARE(text->text(0, -1), l.text);
            QCOMPARE(text->text(3, 7), l.text.mid(3, 4));
            QCOMPARE(text->selectionCount(), 0);
        }
        // The text follows the label: no file, no line. (The empty folder must outlive the
        // selection: a folder gone is left for its parent, whatever that holds.)
        const TempDir empty;
        w.selectFolder(empty.path());
        QCOMPARE(Face(w->labFileInfo)->textInterface()->characterCount(), 0);

        // A caption still names the edit it belongs to.
        QLabel* caption = nullptr;
        for (QLabel* label : w->GroupBox3->findChildren<QLabel*>())
            if (label->buddy() == w->edTitleS) caption = label;
        QVERIFY(caption);
        const auto related = Face(caption)->relations(QAccessible::Labelled);
        QVERIFY(std::any_of(related.begin(), related.end(),
                            [&](const auto& r) { return r.first == Face(w->edTitleS); }));
    }

    // What a screen reader found unnamed or misleading: the genre boxes are named "Genre" with
    // their genre as value and text; the hidden blank page's tab has a name; the file area says
    // nothing while the grid covers it; the folder tree's column is named; the progress window
    // is a dialog named by its command.
    void controlsAreNamedForWhatTheyAre() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("Song", "Band", "", "", "", 0, 17));
        WindowUnderTest w;
        w.selectFolder(music.path());
        for (QComboBox* box : {w->edGenreS, w->edGenre}) {
            box->setEnabled(true);
            box->setCurrentIndex(box->findText(QStringLiteral("Rock")));
            QAccessibleInterface* face = Face(box);
            QCOMPARE(face->role(), QAccessible::ComboBox);
            QCOMPARE(face->text(QAccessible::Name), TForm1::tr("Genre"));
            QCOMPARE(face->text(QAccessible::Value), QStringLiteral("Rock"));
            QVERIFY(face->textInterface());
            QCOMPARE(face->textInterface()->text(0, -1), QStringLiteral("Rock"));
            QCOMPARE(face->childCount(), 1); // the list that drops down
            QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        }

        QAccessibleInterface* tabs = Face(w->PageControl1->tabBar());
        QStringList tabNames;
        for (int i = 0; i < tabs->childCount(); ++i)
            if (tabs->child(i)->role() == QAccessible::PageTab) tabNames << tabs->child(i)->text(QAccessible::Name);
        QCOMPARE(tabNames, (QStringList{"ID3 -> Name", "Multi ID3 Editor", "Info", TForm1::tr("No page")}));

        QVERIFY(w->Grid->isVisible());
        QCOMPARE(Face(w->panFiles)->textInterface()->characterCount(), 0);
        QCOMPARE(Face(w->DirList)->tableInterface()->columnDescription(0), TFolderTree::tr("Folders"));

        TfrmProgress progress(&w.form());
        progress.setWindowTitle(QStringLiteral("Saving tags."));
        QCOMPARE(Face(&progress)->role(), QAccessible::Dialog);
        QCOMPARE(Face(&progress)->text(QAccessible::Name), QStringLiteral("Saving tags."));
    }

    // Tab and Shift+Tab go through named, visible controls only: no stop that a screen reader
    // cannot name, also none behind the tabs. The button a command hides hands its focus on.
    void tabStopsAreVisibleAndNamed() {
        TempDir music;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "Song"}});
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form()));
        for (int page = 0; page < 3; ++page) {
            w->PageControl1->setCurrentIndex(page);
            w->PageControl1->tabBar()->setFocus();
            QTRY_VERIFY(w->PageControl1->tabBar()->hasFocus());
            QStringList stops;
            for (int step = 0; step < 80; ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* now = QApplication::focusWidget();
                if (now == w->PageControl1->tabBar()) break;
                QVERIFY2(now && now->isVisible(), qPrintable(stops.join(',')));
                const QString name = Face(now)->text(QAccessible::Name);
                QVERIFY2(!name.isEmpty(), qPrintable(now->metaObject()->className() + (" " + now->objectName())));
                stops << name;
            }
            QVERIFY2(!stops.isEmpty(), "Tab went nowhere");
        }

        w->PageControl1->setCurrentIndex(1); // "Multi ID3 Editor"
        w->butDelTG2->setFocus();
        QTRY_VERIFY(w->butDelTG2->hasFocus());
        QTest::keyClick(w->butDelTG2, Qt::Key_Space);
        QVERIFY(w.waitForCommand());
        QVERIFY(w->butDelTG2->isHidden());
        QCOMPARE(w.form().focusWidget(), static_cast<QWidget*>(w->btSaveTag));
    }

    // A mark's check box is named by its file; its Toggle runs the mark handler, which also hides
    // an unmarked row while only marked rows are shown.
    void markCheckBoxRunsTheMarkHandler() {
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        WriteMp3(music.file("b.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        QAccessibleTableInterface* table = Face(w->Grid)->tableInterface();
        QVERIFY(table);
        QAccessibleInterface* mark = table->cellAt(1, 0);
        QCOMPARE(mark->role(), QAccessible::CheckBox);
        QCOMPARE(mark->text(QAccessible::Name), QStringLiteral("b.mp3"));
        QVERIFY(mark->state().checkable && mark->state().checked);
        Toggle(mark);
        QCOMPARE(w.marks(), (QStringList{"x", ""}));
        QVERIFY(!mark->state().checked);
        Toggle(mark);
        QCOMPARE(w.marks(), (QStringList{"x", "x"}));

        Toggle(Face(w->butShowOnlySel));
        QVERIFY(w->butShowOnlySel->isChecked());
        QVERIFY(w.access().ShowSelectedOnly());
        Toggle(mark);
        QCOMPARE(w.shownRows(), QList<int>{1});
        QVERIFY(mark->state().invisible);
        Toggle(Face(w->butShowOnlySel));
        QVERIFY(!w.access().ShowSelectedOnly());
        QCOMPARE(w.shownRows(), (QList<int>{1, 2}));
    }

    // The editor's group and fields are described by the file they show: after Enter saved and
    // moved on, the field keeping the focus tells the next file. With no file, the fields' hints
    // are their descriptions again.
    void editorTellsTheShownFile() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("First", "", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("Second", "", ""));
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form()));
        QCOMPARE(Description(w->GroupBox3), ShownFile("a.mp3"));
        QCOMPARE(Description(w->edTitleS), ShownFile("a.mp3"));
        w->edTitleS->setFocus();
        QTRY_VERIFY(w->edTitleS->hasFocus());
        QTest::keyClick(w->edTitleS, Qt::Key_Return);
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Second"));
        for (QObject* widget : std::initializer_list<QObject*>{w->GroupBox3, w->edTitleS, w->edArtistS, w->edGenreS})
            QCOMPARE(Description(widget), ShownFile("b.mp3"));

        const TempDir empty;
        w.selectFolder(empty.path());
        QCOMPARE(Description(w->GroupBox3), QString());
        QCOMPARE(Description(w->edTitleS), w->edTitleS->toolTip());
    }
};

QTEST_MAIN(MainWindowAccessibilityTest)
#include "mainwindow_accessibility_test.moc"
