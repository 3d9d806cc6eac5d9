// The change journal over real files: each command's entry undone (and redone) leaves every file
// byte for byte as before; a file changed in between is skipped and named; the journal's bounds;
// a full disk stops a command before it touches a file.
#include "core/batch/editor_trailer.h"
#include "core/batch/id3v2_transfer.h"
#include "core/batch/multi_writer.h"
#include "core/batch/rename_files.h"
#include "core/commands/remove_id3v2.h"
#include "core/commands/undo.h"
#include "core/commands/write_tags.h"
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
    const auto entry = journal.Begin(name, {"/nowhere/old.mp3"});
    entry->RenameDone(entry->RecordRenames({{"/nowhere", "old.mp3", "new.mp3", "new.mp3", {}}}), "");
    entry->Close();
}

// The paths of the named files of a folder, as a command lists them in its entry.
std::vector<std::string> In(const TempDir& dir, std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* n : names) paths.push_back(dir.file(n));
    return paths;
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
        const auto entry = f.journal.Begin("Rename files", In(f.music, {"a.mp3", "b.mp3", "c.mp3", "x.mp3"}));
        CarryOutRenames(f.music.path(), PlanRenames(f.music.path(), requests), entry.get());
    }
    const Snapshot renamed = Take(f.music);
    ASSERT_EQ(renamed.count("Same_003.mp3"), 1u);
    ASSERT_EQ(renamed.count("X.mp3"), 1u);

    const auto target = f.journal.UndoTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Command, "Rename files");
    const UndoResult dry = UndoEntry(f.journal, target->Id, true);
    EXPECT_EQ(dry.Files.size(), 4u);
    EXPECT_FALSE(dry.AnySkipped());
    EXPECT_EQ(Take(f.music), renamed);  // a dry run changes nothing

    const UndoResult undo = UndoEntry(f.journal, target->Id);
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
    UndoEntry(f.journal, redo->Id);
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
        const auto entry = f.journal.Begin("rename", In(f.music, {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}));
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
    EXPECT_EQ(Statuses(UndoEntry(f.journal, id)), (std::vector<S>{S::Restored, S::Skipped, S::Restored, S::Restored, S::Restored}));
    EXPECT_EQ(f.music.Names(), (std::vector<std::string>{"C.mp3", "a.mp3", "b.mp3", "c.mp3", "e.mp3"}));
}

TEST(JournalRename, AFileRenamedOrReplacedSinceIsSkippedAndTheRestRestored) {
    Fixture f;
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) WriteBytes(f.music.file(n), Noise(100, n[0]));
    {
        const auto entry = f.journal.Begin("rename", In(f.music, {"1.mp3", "2.mp3", "3.mp3"}));
        CarryOutRenames(f.music.path(),
                        PlanRenames(f.music.path(), {{"1.mp3", "one.mp3"}, {"2.mp3", "two.mp3"}, {"3.mp3", "three.mp3"}}),
                        entry.get());
    }
    ASSERT_EQ(::rename(f.music.file("two.mp3").c_str(), f.music.file("moved.mp3").c_str()), 0);  // gone since
    WriteBytes(f.music.file("1.mp3"), ToBytes("a new file took the old name"));
    const UndoResult r = UndoEntry(f.journal, f.journal.UndoTarget()->Id);
    EXPECT_TRUE(r.AnySkipped());
    ASSERT_EQ(r.Files.size(), 3u);
    EXPECT_EQ(r.Files[0].Status, UndoFileStatus::Restored);  // three.mp3 -> 3.mp3
    EXPECT_EQ(r.Files[1].Status, UndoFileStatus::Skipped);
    EXPECT_EQ(UndoSkipText(r.Files[1]), "File not found");
    EXPECT_EQ(r.Files[2].Status, UndoFileStatus::Skipped);
    EXPECT_EQ(r.Files[2].Skip, UndoSkip::OldNameTaken);
    EXPECT_EQ(ReadBytes(f.music.file("1.mp3")), ToBytes("a new file took the old name"));  // never replaced
    EXPECT_EQ(ReadBytes(f.music.file("3.mp3")), Noise(100, '3'));
    EXPECT_EQ(ReadBytes(f.music.file("one.mp3")), Noise(100, '1'));
}

// A later change through a new file gives the renamed file a new inode: the rename's undo follows
// the journal from the file it renamed to the one that took its place, whether or not that later
// change was undone first.
TEST(JournalRename, UndoFindsTheFileALaterRewriteReplaced) {
    for (const bool undoStripFirst : {true, false}) {
        SCOPED_TRACE(undoStripFirst ? "strip undone first" : "rename undone alone");
        Fixture f;
        const Bytes original = Id3v2TitleTag("T", 1000) + Noise(3000, 12);
        WriteBytes(f.music.file("a.mp3"), original);
        {
            const auto entry = f.journal.Begin("rename", In(f.music, {"a.mp3"}));
            CarryOutRenames(f.music.path(), PlanRenames(f.music.path(), {{"a.mp3", "b.mp3"}}), entry.get());
        }
        const uint64_t rename = f.journal.UndoTarget()->Id;
        struct stat before {};
        ASSERT_EQ(::stat(f.music.file("b.mp3").c_str(), &before), 0);
        {
            const auto entry = f.journal.Begin("strip-v2", In(f.music, {"b.mp3"}));
            ASSERT_TRUE(StripId3v2(f.music.file("b.mp3"), entry.get()).Removed());
        }
        const Bytes stripped = ReadBytes(f.music.file("b.mp3"));
        struct stat after {};
        ASSERT_EQ(::stat(f.music.file("b.mp3").c_str(), &after), 0);
        ASSERT_NE(after.st_ino, before.st_ino) << "the tag was removed in place";
        if (undoStripFirst) {
            EXPECT_FALSE(UndoEntry(f.journal, f.journal.UndoTarget()->Id).AnySkipped());
        }
        const UndoResult r = UndoEntry(f.journal, rename);
        EXPECT_EQ(Statuses(r), std::vector<UndoFileStatus>{UndoFileStatus::Restored});
        EXPECT_EQ(f.music.Names(), std::vector<std::string>{"a.mp3"});
        EXPECT_EQ(ReadBytes(f.music.file("a.mp3")), undoStripFirst ? original : stripped);
    }
}

// Without a home folder there is no journal: every command changes its files all the same.
TEST(JournalOff, CommandsWriteWithoutAnEntry) {
    TempDir music;
    Journal none("");
    const std::string path = music.file("a.mp3");
    WriteBytes(path, Id3v2TitleTag("T", 1000) + Noise(3000, 13));
    FileTagFields fields;
    fields.V1.Title = "One";
    fields.V2.Title = "One";
    const WriteTagsResult written = WriteTags(none, "write", {path}, fields, V2WriteMode::Update);
    EXPECT_TRUE(written.FailedPath.empty());
    EXPECT_EQ(ReadId3v1Tag(path).Title, "One");
    EditorFields editor;
    editor.Title = "Two";
    SaveTag(none, path, editor, {}, V2WriteMode::Leave);
    EXPECT_EQ(ReadId3v1Tag(path).Title, "Two");
    const std::vector<Id3v2StripResult> stripped = RemoveId3v2(none, "strip-v2", {path}, true, {}, {});
    ASSERT_EQ(stripped.size(), 1u);
    EXPECT_TRUE(stripped[0].Removed());
    EXPECT_TRUE(none.Entries(false).empty());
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
    const UndoResult r = UndoEntry(f.journal, entry->Id);
    ASSERT_EQ(r.Files.size(), 4u);  // the short file was not changed, so there is nothing to undo
    for (const UndoFileResult& file : r.Files) {
        if (file.Path == f.music.file("touched.mp3") || file.Path == f.music.file("rewritten.mp3")) {
            EXPECT_EQ(file.Status, UndoFileStatus::Skipped);
            EXPECT_EQ(file.Skip, UndoSkip::ChangedSince);
        } else {
            EXPECT_EQ(file.Status, UndoFileStatus::Restored) << file.Path;
        }
    }
    Snapshot expected = before;
    expected["touched.mp3"] = Noise(4000, 4) + MakeTrailer("Mine", "A", "B");
    expected["rewritten.mp3"] = rewritten;
    EXPECT_EQ(Take(f.music), expected);

    // Redo writes the new trailers again where the undo restored them.
    UndoEntry(f.journal, f.journal.RedoTarget()->Id);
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

    const UndoResult r = UndoEntry(f.journal, 1);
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
    const UndoResult r = UndoEntry(f.journal, f.journal.UndoTarget()->Id);
    EXPECT_EQ(Statuses(r), std::vector<UndoFileStatus>{UndoFileStatus::Restored});
    EXPECT_EQ(ReadBytes(f.music.file("song.mp3")), original);
    EXPECT_THROW(UndoEntry(f.journal, r.EntryId), ECoreError);  // already undone
}

TEST(JournalRemoval, StripOfAFiveMegabyteTagUndoesAndRedoes) {
    Fixture f;
    const Bytes withTag = Id3v2TitleTag("Title", 5 << 20) + Noise(200000, 9);
    const Bytes other = Id3v2TitleTag("Other", 100) + Noise(5000, 10) + MakeTrailer("Own", "", "");
    WriteBytes(f.music.file("big.mp3"), withTag);
    WriteBytes(f.music.file("other.mp3"), other);
    {
        const auto entry = f.journal.Begin("strip-v2", {f.music.file("big.mp3"), f.music.file("other.mp3")});
        ASSERT_TRUE(StripId3v2(f.music.file("big.mp3"), entry.get()).Removed());
        ASSERT_TRUE(StripId3v2(f.music.file("other.mp3"), entry.get()).Removed());
    }
    const Snapshot stripped = Take(f.music);
    ASSERT_EQ(stripped.at("big.mp3").size(), 200000u + 128);  // the trailer made from the tag
    const UndoResult r = UndoEntry(f.journal, f.journal.UndoTarget()->Id);
    EXPECT_EQ(Statuses(r), std::vector<UndoFileStatus>(2, UndoFileStatus::Restored));
    EXPECT_EQ(ReadBytes(f.music.file("big.mp3")), withTag);
    EXPECT_EQ(ReadBytes(f.music.file("other.mp3")), other);
    EXPECT_EQ(f.music.Names(), (std::vector<std::string>{"big.mp3", "other.mp3"}));  // no new file left

    UndoEntry(f.journal, f.journal.RedoTarget()->Id);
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
    const UndoResult r = UndoEntry(f.journal, 1);
    EXPECT_EQ(Statuses(r), std::vector<UndoFileStatus>{UndoFileStatus::Skipped});
    EXPECT_EQ(ReadBytes(f.music.file("a.mp3")), file);
}

TEST(JournalRemoval, AFileChangedAfterTheStripIsSkipped) {
    Fixture f;
    WriteBytes(f.music.file("a.mp3"), Id3v2TitleTag("T", 1000) + Noise(3000, 11));
    {
        const auto entry = f.journal.Begin("strip-v2", {f.music.file("a.mp3")});
        ASSERT_TRUE(StripId3v2(f.music.file("a.mp3"), entry.get()).Removed());
    }
    Bytes changed = ReadBytes(f.music.file("a.mp3"));
    changed[10] ^= 1;  // same size, new time
    WriteBytes(f.music.file("a.mp3"), changed);
    const UndoResult r = UndoEntry(f.journal, f.journal.UndoTarget()->Id);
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
        WriteBytes(file, Id3v2TitleTag("T", 2000) + Noise(500, i));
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
        EXPECT_EQ(std::string(e.what()), "the change journal (" + disk.path() + "/journal): Disk full; no file was changed");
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
        auto entry = journal.Begin("rename", In(f.music, {"a.mp3"}));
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
    UndoEntry(f.journal, interrupted[0].Id);
    EXPECT_EQ(Take(f.music), before);
    EXPECT_TRUE(f.journal.InterruptedEntries().empty());
}

TEST(JournalEntries, AnOpenEntryIsRunningAndCannotBeUndone) {
    Fixture f;
    auto entry = f.journal.Begin("Save Tags", {});
    entry->TrailersWritten(entry->RecordTrailers({{f.music.file("a.mp3"), {}, std::nullopt, Id3v1Block{}}}), {true}, 0);
    const auto list = f.journal.Entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].Running);
    EXPECT_FALSE(list[0].Interrupted());
    EXPECT_TRUE(f.journal.InterruptedEntries().empty());
    EXPECT_THROW(UndoEntry(f.journal, list[0].Id), ECoreError);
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

// The bounds never drop an entry a crash left open: its records, and for a removal moving in
// place the bytes the move overwrote, are the only way back for its file. The listing tells why
// the journal is past its limits.
TEST(JournalBounds, AnInterruptedEntryIsKeptWhateverTheLimits) {
    Fixture f;
    Journal journal(f.state.path() + "/journal", {1, 1 << 20});
    WriteBytes(f.music.file("a.mp3"), Noise(300, 1));
    struct stat st {};
    ASSERT_EQ(::stat(f.music.file("a.mp3").c_str(), &st), 0);
    const auto record = journal::RecordWriter(journal::kRename)
                            .Text(f.music.path()).Text("a.mp3").Text("b.mp3").Text("b.mp3").Stamp(StampOf(st))
                            .Payload();
    WriteEntry(f, "rename", {f.music.file("a.mp3")}, {record}, 1, false);
    const auto ids = [&] {
        std::vector<uint64_t> list;
        for (const JournalEntryInfo& e : journal.Entries()) list.push_back(e.Id);
        return list;
    };
    for (int i = 0; i < 4; ++i) RecordCommand(journal, "c" + std::to_string(i));
    EXPECT_EQ(ids(), (std::vector<uint64_t>{1, 5}));
    ASSERT_EQ(journal.InterruptedEntries().size(), 1u);
    EXPECT_EQ(journal.Bounds().Open, 1u);
    EXPECT_EQ(journal.Bounds().Entries, 2u);
    UndoEntry(journal, 1);  // rolled back, it may go
    RecordCommand(journal, "next");
    EXPECT_EQ(ids(), std::vector<uint64_t>{7});
}

// A crafted entry whose header names one file cannot make an undo touch others: records naming
// files elsewhere are refused (and a dry run says so), leftovers of a removal outside its own
// naming rule stay.
TEST(JournalSafety, AnUndoTouchesOnlyTheFilesItsHeaderNames) {
    Fixture f;
    TempDir elsewhere;
    const std::string song = f.music.file("song.mp3"), victim = elsewhere.file("victim.mp3");
    WriteBytes(song, Noise(300, 1) + MakeTrailer("New", "", ""));
    WriteBytes(victim, Noise(300, 2) + MakeTrailer("Mine", "", ""));
    WriteBytes(elsewhere.file("other.mp3"), Noise(300, 3));
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    const Snapshot before = Take(elsewhere);
    using journal::RecordWriter;
    const Bytes oldTrailer = MakeTrailer("Old", "", "");
    Id3v1Block oldBlock{}, newBlock{};
    std::copy(oldTrailer.begin(), oldTrailer.end(), oldBlock.begin());
    const Bytes mine = MakeTrailer("Mine", "", "");
    std::copy(mine.begin(), mine.end(), newBlock.begin());
    const std::vector<std::string> records = {
        // a trailer change of a file the header does not name
        RecordWriter(journal::kTrailer).Text(victim).Stamp(StampOf(st)).Block(oldBlock).Block(newBlock).Payload(),
        // a rename in another folder, and one whose names leave the folder
        RecordWriter(journal::kRename).Text(elsewhere.path()).Text("gone.mp3").Text("other.mp3").Text("other.mp3")
            .Stamp({}).Payload(),
        RecordWriter(journal::kRename).Text(f.music.path()).Text("../x.mp3").Text("song.mp3").Text("song.mp3")
            .Stamp({}).Payload(),
        // a removal of song.mp3 whose "leftover" is a file elsewhere
        RecordWriter(journal::kSplice).Text(song).Stamp({}).Number(0).Number(0).Number(0).Number(0).Number(0)
            .Text("").Text("").Text("").Payload(),
        RecordWriter(journal::kTemp).Number(3).Text(victim).Payload(),
    };
    WriteEntry(f, "strip-v2", {song}, records, 1, false);
    const UndoResult dry = UndoEntry(f.journal, 1, true);
    EXPECT_TRUE(dry.Leftovers.empty());
    size_t refused = 0;
    for (const UndoFileResult& r : dry.Files) refused += r.Skip == UndoSkip::NotInEntry;
    EXPECT_EQ(refused, 3u);
    const UndoResult r = UndoEntry(f.journal, 1);
    EXPECT_TRUE(r.Leftovers.empty());
    EXPECT_EQ(Take(elsewhere), before);
    EXPECT_EQ(ReadId3v1Tag(song).Title, "New");
}

// What is planted in the journal's folder is never followed or waited on: a symbolic link as the
// next side file, a FIFO or a huge sparse file as an entry; a folder others may write is refused.
TEST(JournalSafety, PlantedFilesAreNeitherFollowedNorWaitedOn) {
    Fixture f;
    const std::string folder = f.state.path() + "/journal";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    TempDir elsewhere;
    WriteBytes(elsewhere.file("target"), ToBytes("keep me"));
    ASSERT_EQ(::symlink(elsewhere.file("target").c_str(), (folder + "/1.tags").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder + "/7.entry").c_str(), 0600), 0);
    {
        FileHandle sparse;
        ASSERT_EQ(sparse.Open(folder + "/5.entry", O_WRONLY | O_CREAT, 0600), 0);
        const Bytes frame{0xF0, 0xFF, 0xFF, 0x1F, 0, 0, 0, 0, 'H'};  // a header claiming 512 MiB
        ASSERT_EQ(sparse.WriteAt(frame.data(), frame.size(), 0), 0);
        ASSERT_EQ(sparse.Truncate(int64_t{3} << 30), 0);
    }
    EXPECT_TRUE(f.journal.Entries().empty());
    EXPECT_TRUE(f.journal.InterruptedEntries().empty());

    const std::string file = f.music.file("a.mp3");
    WriteBytes(file, Id3v2TitleTag("T", 100) + Noise(500, 1));
    ::unlink((folder + "/5.entry").c_str());
    ::unlink((folder + "/7.entry").c_str());
    ASSERT_EQ(f.journal.Entries().size(), 0u);
    {
        const auto entry = f.journal.Begin("strip-v2", {file});
        ASSERT_EQ(entry->Id(), 1u);
        ASSERT_TRUE(StripId3v2(file, entry.get()).Removed());
    }
    EXPECT_EQ(ReadBytes(elsewhere.file("target")), ToBytes("keep me"));
    struct stat st {};
    ASSERT_EQ(::lstat((folder + "/1.tags").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    UndoEntry(f.journal, 1);
    EXPECT_EQ(ReadBytes(file), Id3v2TitleTag("T", 100) + Noise(500, 1));

    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    try {
        f.journal.Begin("write", {file});
        FAIL() << "a folder others may write was used";
    } catch (const ECoreError& e) {
        EXPECT_NE(std::string(e.what()).find("may be written by other users"), std::string::npos) << e.what();
    }
    EXPECT_THROW(UndoEntry(f.journal, 1), ECoreError);
}

// An entry a command killed before its header left empty goes at the next start; one a live
// command holds stays.
TEST(JournalEntries, AnEmptyEntryOfADeadCommandGoesAtTheNextStart) {
    Fixture f;
    const std::string folder = f.state.path() + "/journal";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    WriteBytes(folder + "/3.entry", {});
    const auto held = f.journal.Begin("write", {f.music.file("x.mp3")});  // entry 4, open and empty
    EXPECT_TRUE(f.journal.InterruptedEntries().empty());
    EXPECT_EQ(::access((folder + "/3.entry").c_str(), F_OK), -1);
    EXPECT_EQ(::access((folder + "/4.entry").c_str(), F_OK), 0);
}
