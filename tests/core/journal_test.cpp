// The change journal over real files: each command's entry undone (and redone) leaves every file
// byte for byte as before; a file changed in between is skipped and named; the journal's bounds;
// a full disk stops a command before it touches a file.
#include "core/batch/editor_trailer.h"
#include "core/batch/id3v2_transfer.h"
#include "core/batch/multi_writer.h"
#include "core/batch/rename_files.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/journal/journal_records.h"
#include "core/platform/ini_file.h"
#include "core/platform/io_error.h"
#include "support/small_disk.h"
#include "support/test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace brindlex;

namespace {

using Snapshot = std::map<std::string, Bytes>;

// Every entry of a folder (hidden ones too) with its bytes.
Snapshot Take(const TempDir& dir) {
    Snapshot s;
    for (const std::string& name : dir.Names()) s[name] = ReadBytes(dir.file(name));
    return s;
}

Bytes Noise(size_t n, uint32_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A version-3 ID3v2 tag with a title frame and `padding` zero bytes: `padding` sets its size.
Bytes Id3v2Tag(const std::string& title, size_t padding) {
    const uint32_t textSize = static_cast<uint32_t>(title.size() + 1);
    Bytes frame = ToBytes("TIT2") + Bytes{0, 0, uint8_t(textSize >> 8), uint8_t(textSize), 0, 0, 0} + ToBytes(title);
    const uint32_t n = static_cast<uint32_t>(frame.size() + padding);
    return Bytes{'I', 'D', '3', 3, 0, 0, uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F), uint8_t(n >> 7 & 0x7F),
                 uint8_t(n & 0x7F)} +
           frame + Bytes(padding, 0);
}

// Moves the file's modification time `seconds` from now.
void SetModifiedLater(const std::string& path, int seconds) {
    timespec times[2] = {{0, UTIME_OMIT}, {}};
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec += seconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string Text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::vector<UndoFileStatus> Statuses(const UndoResult& r) {
    std::vector<UndoFileStatus> s;
    for (const UndoFileResult& f : r.Files) s.push_back(f.Status);
    return s;
}

// An entry with one planned rename (of a file that is not there), closed: a command as the list
// shows it.
void RecordCommand(Journal& journal, const std::string& name) {
    const auto entry = journal.Begin(name, {});
    entry->RecordRenames({{"/nowhere", "old.mp3", "new.mp3", "new.mp3", {}}});
    entry->Close();
}

// A journal in a folder of its own, and the music folder the commands change.
struct Fixture {
    TempDir state;
    TempDir music;
    Journal journal{state.path() + "/journal"};
};

// Writes entry `id` with the given change records, as an earlier version, a crash (not closed) or
// a damaged disk may have left it.
void WriteEntry(Fixture& f, const std::string& command, const std::vector<std::string>& files,
                      const std::vector<std::string>& records, uint64_t id = 1, bool closed = true) {
    journal::Header h;
    h.Id = id;
    h.Command = command;
    h.Files = files;
    std::string bytes;
    journal::Frame(journal::EncodeHeader(h), bytes);
    for (const std::string& r : records) journal::Frame(r, bytes);
    if (closed) journal::Frame(journal::RecordWriter(journal::kClosed).Payload(), bytes);
    ::mkdir((f.state.path() + "/journal").c_str(), 0700);
    WriteBytes(f.state.path() + "/journal/" + std::to_string(id) + ".entry", ToBytes(bytes));
}

} // namespace

TEST(JournalRename, UndoRestoresNamesWithClashesAndCaseChangesAndRedoRenamesAgain) {
    Fixture f;
    // a, b and c all propose "Same.mp3" (one already exists: _001, _002, _003); x changes its case only.
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3", "x.mp3", "Same.mp3", "keep.mp3"})
        WriteBytes(f.music.file(n), Noise(300, n[0]));
    const Snapshot before = Take(f.music);
    const std::vector<RenameRequest> requests{
        {"a.mp3", "Same.mp3"}, {"b.mp3", "Same.mp3"}, {"c.mp3", "Same.mp3"}, {"x.mp3", "X.mp3"}};
    {
        const auto entry = f.journal.Begin("Rename files", {});
        CarryOutRenames(f.music.path(), PlanRenames(f.music.path(), requests), entry.get());
    }
    const Snapshot renamed = Take(f.music);
    ASSERT_EQ(renamed.count("Same_003.mp3"), 1u);
    ASSERT_EQ(renamed.count("X.mp3"), 1u);

    const auto target = f.journal.UndoTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Command, "Rename files");
    const UndoResult dry = f.journal.Undo(target->Id, true);
    EXPECT_EQ(dry.Files.size(), 4u);
    EXPECT_FALSE(dry.AnySkipped());
    EXPECT_EQ(Take(f.music), renamed);  // a dry run changes nothing

    const UndoResult undo = f.journal.Undo(target->Id);
    EXPECT_EQ(Statuses(undo), std::vector<UndoFileStatus>(4, UndoFileStatus::Restored));
    EXPECT_EQ(undo.Files.front().Path, f.music.file("X.mp3"));  // the last rename first
    EXPECT_EQ(undo.Files.front().RestoredPath, f.music.file("x.mp3"));
    EXPECT_EQ(Take(f.music), before);
    EXPECT_TRUE(f.journal.Entry(target->Id)->Undone);
    EXPECT_FALSE(f.journal.UndoTarget());

    const auto redo = f.journal.RedoTarget();
    ASSERT_TRUE(redo);
    EXPECT_EQ(redo->Id, undo.UndoEntryId);
    EXPECT_EQ(redo->Target, "Rename files");
    f.journal.Undo(redo->Id);
    EXPECT_EQ(Take(f.music), renamed);
    EXPECT_FALSE(f.journal.RedoTarget());
    ASSERT_TRUE(f.journal.UndoTarget());  // the redo can be undone in turn
    EXPECT_EQ(f.journal.UndoTarget()->Depth, 2);
}

// Renames that went as planned are recorded as runs; one that met a late clash breaks the run
// with its own name, and one that failed is not done. The entry reads back each as it went, and
// the undo finds each file by it (the vanished one is skipped).
TEST(JournalRename, TheEntryTellsWhichRenamesWentAsPlanned) {
    Fixture f;
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}) WriteBytes(f.music.file(n), Noise(100, n[0]));
    const auto plan = PlanRenames(f.music.path(), {{"a.mp3", "A.mp3"}, {"b.mp3", "B.mp3"}, {"c.mp3", "C.mp3"},
                                                   {"d.mp3", "D.mp3"}, {"e.mp3", "E.mp3"}});
    WriteBytes(f.music.file("C.mp3"), Noise(10, 1));  // taken after the plan: c gets C_001.mp3
    ASSERT_EQ(::unlink(f.music.file("d.mp3").c_str()), 0);  // gone: its rename fails
    uint64_t id = 0;
    {
        const auto entry = f.journal.Begin("rename", {});
        id = entry->Id();
        CarryOutRenames(f.music.path(), plan, entry.get());
    }
    const journal::ParsedEntry parsed = journal::ParseEntry(Text(ReadBytes(EntryPath(f.journal.Folder(), id))));
    ASSERT_TRUE(parsed.Closed);
    std::vector<std::pair<bool, std::string>> done;
    for (const journal::Record& r : parsed.Changes) done.emplace_back(r.Done, r.DoneName);
    EXPECT_EQ(done, (std::vector<std::pair<bool, std::string>>{
                        {true, ""}, {true, ""}, {true, "C_001.mp3"}, {false, ""}, {true, ""}}));
    using S = UndoFileStatus;
    EXPECT_EQ(Statuses(f.journal.Undo(id)), (std::vector<S>{S::Restored, S::Skipped, S::Restored, S::Restored, S::Restored}));
    EXPECT_EQ(f.music.Names(), (std::vector<std::string>{"C.mp3", "a.mp3", "b.mp3", "c.mp3", "e.mp3"}));
}

TEST(JournalRename, AFileRenamedOrReplacedSinceIsSkippedAndTheRestRestored) {
    Fixture f;
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) WriteBytes(f.music.file(n), Noise(100, n[0]));
    {
        const auto entry = f.journal.Begin("rename", {});
        CarryOutRenames(f.music.path(),
                        PlanRenames(f.music.path(), {{"1.mp3", "one.mp3"}, {"2.mp3", "two.mp3"}, {"3.mp3", "three.mp3"}}),
                        entry.get());
    }
    ASSERT_EQ(::rename(f.music.file("two.mp3").c_str(), f.music.file("moved.mp3").c_str()), 0);  // gone since
    WriteBytes(f.music.file("1.mp3"), ToBytes("a new file took the old name"));
    const UndoResult r = f.journal.Undo(f.journal.UndoTarget()->Id);
    EXPECT_TRUE(r.AnySkipped());
    ASSERT_EQ(r.Files.size(), 3u);
    EXPECT_EQ(r.Files[0].Status, UndoFileStatus::Restored);  // three.mp3 -> 3.mp3
    EXPECT_EQ(r.Files[1].Status, UndoFileStatus::Skipped);
    EXPECT_EQ(r.Files[1].Reason, "File not found");
    EXPECT_EQ(r.Files[2].Status, UndoFileStatus::Skipped);
    EXPECT_EQ(r.Files[2].Reason, "the old name is taken");
    EXPECT_EQ(ReadBytes(f.music.file("1.mp3")), ToBytes("a new file took the old name"));  // never replaced
    EXPECT_EQ(ReadBytes(f.music.file("3.mp3")), Noise(100, '3'));
    EXPECT_EQ(ReadBytes(f.music.file("one.mp3")), Noise(100, '1'));
}

TEST(JournalTrailers, SaveTagsOverTaggedAndUntaggedFilesUndoesByteForByte) {
    Fixture f;
    WriteBytes(f.music.file("tagged.mp3"), Noise(4000, 1) + MakeTrailer("Old", "Artist", "Album", "1999"));
    WriteBytes(f.music.file("untagged.mp3"), Noise(4000, 2));
    WriteBytes(f.music.file("short.mp3"), Noise(60, 3));  // under 128 bytes: never gets a trailer
    WriteBytes(f.music.file("touched.mp3"), Noise(4000, 4) + MakeTrailer("T", "A", "B"));
    WriteBytes(f.music.file("rewritten.mp3"), Noise(4000, 5) + MakeTrailer("R", "A", "B"));
    const Snapshot before = Take(f.music);
    std::vector<std::string> files;
    for (const auto& [name, bytes] : before) files.push_back(f.music.file(name));

    MultiTagFields fields;
    fields.Artist = "";
    fields.Comment = "";
    {
        const auto entry = f.journal.Begin("Save Tags", files);
        WriteMultiTags(files, fields, entry.get());
    }
    const Snapshot written = Take(f.music);
    ASSERT_NE(written.at("untagged.mp3"), before.at("untagged.mp3"));
    // Another program writes the trailer of one file after the command, and the audio of another
    // (same size, same trailer: only its time tells; set a second on, as a write that comes later
    // than the clock's next tick gets).
    WriteBytes(f.music.file("touched.mp3"), Noise(4000, 4) + MakeTrailer("Mine", "A", "B"));
    Bytes rewritten = written.at("rewritten.mp3");
    rewritten[100] ^= 1;
    WriteBytes(f.music.file("rewritten.mp3"), rewritten);
    SetModifiedLater(f.music.file("rewritten.mp3"), 1);

    const auto entry = f.journal.UndoTarget();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Files, files);
    const UndoResult r = f.journal.Undo(entry->Id);
    ASSERT_EQ(r.Files.size(), 4u);  // the short file was not changed, so there is nothing to undo
    for (const UndoFileResult& file : r.Files) {
        if (file.Path == f.music.file("touched.mp3") || file.Path == f.music.file("rewritten.mp3")) {
            EXPECT_EQ(file.Status, UndoFileStatus::Skipped);
            EXPECT_EQ(file.Reason, "changed since");
        } else {
            EXPECT_EQ(file.Status, UndoFileStatus::Restored) << file.Path;
        }
    }
    Snapshot expected = before;
    expected["touched.mp3"] = Noise(4000, 4) + MakeTrailer("Mine", "A", "B");
    expected["rewritten.mp3"] = rewritten;
    EXPECT_EQ(Take(f.music), expected);

    // Redo writes the new trailers again where the undo restored them.
    f.journal.Undo(f.journal.RedoTarget()->Id);
    expected = written;
    expected["touched.mp3"] = Noise(4000, 4) + MakeTrailer("Mine", "A", "B");
    expected["rewritten.mp3"] = rewritten;
    EXPECT_EQ(Take(f.music), expected);
}

TEST(JournalTrailers, AnEntryRecordingEachFilesTimeAfterwardsStillUndoes) {
    // Entries of earlier versions hold each file's state after its change: undo compares it exactly.
    Fixture f;
    const Bytes before = Noise(500, 1) + MakeTrailer("Old", "", "");
    const Bytes after = Noise(500, 1) + MakeTrailer("New", "", "");
    std::vector<std::string> files;
    std::vector<FileStamp> stamps;
    for (const char* n : {"kept.mp3", "touched.mp3"}) {
        files.push_back(f.music.file(n));
        WriteBytes(files.back(), after);
        struct stat st {};
        ASSERT_EQ(::stat(files.back().c_str(), &st), 0);
        stamps.push_back(StampOf(st));
    }
    std::vector<std::string> records;
    Id3v1Block oldBlock, newBlock;
    std::copy(before.end() - 128, before.end(), oldBlock.begin());
    std::copy(after.end() - 128, after.end(), newBlock.begin());
    for (size_t i = 0; i < files.size(); ++i) {
        FileStamp was = stamps[i];
        was.MTimeNs -= 1000000000;
        records.push_back(journal::RecordWriter(journal::kTrailer).Text(files[i]).Stamp(was).Block(oldBlock).Block(newBlock).Payload());
    }
    for (size_t i = 0; i < files.size(); ++i)
        records.push_back(journal::RecordWriter(journal::kDone).Number(i).Text("").Stamp(stamps[i]).Payload());
    WriteEntry(f, "Save Tags", files, records);
    SetModifiedLater(files[1], -2);  // set back: a time that is not the one recorded

    const UndoResult r = f.journal.Undo(1);
    EXPECT_EQ(Statuses(r), (std::vector<UndoFileStatus>{UndoFileStatus::Skipped, UndoFileStatus::Restored}));
    EXPECT_EQ(ReadBytes(files[0]), before);
    EXPECT_EQ(ReadBytes(files[1]), after);
}

TEST(JournalTrailers, EditorSaveUndoes) {
    Fixture f;
    const Bytes original = Noise(1000, 7) + MakeTrailer("Title", "Artist", "");
    WriteBytes(f.music.file("song.mp3"), original);
    {
        const auto entry = f.journal.Begin("Save tag", {f.music.file("song.mp3")});
        EditorFields fields;
        fields.Title = "New";
        SaveTrailer(f.music.file("song.mp3"), BuildEditorTrailer(fields), entry.get());
    }
    ASSERT_NE(ReadBytes(f.music.file("song.mp3")), original);
    const UndoResult r = f.journal.Undo(f.journal.UndoTarget()->Id);
    EXPECT_EQ(Statuses(r), std::vector<UndoFileStatus>{UndoFileStatus::Restored});
    EXPECT_EQ(ReadBytes(f.music.file("song.mp3")), original);
    EXPECT_THROW(f.journal.Undo(r.EntryId), ECoreError);  // already undone
}

TEST(JournalRemoval, StripOfAFiveMegabyteTagUndoesAndRedoes) {
    Fixture f;
    const Bytes withTag = Id3v2Tag("Title", 5 << 20) + Noise(200000, 9);
    const Bytes other = Id3v2Tag("Other", 100) + Noise(5000, 10) + MakeTrailer("Own", "", "");
    WriteBytes(f.music.file("big.mp3"), withTag);
    WriteBytes(f.music.file("other.mp3"), other);
    {
        const auto entry = f.journal.Begin("strip-v2", {f.music.file("big.mp3"), f.music.file("other.mp3")});
        ASSERT_TRUE(StripId3v2(f.music.file("big.mp3"), entry.get()).Removed());
        ASSERT_TRUE(StripId3v2(f.music.file("other.mp3"), entry.get()).Removed());
    }
    const Snapshot stripped = Take(f.music);
    ASSERT_EQ(stripped.at("big.mp3").size(), 200000u + 128);  // the trailer made from the tag
    const UndoResult r = f.journal.Undo(f.journal.UndoTarget()->Id);
    EXPECT_EQ(Statuses(r), std::vector<UndoFileStatus>(2, UndoFileStatus::Restored));
    EXPECT_EQ(ReadBytes(f.music.file("big.mp3")), withTag);
    EXPECT_EQ(ReadBytes(f.music.file("other.mp3")), other);
    EXPECT_EQ(f.music.Names(), (std::vector<std::string>{"big.mp3", "other.mp3"}));  // no new file left

    f.journal.Undo(f.journal.RedoTarget()->Id);
    EXPECT_EQ(Take(f.music), stripped);
}

TEST(JournalRemoval, ARecordNamingMoreTagBytesThanTheJournalHoldsIsSkipped) {
    Fixture f;
    const Bytes file = Noise(3000, 12);
    WriteBytes(f.music.file("a.mp3"), file);
    struct stat st {};
    ASSERT_EQ(::stat(f.music.file("a.mp3").c_str(), &st), 0);
    FileStamp was = StampOf(st);
    was.Size += int64_t{1} << 62;
    // A removal of 2^62 bytes at the start (the file as left matches it), its side file empty.
    WriteEntry(f, "strip-v2", {f.music.file("a.mp3")},
                     {journal::RecordWriter(journal::kSplice).Text(f.music.file("a.mp3")).Stamp(was).Number(0).Number(0)
                          .Number(uint64_t{1} << 62).Number(0).Number(0).Text("").Text("").Text(Text(Bytes(file.begin(), file.begin() + 16)))
                          .Payload(),
                      journal::RecordWriter(journal::kDone).Number(0).Text("").Stamp(StampOf(st)).Payload()});
    WriteBytes(f.state.path() + "/journal/1.tags", {});
    const UndoResult r = f.journal.Undo(1);
    EXPECT_EQ(Statuses(r), std::vector<UndoFileStatus>{UndoFileStatus::Skipped});
    EXPECT_EQ(ReadBytes(f.music.file("a.mp3")), file);
}

TEST(JournalRemoval, AFileChangedAfterTheStripIsSkipped) {
    Fixture f;
    WriteBytes(f.music.file("a.mp3"), Id3v2Tag("T", 1000) + Noise(3000, 11));
    {
        const auto entry = f.journal.Begin("strip-v2", {f.music.file("a.mp3")});
        ASSERT_TRUE(StripId3v2(f.music.file("a.mp3"), entry.get()).Removed());
    }
    Bytes changed = ReadBytes(f.music.file("a.mp3"));
    changed[10] ^= 1;  // same size, new time
    WriteBytes(f.music.file("a.mp3"), changed);
    const UndoResult r = f.journal.Undo(f.journal.UndoTarget()->Id);
    EXPECT_EQ(Statuses(r), std::vector<UndoFileStatus>{UndoFileStatus::Skipped});
    EXPECT_EQ(ReadBytes(f.music.file("a.mp3")), changed);
}

TEST(JournalBounds, KeepsTheNewestEntriesAndDropsOldOnesWhole) {
    TempDir state;
    Journal journal(state.path(), {3, 1 << 20});
    for (int i = 0; i < 5; ++i) RecordCommand(journal, "c" + std::to_string(i));
    std::vector<std::string> kept;
    for (const JournalEntryInfo& e : journal.Entries()) kept.push_back(e.Command);
    EXPECT_EQ(kept, (std::vector<std::string>{"c2", "c3", "c4"}));

    // Removed tags beyond the byte bound drop the entries that hold them, oldest first.
    TempDir music;
    Journal small(state.path() + "/small", {100, 3000});
    for (int i = 0; i < 3; ++i) {
        const std::string file = music.file(std::to_string(i) + ".mp3");
        WriteBytes(file, Id3v2Tag("T", 2000) + Noise(500, i));
        StripId3v2(file, small.Begin("strip " + std::to_string(i), {file}).get());
    }
    RecordCommand(small, "next");
    kept.clear();
    for (const JournalEntryInfo& e : small.Entries()) kept.push_back(e.Command);
    EXPECT_EQ(kept, (std::vector<std::string>{"strip 2", "next"}));
    EXPECT_EQ(::access((state.path() + "/small/1.tags").c_str(), F_OK), -1);
}

TEST(JournalLimits, FromTheSettings) {
    IniFile ini;
    ini.Parse("[Settings]\nJournalEntries=7\nJournalBytes=1000\n");
    EXPECT_EQ(JournalLimitsFromSettings(ini).Entries, 7u);
    EXPECT_EQ(JournalLimitsFromSettings(ini).TagBytes, 1000u);
    ini.Parse("[Settings]\nJournalEntries=-1\nJournalBytes=lots\n");
    EXPECT_EQ(JournalLimitsFromSettings(ini).Entries, 100u);
    EXPECT_EQ(JournalLimitsFromSettings(ini).TagBytes, uint64_t{2} << 30);
}

TEST(JournalDiskFull, StopsTheCommandBeforeAnyFileIsTouched) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    TempDir music;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(music.file(std::to_string(i) + ".mp3"));
        WriteBytes(files.back(), Noise(1000, i));
    }
    const Snapshot before = Take(music);
    Journal journal(disk.path() + "/journal");
    auto entry = journal.Begin("Save Tags", files);
    disk.Fill();
    MultiTagFields fields;
    fields.Title = "x";
    try {
        WriteMultiTags(files, fields, entry.get());
        FAIL() << "the command went on without its journal";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
    EXPECT_EQ(Take(music), before);
}

TEST(JournalEntries, AnEntryLeftOpenIsInterruptedAndRollsBack) {
    Fixture f;
    for (const char* n : {"a.mp3", "b.mp3"}) WriteBytes(f.music.file(n), Noise(500, n[0]));
    const Snapshot before = Take(f.music);
    const pid_t child = ::fork();
    if (child == 0) {
        // Cut short after its first rename: the entry is never closed.
        Journal journal(f.state.path() + "/journal");
        auto entry = journal.Begin("rename", {});
        auto plan = PlanRenames(f.music.path(), {{"a.mp3", "A1.mp3"}});
        CarryOutRenames(f.music.path(), plan, entry.get());
        ::_exit(0);  // no destructor closes the entry
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto interrupted = f.journal.InterruptedEntries();
    ASSERT_EQ(interrupted.size(), 1u);
    EXPECT_TRUE(interrupted[0].Interrupted());
    EXPECT_EQ(f.journal.UndoTarget()->Id, interrupted[0].Id);
    f.journal.Undo(interrupted[0].Id);
    EXPECT_EQ(Take(f.music), before);
    EXPECT_TRUE(f.journal.InterruptedEntries().empty());
}

TEST(JournalEntries, AnOpenEntryIsRunningAndCannotBeUndone) {
    Fixture f;
    auto entry = f.journal.Begin("Save Tags", {});
    entry->RecordTrailers({{f.music.file("a.mp3"), {}, std::nullopt, Id3v1Block{}}});  // on disk now
    const auto list = f.journal.Entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].Running);
    EXPECT_FALSE(list[0].Interrupted());
    EXPECT_TRUE(f.journal.InterruptedEntries().empty());
    EXPECT_THROW(f.journal.Undo(list[0].Id), ECoreError);
    entry.reset();
    EXPECT_TRUE(f.journal.Entries()[0].Complete);
}

TEST(JournalEntries, ABriefListReadsTheSameEntriesWithoutTheirFiles) {
    Fixture f;
    // Lists of files far longer than the first bytes a brief list reads of each entry.
    std::vector<std::string> many, few = {f.music.file("x.mp3")};
    for (int i = 0; i < 300; ++i) many.push_back(f.music.file("a rather long name of file number " + std::to_string(i) + ".mp3"));
    WriteEntry(f, "Save Tags", many, {}, 1);
    WriteEntry(f, "strip-v2", few, {}, 2);
    WriteEntry(f, "Rename files", many, {}, 3, false);  // cut short: interrupted
    const auto full = f.journal.Entries();
    const auto brief = f.journal.Entries(false);
    ASSERT_EQ(full.size(), 3u);
    ASSERT_EQ(brief.size(), 3u);
    for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(brief[i].Id, full[i].Id);
        EXPECT_EQ(brief[i].Command, full[i].Command);
        EXPECT_EQ(brief[i].FileCount, full[i].Files.size());
        EXPECT_EQ(full[i].FileCount, full[i].Files.size());
        EXPECT_EQ(brief[i].Complete, full[i].Complete);
        EXPECT_EQ(brief[i].Interrupted(), full[i].Interrupted());
    }
    EXPECT_EQ(full[0].Files, many);
    EXPECT_TRUE(brief[0].Files.empty());
    EXPECT_TRUE(brief[0].Complete);
    EXPECT_TRUE(brief[2].Interrupted());
    EXPECT_EQ(f.journal.UndoTarget()->Id, 3u);
    ASSERT_EQ(f.journal.InterruptedEntries().size(), 1u);
    EXPECT_EQ(f.journal.InterruptedEntries()[0].FileCount, many.size());
    EXPECT_EQ(f.journal.FilesOf(3), many);
}

TEST(JournalEntries, ACommandThatChangedNothingLeavesNoEntry) {
    Fixture f;
    WriteBytes(f.music.file("a.mp3"), Noise(100, 1));
    {
        const auto entry = f.journal.Begin("Rename files", {f.music.file("a.mp3")});
        CarryOutRenames(f.music.path(), PlanRenames(f.music.path(), {{"a.mp3", "a.mp3"}}), entry.get());
    }
    EXPECT_TRUE(f.journal.Entries().empty());
    EXPECT_FALSE(f.journal.UndoTarget());
}
