// The single-file editor, group "ID3": saving with "Save" or Enter (which then shows the next
// file), the arrow keys that move the file grid, CTRL+B and CTRL+1..4, and "Copy tag". Also the
// connections of both editors and of the ID3v2 commands.
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "core/batch/trailer_batch.h"
#include "core/commands/write_tags.h"
#include "core/platform/codepage.h"
#include "core/tags/file_name_text.h"
#include "core/tags/genres.h"
#include "core/tags/id3v1.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/typing_limit_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

using namespace brindlex;

namespace {

std::string CodePageText(const QLineEdit* edit) {
    return FromUtf8(edit->text().toStdString());
}

} // namespace

// Feeds the editor's seven fields to their shared handlers: a key first to the key-down handler
// (the six edit boxes), then, when it types a character, to the key-press handler; losing the
// focus to another control of the window to the exit handler.
class TForm1::EditorFieldEvents : public QObject {
public:
    explicit EditorFieldEvents(TForm1* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* field = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusOut) {
            // A popup (the genre list) or another window taking the focus is no exit, nor is the
            // focus going with the window when it closes.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && field->window()->isVisible())
                form_->edTitleSExit(field);
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (auto* edit = qobject_cast<QLineEdit*>(field); edit && form_->edTitleSKeyDown(edit, key->key(), key->modifiers()))
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter) return form_->edTitleSKeyPress(field, QLatin1Char('\r'));
        if (!key->text().isEmpty()) return form_->edTitleSKeyPress(field, key->text().front());
        return false;
    }

private:
    TForm1* form_;
};

void TForm1::ConnectEditorHandlers() {
    connect(Grid, &TStringGridEx::SelectCell, this, [this](int col, int row) { GridSelectCell(col, row); });

    auto* fieldEvents = new EditorFieldEvents(this);
    for (QWidget* field : std::initializer_list<QWidget*>{edTitleS, edArtistS, edAlbumS, edCommentS, edYearS,
                                                          edTrackS, edGenreS})
        field->installEventFilter(fieldEvents);
    connect(btSaveTag, &QPushButton::clicked, this, [this] { btSaveTagClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { CopyTag(); });

    for (QCheckBox* box : {cbTitle, cbArtist, cbAlbum, cbComment, cbYear, cbGenre, cbTrack})
        connect(box, &QCheckBox::toggled, this, [this, box] { checkChange(box); });
    connect(btWriteTags, &QPushButton::clicked, this, [this] { btWriteTagsClick(); });

    connect(butCopyTG2, &QToolButton::clicked, this, [this] { butCopyTG2Click(); });
    connect(butDelTG2, &QToolButton::clicked, this, [this] { butDelTG2Click(); });
    connect(butRemAllTG2, &QToolButton::clicked, this, [this] { butRemAllTG2Click(); });
}

void TForm1::btSaveTagClick() {
    RunReportingErrors([this] { SaveTag(); });
}

// Writes the trailer, then shows the next row (hidden rows included) and gives the focus back to
// the field that had it, its whole text selected. A failed write stays on the row.
void TForm1::SaveTag() {
    if (CurrentFile.empty()) return;
    CommandFile = CurrentFile;
    EditorFields fields;
    fields.Title = CodePageText(edTitleS);
    fields.Artist = CodePageText(edArtistS);
    fields.Album = CodePageText(edAlbumS);
    fields.Comment = CodePageText(edCommentS);
    fields.Year = CodePageText(edYearS);
    fields.TrackText = CodePageText(edTrackS);
    fields.Genre = ListIndexToGenre(edGenreS->currentIndex());
    const SaveTagResult saved = brindlex::SaveTag(changeJournal(), CurrentFile, fields, EditorV2Changes(), V2Writes());
    if (saved.PassedOver == kErrEmptyFile) messageBoxes().showMessage(this, QStringLiteral("???"));
    if (saved.V2.Written == V2Written::Refused) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(CurrentFile.substr(CurrentFile.rfind('/') + 1)));
        messageBoxes().showMessage(this, tr("%1 got the ID3v1 tag only; its ID3v2 tag is left as it was: %2")
                                             .arg(name, V2RefusalWindowText(saved.V2.Refusal)));
    }
    UpdateUndoActions();

    const int row = Grid->Row();
    if (row >= 1 && KeepTag(CurrentFolder(), row - 1, CurrentFile.substr(CurrentFile.rfind('/') + 1),
                            ReadId3v1Tag(CurrentFile)))
        ShowProposedName(row);
    if (row < Grid->RowCount() - 1) Grid->setRow(row + 1);
    else if (row >= 1) GridSelectCell(0, row);  // the last file stays: shown as written, read back
    ShowV2Written(saved.V2.Written);
    if (LastEditField) {
        LastEditField->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(LastEditField)) edit->selectAll();
    }
}

// The genre box's genre name; empty for none.
QString TForm1::ShownGenreName() const {
    return edGenreS->currentIndex() < 0 ? QString() : edGenreS->currentText();
}

void TForm1::RememberShownEditorTexts() {
    shownEditorTexts_ = {edTitleS->text(), edArtistS->text(), edAlbumS->text(), edCommentS->text(),
                         edYearS->text(),  edTrackS->text(),  ShownGenreName()};
}

Id3v2TextChanges TForm1::EditorV2Changes() const {
    Id3v2TextChanges changes;
    const std::pair<QString, std::optional<std::string>*> boxes[] = {
        {edTitleS->text(), &changes.Title},  {edArtistS->text(), &changes.Artist},   {edAlbumS->text(), &changes.Album},
        {edCommentS->text(), &changes.Comment}, {edYearS->text(), &changes.Year},    {edTrackS->text(), &changes.Track},
        {ShownGenreName(), &changes.Genre}};
    for (size_t i = 0; i < std::size(boxes); ++i)
        if (boxes[i].first != shownEditorTexts_[i]) *boxes[i].second = boxes[i].first.toStdString();
    return changes;
}

void TForm1::edTitleSExit(QWidget* field) {
    LastEditField = field;
}

// Enter saves; the focus stays in the field, which shows the next file with its text selected.
bool TForm1::edTitleSKeyPress(QWidget* field, QChar key) {
    LastEditField = nullptr;
    if (key != QLatin1Char('\r')) return false;
    RunReportingErrors([this, field] {
        SaveTag();
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    });
    return true;
}

bool TForm1::edTitleSKeyDown(QLineEdit* field, int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        // The grid takes the key after this handler, as if it had been pressed there; the focus
        // stays in the field.
        QCoreApplication::postEvent(Grid, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        return true;
    }
    if (field == edYearS || field == edTrackS) return false;
    const bool control = (modifiers & Qt::ControlModifier) && !(modifiers & (Qt::AltModifier | Qt::KeypadModifier));
    if (!control) return false;

    if (key == Qt::Key_B) {
        // The text replaces the selection (or goes in at the caret) and becomes the selection, with
        // the caret at its start.
        const std::string name = CurrentFile.substr(CurrentFile.rfind('/') + 1);
        const QString inserted = QFile::decodeName(QByteArray::fromStdString(FileNameToText(name)));
        const bool selected = field->hasSelectedText();
        const int start = selected ? field->selectionStart() : field->cursorPosition();
        const int length = selected ? static_cast<int>(field->selectedText().size()) : 0;
        field->setText(field->text().replace(start, length, inserted));
        field->setSelection(start + static_cast<int>(inserted.size()), -static_cast<int>(inserted.size()));
        return true;
    }

    static constexpr CaseMode kCtrlDigitModes[] = {CaseMode::EachWordCapital, CaseMode::AllUpper,
                                                   CaseMode::AllLower, CaseMode::FirstWordCapital};
    if (key >= Qt::Key_1 && key <= Qt::Key_4) {
        std::string text = CodePageText(field);
        ChangeCase(text, kCtrlDigitModes[key - Qt::Key_1], std::string());
        field->setText(QString::fromUtf8(ToUtf8(text)));
        return true;
    }
    return false;
}

// Copies the single-file editor's value of every checked field into the multi-file editor.
void TForm1::CopyTag() {
    const struct {
        QCheckBox* box;
        QLineEdit* single;
        QLineEdit* multi;
    } texts[] = {
        {cbTitle, edTitleS, edTitle},       {cbArtist, edArtistS, edArtist}, {cbAlbum, edAlbumS, edAlbum},
        {cbComment, edCommentS, edComment}, {cbYear, edYearS, edYear},       {cbTrack, edTrackS, edTrack},
    };
    for (const auto& t : texts)
        if (t.box->isChecked()) t.multi->setText(t.single->text());
    if (cbGenre->isChecked()) edGenre->setCurrentIndex(edGenreS->currentIndex());
}
