/*
 * Lists the change journal's entries newest first, shows the files of the current entry below
 * them, and hands the undo of that entry to the window's callback. Fill reverses the journal's
 * entries into shown_, so each row's index is also its index in shown_; Selected relies on this.
 * ShowSelected reads only the current entry's files and sets whether Undo is enabled. UndoSelected
 * passes the entry's id to undo_, and once the undo is done the list is filled again with that id
 * selected.
 */
#include "mainwindow/history_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace brindlex;

HistoryDialog::HistoryDialog(Journal& journal, Undo undo, QWidget* parent)
    : QDialog(parent), journal_(journal), undo_(std::move(undo)) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(tr("History"));

    entries_ = new QTreeWidget(this);
    entries_->setObjectName(QStringLiteral("lvEntries"));
    entries_->setColumnCount(ColumnCount);
    entries_->setHeaderLabels({tr("No."), tr("Time"), tr("Command"), tr("Files"), tr("State")});
    entries_->setRootIsDecorated(false);
    entries_->setUniformRowHeights(true);
    entries_->setAllColumnsShowFocus(true);
    entries_->setSelectionMode(QAbstractItemView::SingleSelection);
    entries_->setAccessibleName(tr("Commands"));
    auto* entriesLabel = new QLabel(tr("&Commands, the newest first:"), this);
    entriesLabel->setBuddy(entries_);

    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("lbFiles"));
    files_->setAccessibleName(tr("Files of the selected command"));
    auto* filesLabel = new QLabel(tr("&Files of the selected command:"), this);
    filesLabel->setBuddy(files_);

    auto* buttons = new QDialogButtonBox(this);
    undoButton_ = buttons->addButton(tr("&Undo"), QDialogButtonBox::ActionRole);
    undoButton_->setObjectName(QStringLiteral("btUndo"));
    // Enter and Escape close: undoing takes Alt+U or the button itself.
    undoButton_->setAutoDefault(false);
    // The Close button has RejectRole, so clicking it and pressing Escape both emit rejected,
    // which the connection below turns into reject().
    buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(entriesLabel);
    layout->addWidget(entries_, 3);
    layout->addWidget(filesLabel);
    layout->addWidget(files_, 2);
    layout->addWidget(buttons);
    resize(640, 440);

    // Each change of the current row refills the file list and re-decides whether Undo is enabled.
    connect(entries_, &QTreeWidget::currentItemChanged, this, [this] { ShowSelected(); });
    // A row selected without becoming current (through a screen reader's table interface) becomes
    // the current one, so Undo acts on the entry that reads as selected.
    connect(entries_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = entries_->selectedItems();
        if (!selected.isEmpty() && selected.first() != entries_->currentItem())
            entries_->setCurrentItem(selected.first(), 0, QItemSelectionModel::NoUpdate);
    });
    connect(undoButton_, &QPushButton::clicked, this, [this] { UndoSelected(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Passing 0 makes the newest row current, unless some entry has the Id 0.
    Fill(0);
    entries_->setFocus();
}

QString HistoryDialog::CommandText(const JournalEntryInfo& entry) {
    return QString::fromStdString(entry.CommandName());
}

// Running is checked first, then interrupted, then the entry's kind. For example, an Undo entry
// for no. 7 that is Partial and later Undone reads "undo of no. 7, files left, undone".
QString HistoryDialog::StateText(const JournalEntryInfo& entry) {
    if (entry.Running) return tr("running");
    if (entry.Interrupted()) {
        if (entry.Undone) return tr("interrupted, undone");
        return entry.PartlyUndone ? tr("interrupted, partly undone") : tr("interrupted");
    }
    if (entry.Kind() == EntryKind::Command) return entry.Undone ? tr("undone") : entry.PartlyUndone ? tr("partly undone") : tr("done");
    QString state = entry.Kind() == EntryKind::Undo ? tr("undo of no. %1").arg(entry.UndoOf)
                                    : tr("redo (undo of no. %1)").arg(entry.UndoOf);
    if (entry.Partial) state = tr("%1, files left").arg(state);
    return entry.Undone ? tr("%1, undone").arg(state) : entry.PartlyUndone ? tr("%1, partly undone").arg(state) : state;
}

void HistoryDialog::Fill(uint64_t selectId) {
    shown_ = journal_.Entries(false);  // the files of the selected entry only are read
    // The journal's order is reversed so the newest entry is row 0 and row i shows shown_[i].
    std::reverse(shown_.begin(), shown_.end());
    entries_->clear();
    QTreeWidgetItem* select = nullptr;
    for (const JournalEntryInfo& entry : shown_) {
        auto* item = new QTreeWidgetItem(entries_);
        item->setText(ColumnNumber, QString::number(entry.Id));
        item->setText(ColumnTime,
                      QDateTime::fromSecsSinceEpoch(entry.Time).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        item->setText(ColumnCommand, CommandText(entry));
        item->setText(ColumnFiles, QString::number(entry.FileCount));
        item->setText(ColumnState, StateText(entry));
        // The first (newest) row is the fallback; a row whose Id matches selectId replaces it.
        if (entry.Id == selectId || !select) select = item;
    }
    for (int column = 0; column < ColumnCount; ++column) entries_->resizeColumnToContents(column);
    entries_->setCurrentItem(select);
    // ShowSelected is called directly because an empty journal gives setCurrentItem(nullptr),
    // which may emit no change. The call still clears the file list and disables Undo.
    ShowSelected();
}

const JournalEntryInfo* HistoryDialog::Selected() const {
    // With no current item, indexOfTopLevelItem gives -1, so the result is nullptr. The returned
    // pointer stays valid only until the next Fill replaces shown_.
    const int row = entries_->indexOfTopLevelItem(entries_->currentItem());
    return row >= 0 && row < static_cast<int>(shown_.size()) ? &shown_[row] : nullptr;
}

void HistoryDialog::ShowSelected() {
    files_->clear();
    const JournalEntryInfo* entry = Selected();
    if (entry)
        for (const std::string& path : journal_.FilesOf(entry->Id))
            files_->addItem(QFile::decodeName(QByteArray::fromStdString(path)));
    // An undone entry comes back by undoing the undo that undid it (Redo), not by itself.
    undoButton_->setEnabled(entry && !entry->Undone && !entry->Running);
}

void HistoryDialog::UndoSelected() {
    const JournalEntryInfo* entry = Selected();
    if (!entry) return;
    // The id is copied because the Fill in the done callback replaces shown_, and that would leave
    // entry dangling.
    const uint64_t id = entry->Id;
    // The QPointer becomes null if the dialog is destroyed before the undo finishes, so a late
    // callback does nothing.
    undo_(id, [dialog = QPointer<HistoryDialog>(this), id] {
        if (dialog) dialog->Fill(id);
    });
}
