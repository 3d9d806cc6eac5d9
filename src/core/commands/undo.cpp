// Undoing one journal entry: its changes in reverse order, each file only when it is still as the
// command left it. The undo is a command of its own, journaled like any other.
#include "core/commands/undo.h"

#include "core/batch/rename_files.h"
#include "core/batch/trailer_batch.h"
#include "core/id3v2/file_splice.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/journal/journal_files.h"
#include "core/journal/journal_records.h"
#include "core/platform/io_error.h"
#include "core/platform/safe_rename.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlex {

using namespace journal;

// Device, inode, size and modification time of a file as a change left it.
using FileStates = std::set<std::tuple<uint64_t, uint64_t, int64_t, int64_t>>;

namespace {

// The reason a trailer undo's plan gives to keep a file as it is: ChangeTrailers counts it as
// left alone, the undo as changed since.
const char* const kChangedSince = "changed since";

// The undo of one change as it goes: what the result will say, and what is needed to do it.
struct Step {
    const Record* Change = nullptr;
    UndoFileResult Result;
    std::string Current;   // a rename: the name the file has now
    bool Refused = false;  // the change names a file the entry's header does not
};

bool InStates(const FileStates& states, const FileStamp& s) {
    return states.count({s.Device, s.Inode, s.Size, s.MTimeNs}) > 0;
}

bool SameFile(const struct stat& st, const FileStamp& s) {
    return static_cast<uint64_t>(st.st_dev) == s.Device && static_cast<uint64_t>(st.st_ino) == s.Inode;
}

// A rename's file as the command left it: its name now, or "" when it cannot be found (then
// `missing` is set, else the file still has its old name: never renamed).
std::string FindRenamed(const Record& r, uint64_t pid, bool& missing) {
    struct stat st {};
    auto isIt = [&](const std::string& name) {
        return ::lstat(JoinPath(r.Folder, name).c_str(), &st) == 0 && SameFile(st, r.Before);
    };
    if (r.Done) {
        const std::string& name = r.DoneName.empty() ? r.NewName : r.DoneName;
        if (isIt(name)) return name;
        if (isIt(r.OldName)) return {};  // back under its old name already (an earlier undo)
    } else {
        // Cut short before its record of what it did: the file is under its old name, the planned
        // one, another free name tried after a late clash, or a case change's temporary name.
        if (isIt(r.OldName)) return {};
        std::vector<std::string> names{r.NewName};
        for (int n = 1; n <= kLastNumberedName; ++n) names.push_back(NumberedName(r.ProposedName, n));
        for (int n = 0; n < kCaseChangeAttempts; ++n) names.push_back(CaseChangeTempName(static_cast<long>(pid), n));
        for (const std::string& name : names)
            if (isIt(name)) return name;
    }
    missing = true;
    return {};
}

void Skip(UndoFileResult& result, UndoSkip why, int err = 0) {
    result.Status = UndoFileStatus::Skipped;
    result.Skip = why;
    result.Errno = err;
}

bool SameBlock(const std::optional<Id3v1Block>& a, const std::optional<Id3v1Block>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// What undoing a trailer change does to the file as it stands now. `later`: the states undos
// after this entry left files in (a file in one of them counts as not written since).
TrailerPlan TrailerUndoPlan(const Record& r, const FileStamp& now, const std::optional<Id3v1Block>& present,
                            const FileStates& later) {
    const int64_t grown = (r.New && !r.Old ? id3v1::kSize : 0) - (r.Old && !r.New ? id3v1::kSize : 0);
    // A change written is undone only if nothing wrote the file later: an entry records either
    // the file's time after the change or a time no write of the command came after.
    const bool notWrittenSince = !r.Done || InStates(later, now) ||
                                 (r.WrittenBy ? now.Inode == r.Before.Inode && now.MTimeNs <= r.WrittenBy
                                              : now.Inode == r.After.Inode && now.MTimeNs == r.After.MTimeNs);
    const bool asLeft = SameBlock(present, r.New) && now.Size == r.Before.Size + grown && notWrittenSince;
    if (asLeft) return r.Old ? TrailerPlan{TrailerAction::Write, *r.Old, {}} : TrailerPlan{TrailerAction::Remove, {}, {}};
    // Never changed, or put back already (by an undo that was cut short or left other files).
    const bool asBefore = SameBlock(present, r.Old) && now.Size == r.Before.Size;
    return {TrailerAction::Keep, {}, asBefore ? "" : kChangedSince};
}

// The file's state and trailer, read without changing it (for a dry run).
bool LookAtTrailer(const std::string& path, FileStamp& stamp, std::optional<Id3v1Block>& present, int& err) {
    FileHandle f;
    if ((err = OpenRegularFile(f, path, O_RDONLY))) return false;
    struct stat st {};
    if (::fstat(f.Fd(), &st) != 0) return err = errno, false;
    stamp = StampOf(st);
    if (st.st_size >= id3v1::kSize) {
        Id3v1Block b{};
        if (f.ReadAt(b.data(), b.size(), st.st_size - id3v1::kSize) == id3v1::kSize && std::memcmp(b.data(), "TAG", 3) == 0)
            present = b;
    }
    return true;
}

std::vector<uint8_t> ReadSide(const std::string& sidePath, uint64_t offset, uint64_t length) {
    if (!length) return {};
    FileHandle side;
    if (const int err = OpenJournalFile(side, sidePath, O_RDONLY)) RaiseIoError(err);
    // Checked before anything is allocated: a damaged record may name any length.
    const int64_t size = side.Size();
    if (size < 0 || offset > static_cast<uint64_t>(size) || length > static_cast<uint64_t>(size) - offset) RaiseShortRead();
    std::vector<uint8_t> bytes(length);
    const int64_t got = side.ReadAt(bytes.data(), bytes.size(), static_cast<int64_t>(offset));
    if (got < 0) RaiseIoError(static_cast<int>(-got));
    if (static_cast<uint64_t>(got) != length) RaiseShortRead();
    return bytes;
}

bool BytesAre(const FileHandle& f, int64_t at, const std::string& expected) {
    std::string got(expected.size(), '\0');
    return f.ReadAt(got.data(), got.size(), at) == static_cast<int64_t>(got.size()) && got == expected;
}

std::string Text(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

} // namespace

namespace {

// The files an entry's header names: an undo touches no other (a damaged or planted record naming
// a file elsewhere is refused, and what --dry-run lists is all an undo can touch).
class NamedFiles {
public:
    explicit NamedFiles(const std::vector<std::string>& files) : named_(files.begin(), files.end()) {}
    bool Names(const std::string& path) {
        if (named_.count(path)) return true;
        // A removal replaces a link's target: the target stands for the link the header names.
        if (!resolved_) {
            resolved_.emplace();
            for (const std::string& f : named_) resolved_->insert(Resolved(f));
        }
        return resolved_->count(Resolved(path)) > 0;
    }

private:
    static std::string Resolved(const std::string& path) {
        char buffer[PATH_MAX];
        return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
    }
    std::set<std::string> named_;
    std::optional<std::set<std::string>> resolved_;
};

// The path a change is about, for the check against the header.
std::string ChangedPath(const Record& r) {
    return r.Kind == kRename ? JoinPath(r.Folder, r.OldName) : r.Path;
}

bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

// One undo of one entry, with the journal's own access to its entries.
class UndoRun {
public:
    explicit UndoRun(Journal& journal) : journal_(journal), folder_(journal.Folder()), limits_(journal.Limits()) {}
    UndoResult Run(uint64_t id, bool dryRun);

private:
    // The states the undos and redos after entry `id` (of `list`, as Entries(false) gives it) left
    // their files in, each as its entry recorded it: a file still in one of them was changed by
    // nobody since, so the undo of an older entry may take it as that entry left it where its
    // contents say so.
    FileStates StatesLeftByUndosAfter(uint64_t id, const std::vector<JournalEntryInfo>& list) const;
    // Undoes one splice of `parsed`; `closed`: the entry was closed (or is now, once a move in
    // place it was cut short in is finished).
    void UndoSplice(const Record& change, const ParsedEntry& parsed, const std::string& sidePath,
                    const FileStates& laterStates, bool& closed, UndoFileResult& result, bool dryRun,
                    JournalEntry* journal);
    // Finishes the move in place of `r`, change `index` of the interrupted entry `parsed`,
    // journaled in that entry, which it then closes; `r` then says it is done. False (with the
    // reason in `result`) when the file is not as the move left it.
    bool FinishMove(Record& r, size_t index, const ParsedEntry& parsed, const std::string& sidePath,
                    UndoFileResult& result);

    Journal& journal_;
    const std::string& folder_;
    const JournalLimits& limits_;
};

FileStates UndoRun::StatesLeftByUndosAfter(uint64_t id, const std::vector<JournalEntryInfo>& list) const {
    FileStates states;
    for (const JournalEntryInfo& e : list) {
        if (e.Id <= id || e.Kind() == EntryKind::Command || e.Running) continue;
        const std::optional<ParsedEntry> later = journal_.Read(e.Id, nullptr);
        if (!later) continue;
        for (const Record& r : later->Changes)
            if (r.Done && r.Kind != kRename && r.WrittenBy == 0 && r.After.Size >= 0)
                states.insert({r.After.Device, r.After.Inode, r.After.Size, r.After.MTimeNs});
    }
    return states;
}

UndoResult UndoRun::Run(uint64_t id, bool dryRun) {
    CheckJournalFolder(folder_);
    bool running = false;
    const std::optional<ParsedEntry> parsed = journal_.Read(id, &running);
    if (!parsed) throw ECoreError(CoreProblem::NoSuchEntry, 0, {}, id);
    if (!parsed->Closed && running) throw ECoreError(CoreProblem::EntryRunning, 0, {}, id);
    const std::vector<JournalEntryInfo> list = journal_.Entries(false);
    const auto find = [&](uint64_t which) -> const JournalEntryInfo* {
        const auto e = std::find_if(list.begin(), list.end(), [&](const JournalEntryInfo& i) { return i.Id == which; });
        return e == list.end() ? nullptr : &*e;
    };
    const JournalEntryInfo* info = find(id);
    if (info && info->Undone) throw ECoreError(CoreProblem::EntryUndone, 0, {}, id);
    const Header& head = *parsed->Head;
    const std::string side = SidePath(folder_, id);
    bool closed = parsed->Closed;  // also once a move in place it was cut short in is finished
    NamedFiles named(head.Files);
    const FileStates laterStates = StatesLeftByUndosAfter(id, list);

    // Reverse order: the last change is undone first. A file an entry renamed in more than one
    // record (an undo taken up again) is renamed back by the newest only.
    std::vector<Step> steps;
    std::set<std::string> renamedBack;
    for (auto c = parsed->Changes.rbegin(); c != parsed->Changes.rend(); ++c) {
        Step s;
        s.Change = &*c;
        const bool safe = c->Kind == kRename ? PlainName(c->OldName) && named.Names(ChangedPath(*c))
                                             : !c->Path.empty() && named.Names(c->Path);
        if (c->Kind == kRename) {
            bool missing = false;
            s.Current = safe ? FindRenamed(*c, head.Pid, missing) : std::string();
            if (missing) Skip(s.Result, UndoSkip::System, ENOENT);
            if (!s.Current.empty() && !renamedBack.insert(JoinPath(c->Folder, s.Current)).second) s.Current.clear();
            s.Result.Path = JoinPath(c->Folder, s.Current.empty() ? c->OldName : s.Current);
            s.Result.RestoredPath = JoinPath(c->Folder, c->OldName);
            s.Result.Status = !s.Current.empty()         ? UndoFileStatus::Restored
                              : !missing                 ? UndoFileStatus::Unchanged
                                                        : UndoFileStatus::Skipped;
        } else {
            s.Result.Path = s.Result.RestoredPath = c->Path;
        }
        if (!safe) {
            Skip(s.Result, UndoSkip::NotInEntry);
            s.Refused = true;
        }
        steps.push_back(std::move(s));
    }

    UndoResult result;
    result.EntryId = id;
    // An undo of this entry that left files, or was cut short, is taken up again: its entry then
    // holds every file put back, so a redo brings all of them again.
    std::unique_ptr<JournalEntry> undo;
    if (!dryRun) {
        const JournalEntryInfo* earlier = info && info->PartlyUndone ? find(info->UndoneBy) : nullptr;
        const std::optional<ParsedEntry> resumed =
            earlier && !earlier->PartlyUndone && !earlier->Undone ? journal_.Read(earlier->Id, nullptr) : std::nullopt;
        if (resumed) {
            const size_t keep = resumed->Closed ? resumed->ClosedAt : resumed->Length;
            undo = JournalEntry::Reopen(folder_, earlier->Id, resumed->Changes.size(), 0, keep, -1, limits_);
            undo->keepEmpty_ = true;
            std::set<std::string> listed(resumed->Head->Files.begin(), resumed->Head->Files.end());
            std::vector<std::string> more;
            for (const Step& s : steps)
                if (!listed.count(s.Result.Path)) more.push_back(s.Result.Path);
            undo->AddFiles(more);
        } else {
            Header h;
            h.Command = "Undo";
            h.UndoOf = id;
            h.Depth = head.Depth + 1;
            h.Target = head.Depth == 0 ? head.Command : head.Target;
            for (const Step& s : steps) h.Files.push_back(s.Result.Path);
            undo = journal_.BeginEntry(std::move(h));
        }
    }
    JournalEntry* journal = undo.get();

    for (size_t i = 0; i < steps.size();) {
        // A run of changes of one kind is undone together, as the command did them.
        size_t end = i;
        while (end < steps.size() && steps[end].Change->Kind == steps[i].Change->Kind) ++end;
        const RecordKind kind = steps[i].Change->Kind;
        if (kind == kRename) {
            std::vector<JournalEntry::Rename> plan;
            std::vector<size_t> planned;
            for (size_t k = i; k < end; ++k) {
                const Step& s = steps[k];
                if (s.Result.Status != UndoFileStatus::Restored) continue;
                plan.push_back({s.Change->Folder, s.Current, s.Change->OldName, s.Change->OldName, s.Change->Before});
                planned.push_back(k);
            }
            if (!dryRun) {
                const size_t first = journal && !plan.empty() ? journal->RecordRenames(plan) : 0;
                for (size_t p = 0; p < planned.size(); ++p) {
                    Step& s = steps[planned[p]];
                    const int err = RenameNoReplace(s.Change->Folder, s.Current, s.Change->OldName);
                    if (err) {
                        if (err == EEXIST)
                            Skip(s.Result, UndoSkip::OldNameTaken);
                        else
                            Skip(s.Result, UndoSkip::System, err);
                    } else if (journal) {
                        journal->RenameDone(first + p, "");
                    }
                }
            }
        } else if (kind == kTrailer) {
            std::vector<std::string> paths;
            std::vector<size_t> at;  // the step of each path
            for (size_t k = i; k < end; ++k)
                if (!steps[k].Refused) {
                    paths.push_back(steps[k].Change->Path);
                    at.push_back(k);
                }
            auto settle = [&](size_t k, const TrailerPlan& plan) {
                UndoFileResult& r = steps[k].Result;
                r.Status = plan.Action != TrailerAction::Keep ? UndoFileStatus::Restored
                           : plan.Reason.empty()               ? UndoFileStatus::Unchanged
                                                               : UndoFileStatus::Skipped;
                if (r.Status == UndoFileStatus::Skipped) r.Skip = UndoSkip::ChangedSince;
            };
            if (dryRun) {
                for (const size_t k : at) {
                    FileStamp now;
                    std::optional<Id3v1Block> present;
                    int err = 0;
                    if (LookAtTrailer(steps[k].Change->Path, now, present, err))
                        settle(k, TrailerUndoPlan(*steps[k].Change, now, present, laterStates));
                    else
                        Skip(steps[k].Result, UndoSkip::System, err);
                }
            } else {
                const auto decide = [&](size_t n, const FileStamp& now, const std::optional<Id3v1Block>& present) {
                    const TrailerPlan plan = TrailerUndoPlan(*steps[at[n]].Change, now, present, laterStates);
                    settle(at[n], plan);
                    return plan;
                };
                const std::vector<TrailerOutcome> outcomes = ChangeTrailers(paths, decide, journal, false);
                for (size_t n = 0; n < outcomes.size(); ++n)
                    if (outcomes[n].Error) {
                        Skip(steps[at[n]].Result, UndoSkip::System, outcomes[n].Error);
                    }
            }
        } else if (kind == kSplice) {
            for (size_t k = i; k < end; ++k) {
                Step& s = steps[k];
                if (s.Refused) continue;
                // The new files an interrupted splice made and never renamed into place go first;
                // only names of the splice's own making, beside its file.
                for (const std::string& temp : s.Change->TempFiles) {
                    struct stat st {};
                    if (!IsSpliceNewFileName(temp, s.Change->Path) || ::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                        continue;
                    if (dryRun || ::unlink(temp.c_str()) == 0) result.Leftovers.push_back(temp);
                }
                try {
                    UndoSplice(*s.Change, *parsed, side, laterStates, closed, s.Result, dryRun, journal);
                } catch (const ECoreError& e) {
                    Skip(s.Result, UndoSkip::System, e.Errno ? e.Errno : EIO);
                }
            }
        }
        i = end;
    }

    for (Step& s : steps) result.Files.push_back(std::move(s.Result));
    if (undo) {
        // One that left files it may put back later (a read-only file, a folder that takes no new
        // file, a name taken) keeps its target to be undone: partly undone. A file another program
        // changed since is its own now: an undo that met only those is as complete as it can be.
        const bool skipped = std::any_of(result.Files.begin(), result.Files.end(), [](const UndoFileResult& f) {
            return f.Status == UndoFileStatus::Skipped && f.Skip != UndoSkip::ChangedSince && f.Skip != UndoSkip::NotInEntry;
        });
        if (skipped && !undo->ChangedAnyFile()) {  // nothing done: the target stays as it was
            undo->Abandon();
            const uint64_t dropped = undo->Id();
            undo.reset();
            ::unlink(SidePath(folder_, dropped).c_str());
            ::unlink(EntryPath(folder_, dropped).c_str());
        } else {
            undo->Close(skipped);
            result.UndoEntryId = undo->Id();
        }
    }
    return result;
}

void UndoRun::UndoSplice(const Record& change, const ParsedEntry& parsed, const std::string& side,
                         const FileStates& laterStates, bool& closed, UndoFileResult& result, bool dryRun,
                         JournalEntry* journal) {
    Record r = change;
    if (!r.Done && !closed && r.Moving) {
        // A move in place cut short is finished first: its records make every step repeatable,
        // and it needs no new file, which a folder that made the removal move in place may still
        // refuse. The removal is then undone as any finished one.
        if (dryRun) {
            result.Status = UndoFileStatus::Restored;
            return;
        }
        if (!FinishMove(r, static_cast<size_t>(&change - parsed.Changes.data()), parsed, side, result)) return;
        closed = true;
    }
    // An ID3v2 tag rewritten at its own length is put back the same way, over the file itself:
    // the file stays the same file, so the undo of a rename before it still finds it.
    const bool inPlace = r.RemovedLength > 0 && r.RemovedLength == r.InsertedLength;
    FileHandle f;
    if (const int err = OpenLockedRegularFile(f, r.Path, inPlace && !dryRun ? O_RDWR : O_RDONLY)) {
        Skip(result, UndoSkip::System, err);
        return;
    }
    struct stat st {};
    if (::fstat(f.Fd(), &st) != 0) RaiseIoError(errno);
    const int64_t sizeAfter = r.Before.Size - static_cast<int64_t>(r.RemovedLength) +
                              static_cast<int64_t>(r.InsertedLength) - static_cast<int64_t>(r.Dropped.size()) +
                              static_cast<int64_t>(r.Appended.size());
    const FileStamp now = StampOf(st);
    const bool untouched = !r.Done && SameFile(st, r.Before) && now.Size == r.Before.Size && now.MTimeNs == r.Before.MTimeNs;
    // As before the change: never changed (the command failed or was cut short before its
    // rename), or put back already by an earlier undo that did not get to all of its files.
    const auto asBefore = [&] {
        return now.Size == r.Before.Size && (r.Dropped.empty() || BytesAre(f, now.Size - static_cast<int64_t>(r.Dropped.size()), r.Dropped)) &&
               BytesAre(f, static_cast<int64_t>(r.At), Text(ReadSide(side, r.RemovedOffset, r.RemovedLength)));
    };
    const bool notWrittenSince = !r.Done || InStates(laterStates, now) ||
                                 (now.MTimeNs == r.After.MTimeNs && SameFile(st, r.After));
    const bool asLeft = !untouched && now.Size == sizeAfter && notWrittenSince &&
                        BytesAre(f, static_cast<int64_t>(r.At), r.HeadAfter) &&
                        BytesAre(f, now.Size - static_cast<int64_t>(r.Appended.size()), r.Appended) &&
                        BytesAre(f, static_cast<int64_t>(r.At), Text(ReadSide(side, r.InsertedOffset, r.InsertedLength)));
    // An ID3v2 tag rewritten in place (as long as the old one) that a crash or a failed write cut
    // short leaves the file between its two states: the same file, the audio where it was, the
    // tag and the trailer part written. Its old bytes go back whole.
    const int64_t audioEnd = r.Before.Size - static_cast<int64_t>(r.Dropped.size());
    const int64_t tail = now.Size - audioEnd;
    const bool torn = !asLeft && !untouched && !r.Done && inPlace &&
                      SameFile(st, r.Before) && tail >= 0 &&
                      tail <= static_cast<int64_t>(std::max(r.Appended.size(), r.Dropped.size())) && !asBefore();
    if (!asLeft && !torn) {
        // A change its command never said was done, in an entry that ended, was never put in
        // place (the command failed, or another program changed the file meanwhile).
        const bool unchanged = untouched || (!r.Done && closed) || asBefore();
        if (unchanged)
            result.Status = UndoFileStatus::Unchanged;
        else
            Skip(result, UndoSkip::ChangedSince);
        return;
    }
    result.Status = UndoFileStatus::Restored;
    if (dryRun) return;
    Splice back;
    back.At = static_cast<uint32_t>(r.At);
    back.Cut = static_cast<int64_t>(r.InsertedLength);
    back.Insert = ReadSide(side, r.RemovedOffset, r.RemovedLength);
    back.Drop = torn ? tail : static_cast<int64_t>(r.Appended.size());
    back.Append.assign(r.Dropped.begin(), r.Dropped.end());
    if (inPlace) {
        if (journal) journal->BeforeSplice(DescribeSplice(r.Path, f, st, back));
        if (const int err = SpliceInPlace(f, now.Size, back)) {
            Skip(result, UndoSkip::System, err);
            return;
        }
        struct stat after {};
        if (::fstat(f.Fd(), &after) != 0) RaiseIoError(errno);
        if (journal) journal->SpliceDone(after);
        return;
    }
    SpliceOutcome outcome = SpliceThroughNewFile(r.Path, f, back, journal);
    if (outcome == SpliceOutcome::ChangedMeanwhile) {
        Skip(result, UndoSkip::ChangedSince);
    } else if (outcome == SpliceOutcome::NoNewFile) {
        Skip(result, UndoSkip::System, EACCES);
    }
}

bool UndoRun::FinishMove(Record& r, size_t index, const ParsedEntry& parsed, const std::string& side,
                         UndoFileResult& result) {
    FileHandle f;
    if (const int err = OpenLockedRegularFile(f, r.Path, O_RDWR)) {
        Skip(result, UndoSkip::System, err);
        return false;
    }
    struct stat st {};
    if (::fstat(f.Fd(), &st) != 0) RaiseIoError(errno);
    const int64_t moved = r.Before.Size - static_cast<int64_t>(r.RemovedLength) + static_cast<int64_t>(r.Appended.size());
    const bool cutAlready = r.MoveFrom == static_cast<uint64_t>(r.Before.Size) && st.st_size == moved;
    if (!SameFile(st, r.Before) || (st.st_size != r.Before.Size && !cutAlready)) {
        Skip(result, UndoSkip::ChangedSince);
        return false;
    }
    FileHandle kept;
    if (const int err = OpenJournalFile(kept, side, O_RDONLY)) RaiseIoError(err);
    if (kept.Size() < static_cast<int64_t>(r.OverwrittenOffset + r.OverwrittenLength)) RaiseShortRead();
    std::unique_ptr<JournalEntry> entry =
        JournalEntry::Reopen(folder_, parsed.Head->Id, parsed.Changes.size(), index, parsed.Length,
                             static_cast<int64_t>(std::max(r.RemovedOffset + r.RemovedLength,
                                                           r.InsertedOffset + r.InsertedLength)),
                             limits_);
    try {
        FinishMoveInPlace(f, r.Before.Size, static_cast<int64_t>(r.RemovedLength), static_cast<int64_t>(r.MoveFrom),
                          static_cast<int64_t>(r.MoveTo), kept, static_cast<int64_t>(r.OverwrittenOffset),
                          std::vector<uint8_t>(r.Appended.begin(), r.Appended.end()), entry.get());
        if (::fstat(f.Fd(), &st) != 0) RaiseIoError(errno);
        entry->SpliceDone(st);
        entry->Close();
    } catch (const ECoreError&) {
        entry->Abandon();  // still interrupted: its records describe the file as it is
        throw;
    }
    r.Done = true;
    r.After = StampOf(st);
    return true;
}

} // namespace brindlex

namespace brindlex {

bool UndoResult::AnySkipped() const {
    return std::any_of(Files.begin(), Files.end(), [](const UndoFileResult& f) { return f.Status == UndoFileStatus::Skipped; });
}

std::string UndoSkipText(const UndoFileResult& file) {
    switch (file.Skip) {
    case UndoSkip::None: return {};
    case UndoSkip::ChangedSince: return "changed since";
    case UndoSkip::OldNameTaken: return "the old name is taken";
    case UndoSkip::NotInEntry: return "not named in the entry";
    case UndoSkip::System: return TrailerErrorText(file.Errno);
    }
    return {};
}

UndoResult UndoEntry(Journal& journal, uint64_t id, bool dryRun) {
    return UndoRun(journal).Run(id, dryRun);
}

std::optional<UndoResult> UndoLast(Journal& journal) {
    const std::optional<JournalEntryInfo> target = journal.UndoTarget();
    if (!target) return std::nullopt;
    return UndoEntry(journal, target->Id);
}

std::optional<UndoResult> RedoLast(Journal& journal) {
    const std::optional<JournalEntryInfo> target = journal.RedoTarget();
    if (!target) return std::nullopt;
    return UndoEntry(journal, target->Id);
}

} // namespace brindlex
