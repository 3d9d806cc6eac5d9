// Edit -> History...: the commands of the change journal, newest first, with the files of the
// selected one and "Undo" for it. The dialog only shows the journal; the undo itself is the
// window's (with its messages and the file list read again), handed in as `undo`.
#pragma once

#include "core/journal/journal.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QListWidget;
class QPushButton;
class QTreeWidget;

class HistoryDialog : public QDialog {
    Q_OBJECT

public:
    // `undo` undoes an entry and then runs its second argument (the window's undo runs on its
    // command thread: the list is filled again once it is done).
    using Undo = std::function<void(uint64_t id, std::function<void()> done)>;
    HistoryDialog(brindlex::Journal& journal, Undo undo, QWidget* parent);

    // Columns of the entry list.
    enum Column { ColumnNumber, ColumnTime, ColumnCommand, ColumnFiles, ColumnState, ColumnCount };

    QTreeWidget* entryList() const { return entries_; }
    QListWidget* fileList() const { return files_; }
    QPushButton* undoButton() const { return undoButton_; }

    // The command an entry changed files by: an undo's or a redo's is the one it goes back to.
    static QString CommandText(const brindlex::JournalEntryInfo& entry);
    // The state column's text: "done", "undone", "undo of ...", "interrupted", ...
    static QString StateText(const brindlex::JournalEntryInfo& entry);

private:
    // Lists the journal again; the entry `selectId` stays selected (else the newest).
    void Fill(uint64_t selectId);
    void ShowSelected();
    void UndoSelected();
    const brindlex::JournalEntryInfo* Selected() const;

    brindlex::Journal& journal_;
    Undo undo_;
    std::vector<brindlex::JournalEntryInfo> shown_; // newest first, as listed
    QTreeWidget* entries_;
    QListWidget* files_;
    QPushButton* undoButton_;
};
