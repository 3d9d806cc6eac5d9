// `history` and `undo`: the change journal's entries, and undoing one of them.
#include "cli/cli_args.h"
#include "cli/cli_journal.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "core/commands/undo.h"
#include "core/platform/io_error.h"

#include <charconv>
#include <cstdio>
#include <ctime>

using namespace brindlex;

namespace {

const char* kHistoryHelp =
    "usage: brindlex-cli history [--json]\n"
    "Lists the entries of the change journal, oldest first: each command that changed files (rename,\n"
    "write, strip-v2 and the window's commands), with its number, time, state and files. States:\n"
    "done, running, interrupted (a crash cut it short: 'brindlex-cli undo ID' rolls it back), \"done,\n"
    "files left\" (an undo that left files as they were); \"undone\" follows an entry a later undo reversed,\n"
    "\"partly undone\" one whose undo left files or was cut short ('brindlex-cli undo ID' finishes it).\n";

const char* kUndoHelp =
    "usage: brindlex-cli undo [--dry-run] [ID]\n"
    "Undoes the journal entry ID, by default the last command not undone (an undo of an undo is a\n"
    "redo); an interrupted entry is rolled back. Files are put back in reverse order, each only when\n"
    "it is still as the command left it; a file changed since is skipped and named on stderr (exit 1).\n"
    "Prints what it restores; --dry-run prints what it would restore and changes nothing.\n";

// The tests go in order: a running entry is "running" whatever its other flags, Partial wins over
// Complete, and an entry that is neither running, partial nor complete is "interrupted". For
// example, Running false, Partial false and Complete true give "done".
const char* StateText(const JournalEntryInfo& e) {
    return e.Running ? "running" : e.Partial ? "done, files left" : e.Complete ? "done" : "interrupted";
}

// The result is appended right after the state text, hence the leading ", "; Undone wins over
// PartlyUndone, and neither gives "".
const char* UndoneText(const JournalEntryInfo& e) {
    return e.Undone ? ", undone" : e.PartlyUndone ? ", partly undone" : "";
}

const char* KindWord(const JournalEntryInfo& e) {
    switch (e.Kind()) {
    case EntryKind::Command: return "command";
    case EntryKind::Undo: return "undo";
    case EntryKind::Redo: return "redo";
    }
    // Reached only if Kind() yields a value outside the three enumerators.
    return "";
}

// What an entry is, for people: "rename", "undo of 4 (rename)", "redo of 5 (rename)".
std::string Description(const JournalEntryInfo& e) {
    // A plain command is described by its name alone; Kind Undo with UndoOf 4 and Target "rename"
    // gives "undo of 4 (rename)".
    if (e.Kind() == EntryKind::Command) return e.Command;
    return std::string(KindWord(e)) + " of " + std::to_string(e.UndoOf) + " (" + e.Target + ")";
}

// The JSON listing uses this UTC form with a trailing "Z"; the plain listing uses LocalTimeText
// instead.
std::string UtcTimeText(int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    // 32 bytes hold the 20 characters of "YYYY-MM-DDTHH:MM:SSZ" and the terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The limits are kept when commands end, but never by dropping an entry still open: when those
// hold the journal past its limits, the user is told how to let them go.
void ReportBounds() {
    const Journal& journal = CliJournal();
    const JournalBounds b = journal.Bounds();
    const JournalLimits& limits = journal.Limits();
    // Silent when no entry is open, or when both counts are within their limits; 60 entries over a
    // limit of 50 with 2 open prints the notice, ending in "2 entries still open".
    if (!b.Open || (b.Entries <= limits.Entries && b.TagBytes <= limits.TagBytes)) return;
    std::fprintf(stderr,
                 "brindlex-cli: the journal holds %zu entries and %llu bytes of removed tags, more than its limits "
                 "(%zu, %llu), because %zu entr%s still open (interrupted or running) cannot be dropped; "
                 "'brindlex-cli undo ID' rolls an interrupted one back\n",
                 b.Entries, static_cast<unsigned long long>(b.TagBytes), limits.Entries,
                 static_cast<unsigned long long>(limits.TagBytes), b.Open, b.Open == 1 ? "y" : "ies");
}

} // namespace

int RunHistory(const Args& args) {
    CliArgs a(args, {}, {"--json", "--help"});
    if (const std::optional<int> status = UsageOrHelp(a, "history", kHistoryHelp)) return *status;
    // history takes options only; any operand is a usage error.
    if (!a.operands().empty()) return UsageError("history", "no operands expected");
    const std::vector<JournalEntryInfo> entries = CliJournal().Entries();
    if (a.has("--json")) {
        // Each entry object is built in `line` and written at once; the first one is preceded by
        // "\n  " and later ones by ",\n  ", so an empty journal prints "[]\n".
        std::fputs("[", stdout);
        bool first = true;
        std::string line;
        for (const JournalEntryInfo& e : entries) {
            line.assign(first ? "\n  " : ",\n  ");
            JsonLineWriter j(line);
            j.Object().Key("id").Number(static_cast<int64_t>(e.Id)).Key("command").String(e.Command);
            j.Key("time").String(UtcTimeText(e.Time)).Key("state").String(StateText(e)).Key("undone").Bool(e.Undone);
            j.Key("partly_undone").Bool(e.PartlyUndone);
            j.Key("undo_of");
            // A plain command has UndoOf 0 and gets null; an undo or redo gets the number of the
            // entry it acts on.
            if (e.UndoOf) j.Number(static_cast<int64_t>(e.UndoOf));
            else j.Null();
            j.Key("kind").String(KindWord(e));
            j.Key("target").String(e.CommandName());
            j.Key("files").Array();
            for (const std::string& f : e.Files) j.Object().Name("file", f).End();
            // The first End closes the files array, the second the entry object.
            j.End().End();
            std::fwrite(line.data(), 1, line.size(), stdout);
            first = false;
        }
        std::fputs(first ? "]\n" : "\n]\n", stdout);
        return cliDone;
    }
    // The plain form gives one tab-separated line per entry, then each of its files on its own
    // tab-indented line.
    for (const JournalEntryInfo& e : entries) {
        std::printf("%llu\t%s\t%s%s\t%s\t%zu file%s\n", static_cast<unsigned long long>(e.Id),
                    LocalTimeText(e.Time).c_str(), StateText(e), UndoneText(e), Description(e).c_str(),
                    e.Files.size(), e.Files.size() == 1 ? "" : "s");
        for (const std::string& f : e.Files) std::printf("\t%s\n", f.c_str());
    }
    // Only the plain listing reaches this; the JSON branch returns before it.
    ReportBounds();
    return cliDone;
}

int RunUndo(const Args& args) {
    CliArgs a(args, {}, {"--dry-run", "--help"});
    if (const std::optional<int> status = UsageOrHelp(a, "undo", kUndoHelp)) return *status;
    // undo accepts zero or one operand.
    if (a.operands().size() > 1) return UsageError("undo", "give one entry number at most");
    Journal& journal = CliJournal();
    uint64_t id = 0;
    // Without an ID the journal's UndoTarget chooses the entry; when it finds none, the exit
    // status is 1 rather than a usage error.
    if (a.operands().empty()) {
        const std::optional<JournalEntryInfo> target = journal.UndoTarget();
        if (!target) {
            std::fputs("brindlex-cli: nothing to undo\n", stderr);
            return cliFileFailed;
        }
        id = target->Id;
    } else {
        const std::string& text = a.operands().front();
        // The whole text must parse and give a non-zero number, so "12x", "-3", "" and "0" are all
        // rejected, as is a number too large for uint64_t.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (ec != std::errc() || end != text.data() + text.size() || id == 0)
            return UsageError("undo", "'" + text + "' is no entry number");
    }
    const bool dryRun = a.has("--dry-run");
    // The dry run goes through the same UndoEntry call and yields the same kind of result; only
    // the wording printed below changes.
    const UndoResult result = UndoEntry(journal, id, dryRun);
    for (const std::string& leftover : result.Leftovers)
        std::printf("%s%s\n", dryRun ? "would remove leftover " : "removed leftover ", leftover.c_str());
    for (const UndoFileResult& f : result.Files) {
        switch (f.Status) {
        case UndoFileStatus::Restored:
            // An equal path means the file was restored in place; a different one means it was
            // renamed back.
            if (f.Path == f.RestoredPath)
                std::printf("%s%s\n", dryRun ? "would restore " : "restored ", f.Path.c_str());
            else
                std::printf("%s%s -> %s\n", dryRun ? "would rename " : "renamed ", f.Path.c_str(), f.RestoredPath.c_str());
            break;
        case UndoFileStatus::Unchanged:
            std::printf("unchanged %s\n", f.Path.c_str());
            break;
        case UndoFileStatus::Skipped:
            // Skipped files are named on stderr, and AnySkipped turns them into exit status 1.
            std::fprintf(stderr, "brindlex-cli: %s: skipped: %s\n", f.Path.c_str(), UndoSkipText(f).c_str());
            break;
        }
    }
    // The summary line needs a real run that recorded an undo entry; a zero UndoEntryId prints
    // nothing.
    if (!dryRun && result.UndoEntryId)
        std::printf("entry %llu undone (as entry %llu)\n", static_cast<unsigned long long>(id),
                    static_cast<unsigned long long>(result.UndoEntryId));
    return result.AnySkipped() ? cliFileFailed : cliDone;
}
