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

TEST(CliJournal, UsageErrors) {
    JournalCli j;
    EXPECT_EQ(j.Run("undo abc").status, 2);
    EXPECT_EQ(j.Run("undo 1 2").status, 2);
    EXPECT_EQ(j.Run("history extra").status, 2);
    const CliRun missing = j.Run("undo 99");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no entry 99 in the journal"), std::string::npos) << missing.err;
}
