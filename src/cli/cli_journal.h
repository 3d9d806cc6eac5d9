// The change journal as the command-line program uses it: one journal for the run, with the
// limits of the settings file, and the notice of interrupted commands every command gives.
#pragma once

#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"

#include <memory>
#include <string>
#include <vector>

namespace brindlex {
class IniFile;
}

// Made once in main from the settings; the commands reach it through CliJournal().
void SetUpCliJournal(const brindlex::IniFile& settings);
brindlex::Journal& CliJournal();

// Opens the entry of a command that changes `files`. Raises ECoreError, naming the journal
// folder, when the entry cannot be written: the command then changes nothing.
std::unique_ptr<brindlex::JournalEntry> BeginCliEntry(const std::string& command, const std::vector<std::string>& files);

// Tells on stderr of each entry a crash left open, and how to roll it back.
void ReportInterruptedEntries();

// "2026-12-12 21:40:05" in local time.
std::string LocalTimeText(int64_t time);
