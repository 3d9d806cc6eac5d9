#include "core/journal/journal.h"

#include "core/journal/journal_entry.h"
#include "core/journal/journal_files.h"
#include "core/journal/journal_records.h"
#include "core/platform/ini_file.h"
#include "core/platform/io_error.h"
#include "core/platform/settings_location.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlex {

using namespace journal;

namespace {

// A positive decimal number, else `fallback`.
uint64_t PositiveNumber(const std::string& text, uint64_t fallback) {
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 ? value : fallback;
}

// The numbers of the entries in the folder, ascending.
std::vector<uint64_t> EntryIds(const std::string& folder) {
    std::vector<uint64_t> ids;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return ids;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;  // a FIFO, link or folder is no entry
        const std::string name = e->d_name;
        const size_t dot = name.find(".entry");
        if (dot == std::string::npos || dot + 6 != name.size()) continue;
        uint64_t id = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + dot, id);
        if (ec == std::errc() && end == name.data() + dot) ids.push_back(id);
    }
    ::closedir(dir);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// True when a live process holds the entry open for writing.
bool IsRunning(const FileHandle& file) {
    if (::flock(file.Fd(), LOCK_SH | LOCK_NB) == 0) {
        ::flock(file.Fd(), LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// True when the entry's last bytes are its closing record, as nearly every entry ends: told
// without reading the list of files at its start, which runs to megabytes for big commands.
bool EndsClosed(const std::string& folder, uint64_t id) {
    FileHandle file;
    if (OpenJournalFile(file, EntryPath(folder, id), O_RDONLY) != 0) return true;  // nothing to report
    int64_t size = 0;
    std::string tail(kClosedFrameSize, '\0');
    return file.Size(size) == 0 && size >= kClosedFrameSize &&
           file.ReadAll(tail.data(), tail.size(), size - kClosedFrameSize) == 0 && ParseEntry(tail).Closed;
}

// Removes entry `id` when it is empty and nobody holds it: a command killed before it wrote its
// header left it, and it names nothing. Taking the lock first keeps a command that has just made
// it (and holds or is about to take the lock) from losing it; that command sees the name gone.
void RemoveWhenEmpty(const std::string& folder, uint64_t id) {
    FileHandle file;
    if (OpenJournalFile(file, EntryPath(folder, id), O_RDONLY) != 0) return;
    if (::flock(file.Fd(), LOCK_EX | LOCK_NB) != 0) return;
    int64_t size = -1;
    if (file.Size(size) == 0 && size == 0) ::unlink(EntryPath(folder, id).c_str());
}

int MakeFolder(const std::string& folder) {
    // The parents too: the state folder itself may not exist yet.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) return 0;
    }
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


Journal::Journal(std::string folder, JournalLimits limits) : folder_(std::move(folder)), limits_(limits) {}

Journal::~Journal() = default;

std::unique_ptr<JournalEntry> Journal::Begin(const std::string& command, const std::vector<std::string>& files) {
    Header h;
    h.Command = command;
    const std::string cwd = WorkingFolder();
    h.Files.reserve(files.size());
    for (const std::string& f : files) h.Files.push_back(AbsolutePath(f, cwd));
    return BeginEntry(std::move(h));
}

std::unique_ptr<JournalEntry> Journal::BeginEntry(journal::Header header) {
    if (folder_.empty()) return nullptr;
    CheckJournalFolder(folder_);
    if (const int err = MakeFolder(folder_)) RaiseJournalError(folder_, err, false);
    CheckJournalFolder(folder_);
    const std::vector<uint64_t> ids = EntryIds(folder_);
    uint64_t id = ids.empty() ? 1 : ids.back() + 1;
    FileHandle file;
    for (;; ++id) {
        // Another process may take the same number at the same moment: the first one gets it.
        const int err = OpenJournalFile(file, EntryPath(folder_, id), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (err == EEXIST || err == kErrNotRegularFile) continue;
        if (err) RaiseJournalError(folder_, err, false);
        // Held while the entry is open: an open entry nobody holds is an interrupted one. A start
        // that found it empty and unheld in the moment before may have removed it: then the next
        // number.
        if (::flock(file.Fd(), LOCK_EX) != 0) RaiseJournalError(folder_, errno, false);
        struct stat st {};
        if (::fstat(file.Fd(), &st) != 0) RaiseJournalError(folder_, errno, false);
        if (st.st_nlink > 0) break;
    }
    header.Id = id;
    header.Time = static_cast<int64_t>(std::time(nullptr));
    header.Pid = static_cast<uint64_t>(::getpid());
    std::unique_ptr<JournalEntry> entry(new JournalEntry(folder_, id, std::move(file), limits_));
    entry->keepEmpty_ = header.UndoOf != 0;
    entry->Queue(EncodeHeader(header));
    return entry;
}

void DropOldEntries(const std::string& folder, const JournalLimits& limits, uint64_t newest) {
    struct Kept {
        uint64_t id;
        uint64_t bytes;
    };
    std::vector<Kept> kept;
    for (const uint64_t id : EntryIds(folder)) {
        struct stat st {};
        kept.push_back({id, ::lstat(SidePath(folder, id).c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0});
    }
    uint64_t bytes = 0;
    for (const Kept& k : kept) bytes += k.bytes;
    size_t count = kept.size();
    if (count <= limits.Entries && bytes <= limits.TagBytes) return;
    // An entry still open goes only once it is closed, or rolled back: a crash's entry holds the
    // only way back for its files (for a removal moving in place, the bytes the move overwrote).
    // Nearly every entry ends closed; only when one does not is the list read to tell which.
    std::optional<std::set<uint64_t>> open;
    const auto keptOpen = [&](uint64_t id) {
        if (EndsClosed(folder, id)) return false;
        if (!open) {
            open.emplace();
            for (const JournalEntryInfo& e : Journal(folder, limits).Entries(false))
                if (e.Running || (e.Interrupted() && !e.Undone)) open->insert(e.Id);
        }
        return open->count(id) > 0;
    };
    for (size_t i = 0; i < kept.size() && (count > limits.Entries || bytes > limits.TagBytes); ++i) {
        if (kept[i].id == newest || keptOpen(kept[i].id)) continue;
        FileHandle file;
        if (OpenJournalFile(file, EntryPath(folder, kept[i].id), O_RDONLY) != 0 || IsRunning(file)) continue;
        ::unlink(SidePath(folder, kept[i].id).c_str());
        ::unlink(EntryPath(folder, kept[i].id).c_str());
        bytes -= kept[i].bytes;
        --count;
    }
}

std::optional<journal::ParsedEntry> Journal::Read(uint64_t id, bool* running, ReadDepth depth) const {
    FileHandle file;
    if (OpenJournalFile(file, EntryPath(folder_, id), O_RDONLY) != 0) return std::nullopt;
    int64_t size = 0;
    if (file.Size(size) != 0) return std::nullopt;
    auto readAt = [&](int64_t at, int64_t n) {
        std::string bytes(static_cast<size_t>(std::max<int64_t>(0, std::min(n, size - at))), '\0');
        size_t got = 0;
        (void)file.ReadAt(bytes.data(), bytes.size(), at, got);  // a failed read gives what came
        bytes.resize(got);
        return bytes;
    };
    if (running) *running = IsRunning(file);
    if (depth == ReadDepth::Whole) {
        ParsedEntry parsed = ParseEntryFile(file, size);
        if (!parsed.Head) return std::nullopt;
        return parsed;
    }
    // The header is the first record and the closing one the last: a list needs no more, and
    // an entry of a command over thousands of files is not read whole for it.
    std::string frame = readAt(0, 8);
    if (frame.size() < 8) return std::nullopt;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= uint32_t{static_cast<uint8_t>(frame[i])} << (8 * i);
    if (length > kMaxRecordSize) return std::nullopt;
    const int64_t headerEnd = 8 + int64_t{length};
    const std::string closing = size >= headerEnd + kClosedFrameSize ? readAt(size - kClosedFrameSize, kClosedFrameSize) : "";
    // A header cut short (a crash before the command began) names nothing; one claiming more
    // bytes than the file holds is not read, however large it says it is.
    if (size < headerEnd) return std::nullopt;
    // The fields before the list of files fit in the first few hundred bytes: enough for a brief
    // list, and a header whose first fields are not there is not read on (a damaged length may
    // name hundreds of megabytes).
    constexpr int64_t kBriefBytes = 4096;
    if (headerEnd > kBriefBytes) {
        frame = readAt(0, kBriefBytes);
        ParsedEntry parsed = ParseEntry(closing);
        parsed.Head = DecodeHeaderStart(frame.data() + 8, frame.size() - 8);
        if (!parsed.Head) return std::nullopt;
        if (depth == ReadDepth::Brief) return parsed;
    }
    ParsedEntry parsed = ParseEntry(readAt(0, headerEnd) + closing);
    if (!parsed.Head) return std::nullopt;
    return parsed;
}

std::vector<JournalEntryInfo> Journal::Entries(bool withFiles) const {
    std::vector<JournalEntryInfo> list;
    for (const uint64_t id : EntryIds(folder_)) {
        bool running = false;
        const std::optional<ParsedEntry> parsed = Read(id, &running, withFiles ? ReadDepth::Summary : ReadDepth::Brief);
        if (!parsed) continue;
        const Header& h = *parsed->Head;
        JournalEntryInfo info;
        info.Id = id;
        info.Command = h.Command;
        info.Time = h.Time;
        info.Files = h.Files;
        info.FileCount = h.FileCount;
        info.UndoOf = h.UndoOf;
        info.Depth = h.Depth;
        info.Target = h.Target;
        info.Complete = parsed->Closed;
        info.Partial = parsed->Closed && parsed->Partial;
        info.Running = !parsed->Closed && running;
        list.push_back(std::move(info));
    }
    // What became of each entry follows from its newest undo that was not undone itself, so the
    // entries are gone through newest first: an undo that ended with every file back undoes its
    // target; one that left files as they were, or was cut short, undoes it partly.
    std::map<uint64_t, size_t> index;
    for (size_t i = 0; i < list.size(); ++i) index[list[i].Id] = i;
    for (size_t i = list.size(); i-- > 0;) {
        const JournalEntryInfo& e = list[i];
        const auto target = e.UndoOf ? index.find(e.UndoOf) : index.end();
        if (target == index.end() || e.Undone || e.Running) continue;
        JournalEntryInfo& t = list[target->second];
        if (t.UndoneBy) continue;  // a newer undo of it decides
        t.UndoneBy = e.Id;
        if (e.Complete && !e.Partial && !e.PartlyUndone) t.Undone = true;
        else t.PartlyUndone = true;
    }
    // The rollback of an undo a crash cut short is no redo of the user's own: Undo passes over it
    // to the command that undo was for.
    for (JournalEntryInfo& e : list) {
        const auto target = e.UndoOf ? index.find(e.UndoOf) : index.end();
        e.Rollback = target != index.end() && list[target->second].Interrupted();
    }
    return list;
}

std::optional<JournalEntryInfo> Journal::Entry(uint64_t id) const {
    for (JournalEntryInfo& e : Entries(false))
        if (e.Id == id) return std::move(e);
    return std::nullopt;
}

std::vector<std::string> Journal::FilesOf(uint64_t id) const {
    std::optional<ParsedEntry> parsed = Read(id, nullptr, ReadDepth::Summary);
    return parsed ? std::move(parsed->Head->Files) : std::vector<std::string>{};
}

std::optional<JournalEntryInfo> Journal::UndoTarget() const {
    // The newest command or redo not wholly undone: one partly undone (an undo that left files,
    // or was cut short) is finished before anything older is undone.
    const std::vector<JournalEntryInfo> list = Entries(false);
    for (auto e = list.rbegin(); e != list.rend(); ++e)
        if (!e->Undone && !e->Running && !e->Rollback && e->Kind() != EntryKind::Undo) return *e;
    return std::nullopt;
}

std::optional<JournalEntryInfo> Journal::RedoTarget() const {
    const std::vector<JournalEntryInfo> list = Entries(false);
    for (auto e = list.rbegin(); e != list.rend(); ++e) {
        if (e->Undone || e->Running || e->Kind() == EntryKind::Redo) continue;
        if (e->Kind() == EntryKind::Command) return std::nullopt;  // a command after the undos: nothing to redo
        return *e;
    }
    return std::nullopt;
}

std::vector<JournalEntryInfo> Journal::InterruptedEntries() const {
    // Every program start asks; when every entry ends closed, none has to be read further.
    const std::vector<uint64_t> ids = EntryIds(folder_);
    bool allClosed = true;
    for (const uint64_t id : ids) {
        if (EndsClosed(folder_, id)) continue;
        RemoveWhenEmpty(folder_, id);
        allClosed = false;
    }
    if (allClosed) return {};
    std::vector<JournalEntryInfo> list = Entries(false);
    std::erase_if(list, [](const JournalEntryInfo& e) { return !e.Interrupted() || e.Undone; });
    return list;
}

JournalBounds Journal::Bounds() const {
    JournalBounds b;
    for (const uint64_t id : EntryIds(folder_)) {
        ++b.Entries;
        struct stat st {};
        if (::lstat(SidePath(folder_, id).c_str(), &st) == 0) b.TagBytes += static_cast<uint64_t>(st.st_size);
        if (!EndsClosed(folder_, id)) ++b.Open;
    }
    return b;
}

} // namespace brindlex
