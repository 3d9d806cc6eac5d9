// The name format controls: every pattern choice and case button recomputes the proposed names
// of the marked rows only; the pattern box and its history.
#include "controls/StrGrdEx.h"
#include "gui/support/mainwindow_support.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace brindlex;

namespace {

// Row 1: a file whose names show every rule; row 2: a file the tests leave unmarked.
struct TwoFiles {
    TempDir music;
    TwoFiles() {
        WriteMp3(music.file("a.mp3"), MakeTrailer("a SONG", "the BAND", "an ALBUM", "", "", 3));
        WriteMp3(music.file("b.mp3"), MakeTrailer("y", "x", "zed", "", "", 12));
    }
};

// The page with the controls, wide enough that none of them scrolls out of reach.
void ShowNamesPage(WindowUnderTest& w) {
    w.form().resize(1100, 600);
    w->PageControl1->setCurrentIndex(0);
    QCoreApplication::processEvents();
}

// A click on a radio button's indicator (a wide button does not take clicks right of its text).
void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void ConfirmPattern(QComboBox* box, const QString& text) {
    box->lineEdit()->clear();
    QTest::keyClicks(box, text); // the box has the focus and hands keys to its edit
    QTest::keyClick(box, Qt::Key_Return);
}

// Counts the recomputes of the proposed names: each sets the whole "Nowa nazwa" column at once.
class FillCounter : public QObject {
public:
    explicit FillCounter(const TStringGridEx* grid) {
        const QAbstractItemModel* model = grid->model();
        connect(model, &QAbstractItemModel::dataChanged, this, [this, model](const QModelIndex& from, const QModelIndex& to) {
            if (from.column() == 2 && to.column() == 2 && from.row() == 0 && to.row() == model->rowCount() - 1) ++fills;
        });
    }
    int fills = 0;
};

void Toggle(QAbstractButton* button) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    QVERIFY(face && face->actionInterface());
    QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

} // namespace

class MainWindowNameFormatTest : public QObject {
    Q_OBJECT

private slots:
    void patternChoiceRecomputesMarkedRowsOnly_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("name");
        QTest::newRow("Artist - Title") << 0 << "The Band - A Song.mp3";
        QTest::newRow("Title") << 1 << "A Song.mp3";
        QTest::newRow("Title - Artist") << 2 << "A Song - The Band.mp3";
        QTest::newRow("Artist - Album - Title") << 3 << "The Band - An Album - A Song.mp3";
        QTest::newRow("Artist - Tr. - Title") << 4 << "The Band - 03 - A Song.mp3";
        QTest::newRow("Tr. Title") << 5 << "03. A Song.mp3";
        QTest::newRow("Tr. Artist - Title") << 6 << "03. The Band - A Song.mp3";
    }
    void patternChoiceRecomputesMarkedRowsOnly() {
        QFETCH(int, item);
        QFETCH(QString, name);
        TwoFiles files;
        WindowUnderTest w;
        ShowNamesPage(w);
        w.selectFolder(files.music.path());
        w.setMarks({1});
        if (item == 0) Click(w->rgNamesItems->button(1)); // move away first
        Click(w->rgNamesItems->button(item));
        QCOMPARE(w.column(2), (QStringList{name, "X - Y.mp3"}));
        QVERIFY(!w->cbNameFormat->isEnabled());
    }

    void otherTakesThePatternBoxText() {
        TwoFiles files;
        WindowUnderTest w;
        ShowNamesPage(w);
        w.selectFolder(files.music.path());
        Click(w->rgNamesItems->button(1));
        Click(w->rgNamesItems->button(7)); // the box is empty
        QVERIFY(w->cbNameFormat->isEnabled());
        QCOMPARE(w.access().NamePattern(), std::string("%2"));
        QCOMPARE(w.column(2), (QStringList{"A Song.mp3", "Y.mp3"}));

        w->cbNameFormat->setEditText(QStringLiteral("%3 (%4)"));
        Click(w->rgNamesItems->button(7));
        QCOMPARE(w.column(2), (QStringList{"An Album (03).mp3", "Zed (12).mp3"}));
        Click(w->rgNamesItems->button(0));
        QVERIFY(!w->cbNameFormat->isEnabled());
    }

    // A state set by a program or an accessibility tool's Toggle recomputes the names
    // as a click does, once per change; a click on the checked item applies it once more.
    void everyStateChangeRecomputesOnce() {
        TwoFiles files;
        WindowUnderTest w;
        ShowNamesPage(w);
        w.selectFolder(files.music.path());
        w.setMarks({1});
        FillCounter counter(w->Grid);

        w->rgNamesItems->button(1)->setChecked(true);
        QCOMPARE(w.access().NamePattern(), std::string("%2"));
        QCOMPARE(w.column(2)[0], QStringLiteral("A Song.mp3"));
        QCOMPARE(counter.fills, 1);
        Toggle(w->rgNamesItems->button(2));
        QCOMPARE(w.column(2)[0], QStringLiteral("A Song - The Band.mp3"));
        QCOMPARE(counter.fills, 2);
        w->rgNamesItems->button(2)->setChecked(true); // no change
        QCOMPARE(counter.fills, 2);
        Click(w->rgNamesItems->button(3));
        QCOMPARE(w.column(2)[0], QStringLiteral("The Band - An Album - A Song.mp3"));
        QCOMPARE(counter.fills, 3);
        Click(w->rgNamesItems->button(3));
        QCOMPARE(counter.fills, 4);
        w->rgNamesItems->button(1)->toggle();
        QCOMPARE(w.column(2)[0], QStringLiteral("A Song.mp3"));
        QCOMPARE(counter.fills, 5);

        w->CaseButtons[1]->setChecked(true); // ARTIST
        QCOMPARE(static_cast<int>(w.access().CaseModes().Artist), static_cast<int>(CaseMode::AllUpper));
        QCOMPARE(counter.fills, 6);
        Toggle(w->CaseButtons[7]); // title
        QCOMPARE(w.column(2)[0], QStringLiteral("a song.mp3"));
        QCOMPARE(counter.fills, 7);
        Click(w->CaseButtons[5]); // Title
        QCOMPARE(w.column(2)[0], QStringLiteral("A Song.mp3"));
        QCOMPARE(counter.fills, 8);
        QCOMPARE(w.column(2)[1], QStringLiteral("X - Y.mp3")); // the unmarked row kept its name
    }

    // "Show Selected Only" filters whenever its state changes.
    void showSelectedOnlyFollowsItsState() {
        TwoFiles files;
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        w.setMarks({2});
        Toggle(w->butShowOnlySel);
        QVERIFY(w.access().ShowSelectedOnly());
        QCOMPARE(w.shownRows(), QList<int>{2});
        w->butShowOnlySel->setChecked(false);
        QVERIFY(!w.access().ShowSelectedOnly());
        QCOMPARE(w.shownRows(), (QList<int>{1, 2}));
        w->butShowOnlySel->toggle();
        QCOMPARE(w.shownRows(), QList<int>{2});
    }

    void caseButtonSetsItsFieldsMode_data() {
        QTest::addColumn<int>("button"); // 1..15
        QTest::addColumn<QString>("name");
        QTest::newRow("Artist") << 1 << "The Band - An Album - A Song.mp3";
        QTest::newRow("ARTIST") << 2 << "THE BAND - An Album - A Song.mp3";
        QTest::newRow("artist") << 3 << "the band - An Album - A Song.mp3";
        QTest::newRow("Art art") << 4 << "The band - An Album - A Song.mp3";
        QTest::newRow("artist nc") << 5 << "the BAND - An Album - A Song.mp3";
        QTest::newRow("Title") << 6 << "The Band - An Album - A Song.mp3";
        QTest::newRow("TITLE") << 7 << "The Band - An Album - A SONG.mp3";
        QTest::newRow("title") << 8 << "The Band - An Album - a song.mp3";
        QTest::newRow("Tit tit") << 9 << "The Band - An Album - A song.mp3";
        QTest::newRow("title nc") << 10 << "The Band - An Album - a SONG.mp3";
        QTest::newRow("Album") << 11 << "The Band - An Album - A Song.mp3";
        QTest::newRow("ALBUM") << 12 << "The Band - AN ALBUM - A Song.mp3";
        QTest::newRow("album") << 13 << "The Band - an album - A Song.mp3";
        QTest::newRow("Alb alb") << 14 << "The Band - An album - A Song.mp3";
        QTest::newRow("album nc") << 15 << "The Band - an ALBUM - A Song.mp3";
    }
    void caseButtonSetsItsFieldsMode() {
        QFETCH(int, button);
        QFETCH(QString, name);
        TwoFiles files;
        WindowUnderTest w;
        ShowNamesPage(w);
        w.selectFolder(files.music.path());
        Click(w->rgNamesItems->button(3)); // %1 - %3 - %2
        w.setMarks({1});
        QRadioButton* radio = w->CaseButtons[button - 1];
        QCOMPARE(radio->objectName(), QStringLiteral("RadioButton%1").arg(button));
        if (button % 5 == 1) Click(w->CaseButtons[button]); // move away first
        Click(radio);
        QVERIFY(radio->isChecked());
        QCOMPARE(w.column(2), (QStringList{name, "X - Zed - Y.mp3"}));
    }

    // Each row of case buttons is a choice of its own.
    void caseRowsAreIndependentChoices() {
        WindowUnderTest w;
        ShowNamesPage(w);
        Click(w->CaseButtons[1]);  // ARTIST
        Click(w->CaseButtons[7]);  // title
        Click(w->CaseButtons[14]); // album nc
        QVERIFY(w->CaseButtons[1]->isChecked() && w->CaseButtons[7]->isChecked() && w->CaseButtons[14]->isChecked());
        QVERIFY(!w->CaseButtons[0]->isChecked() && !w->CaseButtons[5]->isChecked() && !w->CaseButtons[10]->isChecked());
        QCOMPARE(static_cast<int>(w.access().CaseModes().Artist), static_cast<int>(CaseMode::AllUpper));
        QCOMPARE(static_cast<int>(w.access().CaseModes().Title), static_cast<int>(CaseMode::AllLower));
        QCOMPARE(static_cast<int>(w.access().CaseModes().Album), static_cast<int>(CaseMode::Unchanged));
    }

    void enterAdoptsThePatternAndKeepsTenInTheHistory() {
        TwoFiles files;
        WindowUnderTest w;
        ShowNamesPage(w);
        w.selectFolder(files.music.path());
        Click(w->rgNamesItems->button(7));
        ConfirmPattern(w->cbNameFormat, QStringLiteral("%2 [%1]"));
        QCOMPARE(w.column(2), (QStringList{"A Song [The Band].mp3", "Y [X].mp3"}));
        QCOMPARE(Items(w->cbNameFormat), QStringList{"%2 [%1]"});

        for (int i = 1; i <= 10; ++i) ConfirmPattern(w->cbNameFormat, QStringLiteral("%2 no") + QString::number(i));
        QCOMPARE(w->cbNameFormat->count(), 10);
        QCOMPARE(w->cbNameFormat->itemText(0), QStringLiteral("%2 no1")); // the oldest went
        QCOMPARE(w->cbNameFormat->itemText(9), QStringLiteral("%2 no10"));

        // An entry already there (in any letter case) does not move and is not added again.
        ConfirmPattern(w->cbNameFormat, QStringLiteral("%2 NO3"));
        QCOMPARE(w->cbNameFormat->count(), 10);
        QCOMPARE(w->cbNameFormat->itemText(2), QStringLiteral("%2 no3"));
        QCOMPARE(w.column(2), (QStringList{"A Song NO3.mp3", "Y NO3.mp3"}));

        // Enter with an empty box does nothing.
        ConfirmPattern(w->cbNameFormat, QString());
        QCOMPARE(w.access().NamePattern(), std::string("%2 NO3"));
    }

    // Typing a text that matches a history entry except for letter case adopts the typed text.
    void typingAHistoryEntryAppliesIt() {
        TwoFiles files;
        WindowUnderTest w("[Settings]\nF0=%2 - %1\nF1=%1 (x)\n");
        ShowNamesPage(w);
        w.selectFolder(files.music.path());
        Click(w->rgNamesItems->button(7));
        w->cbNameFormat->lineEdit()->clear();
        QTest::keyClicks(w->cbNameFormat, QStringLiteral("%1 (X"));
        QCOMPARE(w.access().NamePattern(), std::string("%1 - %2")); // not yet an entry
        QTest::keyClicks(w->cbNameFormat, QStringLiteral(")"));
        QCOMPARE(w.access().NamePattern(), std::string("%1 (X)"));
        QCOMPARE(w.column(2), (QStringList{"The Band (X).mp3", "X (X).mp3"}));
        QCOMPARE(w->cbNameFormat->count(), 2);

        // Choosing an entry from the list applies it at once.
        w->cbNameFormat->setCurrentIndex(0);
        emit w->cbNameFormat->textActivated(w->cbNameFormat->itemText(0));
        QCOMPARE(w.access().NamePattern(), std::string("%2 - %1"));
    }

    // With "Show Selected Only" down a recompute leaves the unmarked rows hidden.
    void recomputeKeepsTheFilter() {
        TwoFiles files;
        WindowUnderTest w;
        ShowNamesPage(w);
        w.selectFolder(files.music.path());
        w.setMarks({2});
        Click(w->butShowOnlySel);
        QCOMPARE(w.shownRows(), QList<int>{2});
        Click(w->rgNamesItems->button(3));
        Click(w->CaseButtons[11]); // ALBUM
        QCOMPARE(w.shownRows(), QList<int>{2});
        QCOMPARE(w.column(2), (QStringList{"The Band - A Song.mp3", "X - ZED - Y.mp3"}));
    }
};

QTEST_MAIN(MainWindowNameFormatTest)
#include "mainwindow_nameformat_test.moc"
