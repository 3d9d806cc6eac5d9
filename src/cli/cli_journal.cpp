/*
 * Keeps one Journal for the whole run in a file-local pointer: SetUpCliJournal builds it from the
 * journal folder and the settings' limits, and CliJournal hands it out. CliJournal and
 * ReportInterruptedEntries dereference the pointer without a check, so SetUpCliJournal must run
 * before either. ReportInterruptedEntries checks the folder, then prints one stderr line per open
 * entry, turning any ECoreError into a single warning. LocalTimeText formats epoch seconds as
 * local time for those lines and other listings.
 */
#include "cli/cli_journal.h"

#include "core/journal/journal_files.h"
#include "core/platform/io_error.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace brindlex;

namespace {

std::unique_ptr<Journal> runJournal;

} // namespace

void SetUpCliJournal(const IniFile& settings) {
    runJournal = std::make_unique<Journal>(JournalFolder(), JournalLimitsFromSettings(settings));
}

Journal& CliJournal() {
    return *runJournal;
}

void ReportInterruptedEntries() {
    std::vector<JournalEntryInfo> interrupted;
    try {
        // Any ECoreError from the folder check or from reading the entries ends the report with
        // one warning and lists nothing.
        CheckJournalFolder(runJournal->Folder());
        interrupted = runJournal->InterruptedEntries();
    } catch (const ECoreError& e) {
        std::fprintf(stderr, "brindlex-cli: warning: %s\n", e.what());
        return;
    }
    for (const JournalEntryInfo& e : interrupted) {
        // The message is left without a newline so that the hint below can join the same line; the
        // final fputs ends it.
        std::fprintf(stderr, "brindlex-cli: entry %llu (%s, %s, %zu file%s) was interrupted; 'brindlex-cli undo %llu' rolls it back",
                     static_cast<unsigned long long>(e.Id), e.Command.c_str(), LocalTimeText(e.Time).c_str(),
                     static_cast<size_t>(e.FileCount), e.FileCount == 1 ? "" : "s", static_cast<unsigned long long>(e.Id));
        // An undo cut short can also be finished: undoing its target again takes it up.
        if (e.UndoOf) std::fprintf(stderr, ", 'brindlex-cli undo %llu' finishes it", static_cast<unsigned long long>(e.UndoOf));
        std::fputs("\n", stderr);
    }
}

std::string LocalTimeText(int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    ::localtime_r(&t, &local);
    // 32 bytes hold the 19 characters of "YYYY-MM-DD HH:MM:SS" and the terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
