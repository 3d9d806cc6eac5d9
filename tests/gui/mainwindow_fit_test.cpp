// How the window looks: at the start size and on a wide window every control of every page is
// whole inside the visible page and no caption is cut, in every language the window ships; the
// multi-file editor's boxes own their captions and the page keeps its shape as it grows; the
// down state of "Show Selected Only" shows clearly; the check column's caption has room.
#include "controls/StrGrdEx.h"
#include "gui/support/mainwindow_support.h"
#include "mainwindow/typing_limit_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// The catalogue of a language the window ships; nullptr when the build made none.
// BRINDLEX_TRANSLATIONS names a folder of brindlex_<language>.qm files to use instead of the
// built-in ones.
std::unique_ptr<QTranslator> LoadCatalogue(const QString& language) {
    if (language.isEmpty()) return nullptr;
    QStringList folders;
    if (qEnvironmentVariableIsSet("BRINDLEX_TRANSLATIONS"))
        folders << qEnvironmentVariable("BRINDLEX_TRANSLATIONS");
    folders << QStringLiteral(":/i18n") << QStringLiteral(":/translations");
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : folders)
        if (translator->load(QStringLiteral("brindlex_") + language, folder)) return translator;
    return nullptr;
}

// A window in a language: its catalogue installed while the window is made and for its life,
// and the language asked for through the environment and the settings too, so the window picks
// it whichever way it chooses its catalogue.
class WindowInLanguage {
public:
    explicit WindowInLanguage(const QString& language) : catalogue_(LoadCatalogue(language)) {
        if (catalogue_) QCoreApplication::installTranslator(catalogue_.get());
        const bool wasSet = qEnvironmentVariableIsSet("LANGUAGE");
        const QByteArray previous = qgetenv("LANGUAGE");
        if (!language.isEmpty()) qputenv("LANGUAGE", language.toLatin1());
        const std::string settings =
            language.isEmpty() ? std::string() : "[Settings]\nLanguage=" + language.toStdString() + "\n";
        window_ = std::make_unique<WindowUnderTest>(settings.empty() ? std::nullopt : std::optional(settings));
        if (wasSet) qputenv("LANGUAGE", previous);
        else qunsetenv("LANGUAGE");
    }
    ~WindowInLanguage() {
        window_.reset();
        if (catalogue_) QCoreApplication::removeTranslator(catalogue_.get());
    }
    WindowUnderTest& operator*() { return *window_; }
    WindowUnderTest* operator->() { return window_.get(); }
    bool translated() const { return catalogue_ != nullptr; }

private:
    std::unique_ptr<QTranslator> catalogue_;
    std::unique_ptr<WindowUnderTest> window_;
};

// Parts a control makes of its own (a combo box's edit and list, a view's headers), which its
// owner places.
bool IsPartOfAControl(const QWidget* widget, const QWidget* area) {
    for (const QWidget* up = widget->parentWidget(); up && up != area; up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractItemView*>(up) ||
            qobject_cast<const QAbstractButton*>(up))
            return true;
    return widget->objectName().startsWith(QLatin1String("qt_"));
}

// A caption is cut when its control is narrower than the caption needs, or lower than its
// text. (A push button of the bar keeps its designed height, a pixel under the style's wish.)
QString CutCaption(const QWidget* widget) {
    QSize needed;
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty()) return {};
        // A wrapped caption needs its lines' height at its width, and its longest word's width.
        needed = label->wordWrap() ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                   : label->minimumSizeHint();
        text = label->text();
    } else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->text().isEmpty()) return {};
        needed = QSize(button->minimumSizeHint().width(), button->fontMetrics().height() + 2);
        text = button->text();
    } else if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
        needed = QSize(group->fontMetrics().horizontalAdvance(group->title()), 0);
        text = group->title();
    } else {
        return {};
    }
    if (widget->width() >= needed.width() && widget->height() >= needed.height()) return {};
    return QStringLiteral("\"%1\" %2x%3 needs %4x%5")
        .arg(text.simplified())
        .arg(widget->width())
        .arg(widget->height())
        .arg(needed.width())
        .arg(needed.height());
}

// Every shown control under `area` that is not whole inside `visible` (in area's coordinates) or
// whose caption is cut, one line each.
QStringList Misfits(QWidget* area, const QRect& visible) {
    QStringList misfits;
    for (QWidget* widget : area->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(area) || IsPartOfAControl(widget, area)) continue;
        const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                             : widget->objectName();
        const QRect rect(widget->mapTo(area, QPoint(0, 0)), widget->size());
        if (!visible.contains(rect))
            misfits << QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                           .arg(name)
                           .arg(rect.x())
                           .arg(rect.y())
                           .arg(rect.width())
                           .arg(rect.height())
                           .arg(visible.width())
                           .arg(visible.height());
        const QString cut = CutCaption(widget);
        if (!cut.isEmpty()) misfits << name + QStringLiteral(": caption ") + cut;
    }
    return misfits;
}

const char* const kLanguages[] = {"", "pl", "en"};

QString LanguageRowName(const char* language) {
    return *language ? QString::fromLatin1(language) : QStringLiteral("designed texts");
}

} // namespace

class MainWindowFitTest : public QObject {
    Q_OBJECT

private slots:
    // Every page at the start size and on a wide window: nothing scrolls, nothing sticks out,
    // no caption is cut; the tabs and the bar under the pages are whole too.
    void everyPageFits_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char* language : kLanguages)
            for (const QSize size : {QSize(597, 534), QSize(1024, 768)})
                QTest::addRow("%s, %dx%d", qPrintable(LanguageRowName(language)), size.width(), size.height())
                    << QString::fromLatin1(language) << size;
    }
    void everyPageFits() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        WindowInLanguage w(language);
        QVERIFY2(language.isEmpty() || w.translated(), qPrintable(QStringLiteral("no catalogue for ") + language));
        w->form().resize(size);
        QTabWidget* pages = (*w)->PageControl1;
        QStringList misfits;
        for (QWidget* page : {(*w)->tsNames, (*w)->tsMulti, (*w)->tsInfo}) {
            pages->setCurrentIndex(pages->indexOf(page->parentWidget()->parentWidget()));
            auto* scroll = qobject_cast<QScrollArea*>(pages->currentWidget());
            QVERIFY(scroll && scroll->widget() == page);
            QTRY_VERIFY(page->isVisible());
            QApplication::processEvents(); // the layouts settle
            const QString name = page->objectName();
            if (scroll->horizontalScrollBar()->isVisible()) misfits << name + QStringLiteral(" scrolls sideways");
            if (scroll->verticalScrollBar()->isVisible()) misfits << name + QStringLiteral(" scrolls up and down");
            const QRect visible(page->mapFrom(scroll->viewport(), QPoint(0, 0)), scroll->viewport()->size());
            for (const QString& misfit : Misfits(page, visible)) misfits << name + QStringLiteral(": ") + misfit;
        }
        QTabBar* tabs = pages->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && !tabs->rect().contains(tabs->tabRect(i)))
                misfits << QStringLiteral("tab \"%1\" is cut").arg(tabs->tabText(i));
        for (const QString& misfit : Misfits((*w)->Panel2, (*w)->Panel2->rect()))
            misfits << QStringLiteral("Panel2: ") + misfit;
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral("\n"))));
    }

    // The boxes of the multi-file editor carry their captions: a click on a caption toggles its
    // box (and with it the edit), at the start size and on a wide window alike.
    void captionClickTogglesItsBox_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("597x534") << QSize(597, 534);
        QTest::newRow("1024x768") << QSize(1024, 768);
    }
    void captionClickTogglesItsBox() {
        QFETCH(QSize, size);
        WindowUnderTest w;
        w.form().resize(size);
        w->PageControl1->setCurrentIndex(1);
        QTRY_VERIFY(w->tsMulti->isVisible());
        const std::pair<QCheckBox*, QWidget*> fields[] = {
            {w->cbTitle, w->edTitle},     {w->cbArtist, w->edArtist}, {w->cbAlbum, w->edAlbum},
            {w->cbComment, w->edComment}, {w->cbYear, w->edYear},     {w->cbTrack, w->edTrack},
            {w->cbGenre, w->edGenre}};
        for (const auto& [box, edit] : fields) {
            QVERIFY2(!box->text().isEmpty(), qPrintable(box->objectName()));
            // The middle of the caption: right of the indicator, inside the text.
            const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                                  box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
            const QPoint caption(indicator + box->fontMetrics().horizontalAdvance(box->text()) / 2,
                                 box->height() / 2);
            const bool before = box->isChecked();
            QTest::mouseClick(box, Qt::LeftButton, {}, caption);
            QVERIFY2(box->isChecked() != before, qPrintable(box->objectName()));
            QCOMPARE(edit->isEnabled(), box->isChecked());
        }
    }

    // Growing the window widens the edits and nothing else: the boxes stay at the left, the year,
    // "Tr" and the track edit stay together.
    void multiPageKeepsItsShapeWhenTheWindowGrows() {
        WindowUnderTest w;
        w->PageControl1->setCurrentIndex(1);
        QTRY_VERIFY(w->tsMulti->isVisible());
        auto shape = [&] {
            QApplication::processEvents();
            QList<int> offsets;
            for (QWidget* box : {static_cast<QWidget*>(w->cbTitle), static_cast<QWidget*>(w->cbGenre),
                                 static_cast<QWidget*>(w->cbYear)})
                offsets << box->x();
            offsets << w->cbTrack->x() - w->edYear->geometry().right();
            offsets << w->edTrack->x() - w->cbTrack->geometry().right();
            offsets << w->edTitle->x() << w->edYear->x() << w->edYear->width() << w->edTrack->width();
            return offsets;
        };
        w.form().resize(597, 534);
        const QList<int> narrow = shape();
        const int narrowEdit = w->edTitle->width();
        w.form().resize(1024, 768);
        QCOMPARE(shape(), narrow);
        QVERIFY(w->edTitle->width() > narrowEdit);
        QVERIFY(w->edTitleS->width() > 0);
        // The track edit stands right after its caption, the caption right after the year.
        QVERIFY(narrow[3] <= 12 && narrow[4] <= 12);
    }

    // Tab walks the multi-file editor as it reads: each box, then its edit.
    void multiEditorTabOrderFollowsTheRows() {
        WindowUnderTest w;
        const QList<QWidget*> order{w->cbTitle,   w->edTitle, w->cbArtist, w->edArtist, w->cbAlbum,
                                    w->edAlbum,   w->cbComment, w->edComment, w->cbYear, w->edYear,
                                    w->cbTrack,   w->edTrack, w->cbGenre,  w->edGenre};
        for (int i = 1; i < order.size(); ++i) {
            QWidget* next = order[i - 1]->nextInFocusChain();
            while (next != order[i - 1] && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), order[i]->objectName());
        }
    }

    // The down state of "Show Selected Only" differs clearly from the up state on screen, not by
    // a shade.
    void showSelectedOnlyDownStateIsClearlyVisible() {
        WindowUnderTest w;
        QPushButton* toggle = w->butShowOnlySel;
        const QImage up = toggle->grab().toImage().convertToFormat(QImage::Format_RGB32);
        toggle->click();
        QVERIFY(toggle->isChecked());
        const QImage down = toggle->grab().toImage().convertToFormat(QImage::Format_RGB32);
        toggle->click();
        QVERIFY(!toggle->isChecked());
        QCOMPARE(toggle->grab().toImage().convertToFormat(QImage::Format_RGB32), up);
        QCOMPARE(down.size(), up.size());
        // Mean difference of the grey levels over the whole button, 0 to 255.
        qint64 difference = 0;
        for (int y = 0; y < up.height(); ++y)
            for (int x = 0; x < up.width(); ++x)
                difference += qAbs(qGray(up.pixel(x, y)) - qGray(down.pixel(x, y)));
        const double mean = double(difference) / (up.width() * up.height());
        QVERIFY2(mean >= 40, qPrintable(QStringLiteral("mean grey difference %1").arg(mean)));
    }

    // The "Sel" caption of the check column stands clear of the column's lines.
    void checkColumnCaptionHasRoom() {
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        QTRY_VERIFY(w->Grid->isVisible());
        QHeaderView* header = w->Grid->horizontalHeader();
        const QImage image = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int left = header->sectionViewportPosition(0);
        const int right = left + header->sectionSize(0) - 1;
        // The caption's ink: pixels much darker than the header's face and its silver lines.
        int first = -1, last = -1;
        for (int x = left; x <= right; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 110) {
                    if (first < 0) first = x;
                    last = x;
                }
        QVERIFY2(first >= 0, "the caption is not drawn");
        const QString where = QStringLiteral("ink %1..%2 in %3..%4").arg(first).arg(last).arg(left).arg(right);
        QVERIFY2(first - left >= 4 && right - last >= 4, qPrintable(where));
        // The whole caption is drawn, not an elided part of it.
        QVERIFY2(last - first + 1 >= header->fontMetrics().horizontalAdvance(w->Grid->Cells(0, 0)) - 3,
                 qPrintable(where));
    }
};

QTEST_MAIN(MainWindowFitTest)
#include "mainwindow_fit_test.moc"
