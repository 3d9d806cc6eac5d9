// The change journal as the command-line program uses it: one journal for the run, with the
// limits of the settings file, and the notice of interrupted commands every command gives.
#pragma once

#include "core/journal/journal.h"
#include <cstdint>
#include <string>

namespace brindlex {
class IniFile;
}

// Made once in main from the settings; the commands reach it through CliJournal().
void SetUpCliJournal(const brindlex::IniFile& settings);
brindlex::Journal& CliJournal();

// Tells on stderr of each entry a crash left open, and how to roll it back.
void ReportInterruptedEntries();

// "2026-12-12 21:40:05" in local time.
std::string LocalTimeText(int64_t time);
