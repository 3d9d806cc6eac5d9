#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"

#include "core/platform/ini_file.h"
#include "core/platform/io_error.h"
#include "core/platform/settings_location.h"

#include <cerrno>
#include <charconv>

namespace brindlex {

namespace {

// A positive decimal number, else `fallback`.
uint64_t PositiveNumber(const std::string& text, uint64_t fallback) {
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 ? value : fallback;
}

} // namespace

JournalLimits JournalLimitsFromSettings(const IniFile& settings) {
    JournalLimits limits;
    limits.Entries = static_cast<size_t>(
        PositiveNumber(settings.ReadString(kSettingsSection, "JournalEntries", ""), limits.Entries));
    limits.TagBytes = PositiveNumber(settings.ReadString(kSettingsSection, "JournalBytes", ""), limits.TagBytes);
    return limits;
}

std::string JournalFolder() {
    const std::string state = BrindlexStateFolder();
    return state.empty() ? state : state + "/journal";
}

bool UndoResult::AnySkipped() const {
    for (const UndoFileResult& f : Files)
        if (f.Status == UndoFileStatus::Skipped) return true;
    return false;
}

Journal::Journal(std::string folder, JournalLimits limits) : folder_(std::move(folder)), limits_(limits) {}

Journal::~Journal() = default;

// The writing side follows; until then the journal records nothing.
std::unique_ptr<JournalEntry> Journal::Begin(const std::string&, const std::vector<std::string>&) { return nullptr; }
std::vector<JournalEntryInfo> Journal::Entries() const { return {}; }
std::optional<JournalEntryInfo> Journal::Entry(uint64_t) const { return std::nullopt; }
std::optional<JournalEntryInfo> Journal::UndoTarget() const { return std::nullopt; }
std::optional<JournalEntryInfo> Journal::RedoTarget() const { return std::nullopt; }
std::vector<JournalEntryInfo> Journal::InterruptedEntries() const { return {}; }
UndoResult Journal::Undo(uint64_t, bool) { RaiseIoError(ENOENT); }

} // namespace brindlex
