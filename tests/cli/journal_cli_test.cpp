// brindlex-cli history and undo over real files, each test with a change journal of its own.
#include "core/tags/id3v1.h"
#include "support/cli_run.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <map>

using namespace brindlex;

namespace {

struct JournalCli {
    TempDir state, music;
    // The journal in a state folder of this test's own.
    CliRun Run(const std::string& args) const { return RunCli(args, "XDG_STATE_HOME=" + Q(state.path()) + " "); }
    std::map<std::string, Bytes> Take() const {
        std::map<std::string, Bytes> s;
        for (const std::string& name : music.Names()) s[name] = ReadBytes(music.file(name));
        return s;
    }
};

Bytes Audio(uint8_t fill) {
    Bytes b = RealMp3Audio();
    b.push_back(fill);  // files differ, so a swap of names would show
    return b;
}

// A file as today's taggers leave it: an ID3v2 tag in front, audio, an ID3v1 trailer behind.
Bytes Tagged(uint8_t fill, const std::string& title) {
    Bytes b = Id3v2TitleTag(title, 200);
    const Bytes audio = Audio(fill), trailer = MakeTrailer(title, "Band", "");
    b.insert(b.end(), audio.begin(), audio.end());
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
}

} // namespace

TEST(CliJournal, RenameWriteHistoryUndoAndRedo) {
    JournalCli j;
    WriteBytes(j.music.file("one.mp3"), Audio(1));
    WriteBytes(j.music.file("two.mp3"), Audio(2));
    const auto before = j.Take();
    ASSERT_EQ(j.Run("write --artist Band --title Song " + Q(j.music.path())).status, 0);
    ASSERT_EQ(j.Run("rename " + Q(j.music.path())).status, 0);  // Band - Song.mp3, Band - Song_001.mp3
    const auto after = j.Take();
    ASSERT_EQ(after.count("Band - Song_001.mp3"), 1u);

    const CliRun history = j.Run("history");
    ASSERT_EQ(history.status, 0) << history.err;
    EXPECT_NE(history.out.find("1\t"), std::string::npos);
    EXPECT_NE(history.out.find("\tdone\twrite\t2 files\n"), std::string::npos) << history.out;
    EXPECT_NE(history.out.find("\tdone\trename\t2 files\n"), std::string::npos) << history.out;

    const CliRun dry = j.Run("undo --dry-run");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("would rename " + j.music.file("Band - Song_001.mp3") + " -> " + j.music.file("two.mp3")),
              std::string::npos)
        << dry.out;
    EXPECT_EQ(j.Take(), after);

    const CliRun undoRename = j.Run("undo");
    EXPECT_EQ(undoRename.status, 0) << undoRename.err;
    EXPECT_NE(undoRename.out.find("entry 2 undone (as entry 3)"), std::string::npos) << undoRename.out;
    const CliRun undoWrite = j.Run("undo");
    EXPECT_EQ(undoWrite.status, 0) << undoWrite.err;
    EXPECT_NE(undoWrite.out.find("restored " + j.music.file("one.mp3")), std::string::npos) << undoWrite.out;
    EXPECT_EQ(j.Take(), before);
    EXPECT_EQ(j.Run("undo").status, 1);  // nothing left to undo

    // Redo the write: the undo of its undo (entry 4).
    ASSERT_EQ(j.Run("undo 4").status, 0);
    EXPECT_EQ(ReadId3v1Tag(j.music.file("one.mp3")).Artist, "Band");

    const CliRun json = j.Run("history --json");
    ASSERT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("\"id\": 4, \"command\": \"Undo\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"kind\": \"redo\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"undone\": true"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"file\": " "\"" + j.music.file("one.mp3") + "\"}"), std::string::npos) << json.out;
}

TEST(CliJournal, AFileChangedSinceIsSkippedWithExitOne) {
    JournalCli j;
    WriteBytes(j.music.file("a.mp3"), Audio(1));
    WriteBytes(j.music.file("b.mp3"), Audio(2));
    ASSERT_EQ(j.Run("write --title New " + Q(j.music.path())).status, 0);
    ASSERT_EQ(RunCli("write --title Mine " + Q(j.music.file("b.mp3")), "XDG_STATE_HOME=" + Q(j.music.file("other")) + " ").status, 0);
    const CliRun undo = j.Run("undo 1");
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find(j.music.file("b.mp3") + ": skipped: changed since"), std::string::npos) << undo.err;
    EXPECT_EQ(ReadId3v1Tag(j.music.file("b.mp3")).Title, "Mine");
    EXPECT_EQ(ReadBytes(j.music.file("a.mp3")), Audio(1));
}

TEST(CliJournal, EveryCommandNamesAnInterruptedEntryAndUndoRollsItBack) {
    JournalCli j;
    WriteBytes(j.music.file("a.mp3"), Audio(1));
    const auto before = j.Take();
    ASSERT_EQ(j.Run("write --title x " + Q(j.music.file("a.mp3"))).status, 0);
    // As if the command had been cut short before it closed its entry: the closing record (the
    // last 9 bytes, a frame of one byte) goes.
    const std::string entry = j.state.path() + "/brindlex/journal/1.entry";
    Bytes bytes = ReadBytes(entry);
    ASSERT_GT(bytes.size(), 9u);
    bytes.resize(bytes.size() - 9);
    WriteBytes(entry, bytes);

    const CliRun info = j.Run("info " + Q(j.music.file("a.mp3")));
    EXPECT_NE(info.err.find("entry 1 (write, "), std::string::npos) << info.err;
    EXPECT_NE(info.err.find("was interrupted; 'brindlex-cli undo 1' rolls it back"), std::string::npos) << info.err;
    const CliRun undo = j.Run("undo");
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(j.Take(), before);
    EXPECT_EQ(j.Run("info " + Q(j.music.file("a.mp3"))).err, "");
}

// Any two commands undo in reverse order back to the files as they were, and redo forward to the
// files as the second left them, byte for byte: each undo records the state it leaves a file in,
// and the undo of the older command accepts it.
TEST(CliJournal, AnyTwoCommandsUndoBackAndRedoForwardByteForByte) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"write --artist A DIR", "write --title T DIR"}, {"write --artist A DIR", "strip-v2 FILES"},
        {"strip-v2 FILES", "write --artist A DIR"},      {"rename DIR", "write --title T DIR"},
        {"write --title T DIR", "rename DIR"},
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(first + "; " + second);
        JournalCli j;
        WriteBytes(j.music.file("one.mp3"), Tagged(1, "Song"));
        WriteBytes(j.music.file("two.mp3"), Tagged(2, "Other"));
        const auto command = [&](std::string c) {
            if (const size_t at = c.find("DIR"); at != std::string::npos) c.replace(at, 3, Q(j.music.path()));
            if (const size_t at = c.find("FILES"); at != std::string::npos)
                c.replace(at, 5, Q(j.music.file("one.mp3")) + " " + Q(j.music.file("two.mp3")));
            const CliRun run = j.Run(c);
            EXPECT_EQ(run.status, 0) << c << "\n" << run.err;
        };
        const auto start = j.Take();
        command(first);
        const auto middle = j.Take();
        command(second);
        const auto end = j.Take();
        ASSERT_NE(middle, start);
        ASSERT_NE(end, middle);

        EXPECT_EQ(j.Run("undo").status, 0);  // entry 3 undoes entry 2
        EXPECT_EQ(j.Take(), middle);
        const CliRun older = j.Run("undo");  // entry 4 undoes entry 1
        EXPECT_EQ(older.status, 0) << older.err;
        EXPECT_EQ(j.Take(), start);
        EXPECT_EQ(j.Run("undo").err, "brindlex-cli: nothing to undo\n");

        EXPECT_EQ(j.Run("undo 4").status, 0);  // redo of entry 1
        EXPECT_EQ(j.Take(), middle);
        const CliRun redo = j.Run("undo 3");  // redo of entry 2
        EXPECT_EQ(redo.status, 0) << redo.err;
        EXPECT_EQ(j.Take(), end);
    }
}

// An undo that has to leave files as they are keeps its entry undoable ("partly undone" when it
// restored some); once the cause is gone a plain undo finishes it, and the command before it stays
// untouched till then. The redo then brings every file back, also those the first try restored.
TEST(CliJournal, AnUndoThatLeftFilesFinishesLaterAndNothingOlderIsUndoneMeanwhile) {
    struct Case {
        const char* command;  // over DIR, or FILES
        bool lockFolder;      // else the file listed last is locked
        bool partly;          // the first try restores the other file
    };
    for (const Case& c : {Case{"rename DIR", false, true}, Case{"write --title New DIR", false, true},
                          Case{"strip-v2 FILES", true, false}}) {
        SCOPED_TRACE(c.command);
        JournalCli j;
        WriteBytes(j.music.file("a.mp3"), Tagged(1, "Song"));
        WriteBytes(j.music.file("b.mp3"), Tagged(2, "Other"));
        ASSERT_EQ(j.Run("write --album Earlier " + Q(j.music.path())).status, 0);  // entry 1
        const auto start = j.Take();
        std::string command = c.command;
        if (const size_t at = command.find("DIR"); at != std::string::npos) command.replace(at, 3, Q(j.music.path()));
        if (const size_t at = command.find("FILES"); at != std::string::npos)
            command.replace(at, 5, Q(j.music.file("a.mp3")) + " " + Q(j.music.file("b.mp3")));
        ASSERT_EQ(j.Run(command).status, 0);  // entry 2
        const auto changed = j.Take();
        ASSERT_NE(changed, start);
        const std::string locked = c.lockFolder ? j.music.path() : j.music.file(changed.rbegin()->first);
        if (!MakeReadOnly(locked)) GTEST_SKIP() << "cannot make a file read-only here";

        const CliRun first = j.Run("undo");
        EXPECT_EQ(first.status, 1);
        EXPECT_NE(first.err.find("skipped"), std::string::npos) << first.err;
        EXPECT_EQ(j.Run("history").out.find("partly undone") != std::string::npos, c.partly);
        // Still locked: the plain undo goes to the same entry again, never to the older write.
        EXPECT_EQ(j.Run("undo").status, 1);
        for (const auto& [name, bytes] : j.Take()) EXPECT_EQ(ReadId3v1Tag(j.music.file(name)).Album, "Earlier") << name;

        MakeWritable(locked);
        const CliRun finished = j.Run("undo");
        EXPECT_EQ(finished.status, 0) << finished.err;
        EXPECT_EQ(j.Take(), start);
        EXPECT_EQ(j.Run("history").out.find("partly"), std::string::npos);
        const CliRun redo = j.Run("undo 3");
        EXPECT_EQ(redo.status, 0) << redo.err;
        EXPECT_EQ(j.Take(), changed);
    }
}

// Paths are recorded absolute: an undo from another folder finds the files a rename given "."
// changed.
TEST(CliJournal, ARenameOfTheWorkingFolderUndoesFromAnywhere) {
    JournalCli j;
    WriteBytes(j.music.file("a.mp3"), Tagged(1, "Song"));
    WriteBytes(j.music.file("b.mp3"), Tagged(2, "Other"));
    const auto start = j.Take();
    const CliRun rename = RunCli("rename .", "cd " + Q(j.music.path()) + " && XDG_STATE_HOME=" + Q(j.state.path()) + " ");
    ASSERT_EQ(rename.status, 0) << rename.err;
    ASSERT_NE(j.Take(), start);
    const CliRun undo = RunCli("undo", "cd / && XDG_STATE_HOME=" + Q(j.state.path()) + " ");
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(j.Take(), start);
}

// A command that changed no file leaves no entry in the way of Undo; a failed rename is said on
// stderr only, with its folder.
TEST(CliJournal, ARenameThatChangedNothingLeavesTheEarlierCommandToUndo) {
    JournalCli j;
    WriteBytes(j.music.file("a.mp3"), Tagged(1, "Song"));
    const auto start = j.Take();
    ASSERT_EQ(j.Run("write --artist Someone " + Q(j.music.path())).status, 0);
    if (!MakeReadOnly(j.music.path())) GTEST_SKIP() << "cannot make a folder read-only here";
    const CliRun rename = j.Run("rename " + Q(j.music.path()));
    MakeWritable(j.music.path());
    EXPECT_EQ(rename.status, 1);
    EXPECT_EQ(rename.out, "");
    EXPECT_NE(rename.err.find(j.music.file("a.mp3") + ": "), std::string::npos) << rename.err;
    EXPECT_EQ(j.Run("undo").status, 0);
    EXPECT_EQ(j.Take(), start);
}

// An empty file and one too short for a tag are named and make the exit status 1; the others
// are written.
TEST(CliJournal, FilesTooShortForATagAreFailures) {
    JournalCli j;
    WriteBytes(j.music.file("empty.mp3"), {});
    WriteBytes(j.music.file("short.mp3"), Bytes(127, 7));
    WriteBytes(j.music.file("song.mp3"), Audio(1));
    const CliRun run = j.Run("write --artist Z " + Q(j.music.file("empty.mp3")) + " " + Q(j.music.file("short.mp3")) +
                             " " + Q(j.music.file("song.mp3")));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(j.music.file("empty.mp3") + ": ???"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(j.music.file("short.mp3") + ": too short for an ID3v1 tag"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(j.music.file("empty.mp3")).size(), 0u);
    EXPECT_EQ(ReadBytes(j.music.file("short.mp3")), Bytes(127, 7));
    EXPECT_EQ(ReadId3v1Tag(j.music.file("song.mp3")).Artist, "Z");
}

// A journal that cannot be used stops a command that changes files before it touches one, and
// says which journal and why.
TEST(CliJournal, AJournalThatCannotBeUsedStopsTheCommandWithItsReason) {
    JournalCli j;
    WriteBytes(j.music.file("a.mp3"), Audio(1));
    const auto start = j.Take();
    const std::string journal = j.state.path() + "/brindlex/journal";
    ASSERT_EQ(RunCommand("mkdir -p " + Q(j.state.path() + "/brindlex") + " && touch " + Q(journal)), 0);
    const CliRun notFolder = j.Run("write --title T " + Q(j.music.path()));
    EXPECT_EQ(notFolder.status, 1);
    EXPECT_NE(notFolder.err.find("the change journal (" + journal + "): Not a directory; it is not used"), std::string::npos)
        << notFolder.err;
    ASSERT_EQ(RunCommand("rm " + Q(journal) + " && mkdir -m 0777 " + Q(journal)), 0);
    const CliRun shared = j.Run("write --title T " + Q(j.music.path()));
    EXPECT_EQ(shared.status, 1);
    EXPECT_NE(shared.err.find("may be written by other users"), std::string::npos) << shared.err;
    EXPECT_EQ(j.Take(), start);
}

TEST(CliJournal, UsageErrors) {
    JournalCli j;
    EXPECT_EQ(j.Run("undo abc").status, 2);
    EXPECT_EQ(j.Run("undo 1 2").status, 2);
    EXPECT_EQ(j.Run("history extra").status, 2);
    const CliRun missing = j.Run("undo 99");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no entry 99 in the journal"), std::string::npos) << missing.err;
}
