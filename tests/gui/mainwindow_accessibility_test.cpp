// The window as a screen reader reads and drives it through Qt's accessible interfaces: labels
// read as text, marks as check boxes whose Toggle runs the mark handler, "Show Selected Only"
// toggled without a click, and the single-file editor telling which file it shows.
#include "controls/StrGrdEx.h"
#include "core/version.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"
#include "mainwindow/typing_limit_edit.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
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
        // The text follows the label: no file, no line.
        w.selectFolder(TempDir().path());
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

        w.selectFolder(TempDir().path());
        QCOMPARE(Description(w->GroupBox3), QString());
        QCOMPARE(Description(w->edTitleS), w->edTitleS->toolTip());
    }
};

QTEST_MAIN(MainWindowAccessibilityTest)
#include "mainwindow_accessibility_test.moc"
