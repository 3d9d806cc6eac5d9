// Planning and carrying out the renames of marked files: the plan is what the renames do.
#include "core/batch/rename_files.h"
#include "support/test_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

using namespace brindlex;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> NewNames(const std::vector<PlannedRename>& plan) {
    std::vector<std::string> names;
    for (const PlannedRename& p : plan) names.push_back(p.NewName);
    return names;
}

} // namespace

// Clashes with files on disk, with names earlier files of the plan get and with names that
// earlier files leave; a case-only rename; the plan touches nothing and the renames follow it.
TEST(PlanRenames, RenamesDoWhatThePlanSays) {
    TempDir dir;
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3", "Name.mp3", "song.mp3", "x.mp3", "y.mp3", "B.mp3", "b.mp3",
                          "t.mp3", "u.mp3"})
        WriteText(dir.file(n), n);
    const std::vector<RenameRequest> requests = {
        {"1.mp3", "Name.mp3"},  // taken by an unmarked file
        {"2.mp3", "Name.mp3"},  // and by the file before
        {"3.mp3", "Other.mp3"}, // a clash before does not carry over
        {"song.mp3", "Song.mp3"},
        {"x.mp3", "y.mp3"}, // y.mp3 is still there at this point
        {"y.mp3", "x.mp3"}, // x.mp3 was left by the file before
        {"B.mp3", "c.mp3"},
        {"b.mp3", "B.mp3"},    // left by the file before
        {"t.mp3", "t.MP3"},    // its own name: renamed onto itself
        {"u.mp3", ".mp3"},     // four characters: an empty base
    };
    const std::vector<PlannedRename> plan = PlanRenames(dir.path(), requests);
    EXPECT_EQ(NewNames(plan), (std::vector<std::string>{"Name_001.mp3", "Name_002.mp3", "Other.mp3", "Song.mp3",
                                                        "y_001.mp3", "x.mp3", "c.mp3", "B.mp3", "t.mp3", ".mp3"}));
    for (const PlannedRename& p : plan) EXPECT_EQ(p.Error, 0) << p.CurrentName;
    EXPECT_EQ(ReadBytes(dir.file("x.mp3")), ToBytes("x.mp3")); // nothing renamed yet

    const std::vector<RenameResult> results = CarryOutRenames(dir.path(), plan);
    ASSERT_EQ(results.size(), plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(results[i].NewName, plan[i].NewName) << plan[i].CurrentName;
        EXPECT_EQ(results[i].Error, 0) << plan[i].CurrentName;
        EXPECT_EQ(ReadBytes(dir.file(plan[i].NewName)), ToBytes(plan[i].CurrentName)) << plan[i].NewName;
    }
    EXPECT_EQ(ReadBytes(dir.file("Name.mp3")), ToBytes("Name.mp3"));
    EXPECT_EQ(dir.Names().size(), 11u); // no file lost
}

TEST(PlanRenames, FilesThatCannotBeRenamedKeepTheirNames) {
    TempDir dir;
    WriteText(dir.file("src.mp3"), "s");
    TakeEveryNumberedName(dir, "N");
    WriteText(dir.file("ok.mp3"), "o");
    const std::vector<PlannedRename> plan = PlanRenames(
        dir.path(), {{"src.mp3", "N.mp3"}, {"gone.mp3", "G.mp3"}, {"ok.mp3", "a/b.mp3"}, {"ok.mp3", "fine.mp3"}});
    const std::pair<const char*, int> expected[] = {
        {"src.mp3", EEXIST}, {"gone.mp3", ENOENT}, {"ok.mp3", EINVAL}, {"fine.mp3", 0}};
    ASSERT_EQ(plan.size(), 4u);
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].NewName, expected[i].first) << i;
        EXPECT_EQ(plan[i].Error, expected[i].second) << i;
    }
    const std::vector<RenameResult> results = CarryOutRenames(dir.path(), plan);
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(results[i].NewName, expected[i].first) << i;
        EXPECT_EQ(results[i].Error, expected[i].second) << i;
    }
    EXPECT_EQ(ReadBytes(dir.file("src.mp3")), ToBytes("s"));
    EXPECT_EQ(ReadBytes(dir.file("fine.mp3")), ToBytes("o"));
}

// A file that appears under a planned name after the plan was made is never replaced: that file
// gets the first name free on disk.
TEST(CarryOutRenames, NameTakenSinceThePlanGetsTheNextFreeOne) {
    TempDir dir;
    WriteText(dir.file("a.mp3"), "a");
    const std::vector<PlannedRename> plan = PlanRenames(dir.path(), {{"a.mp3", "New.mp3"}});
    ASSERT_EQ(NewNames(plan), std::vector<std::string>{"New.mp3"});
    WriteText(dir.file("New.mp3"), "intruder");
    const std::vector<RenameResult> results = CarryOutRenames(dir.path(), plan);
    EXPECT_EQ(results[0].NewName, "New_001.mp3");
    EXPECT_EQ(results[0].Error, 0);
    EXPECT_EQ(ReadBytes(dir.file("New.mp3")), ToBytes("intruder"));
    EXPECT_EQ(ReadBytes(dir.file("New_001.mp3")), ToBytes("a"));
}

TEST(CarryOutRenames, UnwritableFolderKeepsTheNames) {
    TempDir dir;
    WriteText(dir.file("a.mp3"), "a");
    const std::vector<PlannedRename> plan = PlanRenames(dir.path(), {{"a.mp3", "b.mp3"}});
    ASSERT_TRUE(MakeReadOnly(dir.path()));
    const std::vector<RenameResult> results = CarryOutRenames(dir.path(), plan);
    MakeWritable(dir.path());
    EXPECT_EQ(results[0].NewName, "a.mp3");
    EXPECT_TRUE(results[0].Error == EACCES || results[0].Error == EPERM) << results[0].Error;
    EXPECT_EQ(ReadBytes(dir.file("a.mp3")), ToBytes("a"));
}
