// The tags-from-names command over real files: one outcome per path that says what the file's
// bytes show, progress told in the caller's indexes, one journal entry for the matching files.
#include "core/batch/trailer_batch.h"
#include "core/commands/tags_from_names.h"
#include "core/journal/journal.h"
#include "core/platform/io_error.h"
#include "core/tags/id3v1.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>

using namespace brindlex;

namespace {

Bytes WithId3v2(const std::string& title) {
    Bytes b = Id3v2TitleTag(title, 100);
    const Bytes& audio = RealMp3Audio();
    b.insert(b.end(), audio.begin(), audio.end());
    return b;
}

} // namespace

// A file that is not a regular file ends the command, with or without ID3v2 tags around it and
// whichever the mode: each outcome must say what the file's bytes show.
TEST(TagsFromNamesCommand, OutcomesTellWhatEachFileGot) {
    struct Case {
        const char* name;
        bool v2;  // the files around the failing one carry an ID3v2 tag
        V2WriteMode mode;
    };
    const Case cases[] = {
        {"ID3v1 only", false, V2WriteMode::Update},
        {"ID3v2 tags updated", true, V2WriteMode::Update},
        {"ID3v2 tags left", true, V2WriteMode::Leave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::vector<std::string> paths = {dir.file("notes.mp3"), dir.file("empty - file.mp3"),
                                                dir.file("Kult - Arahja.mp3"), dir.file("Folder - Name.mp3"),
                                                dir.file("Niemen - Dziwny.mp3")};
        WriteBytes(paths[0], RealMp3Audio());
        WriteBytes(paths[1], {});
        WriteBytes(paths[2], c.v2 ? WithId3v2("Old") : RealMp3Audio());
        ASSERT_EQ(::mkdir(paths[3].c_str(), 0755), 0);
        WriteBytes(paths[4], c.v2 ? WithId3v2("Old") : RealMp3Audio());
        std::vector<Bytes> before;
        for (const std::string& p : paths) before.push_back(p == paths[3] ? Bytes{} : ReadBytes(p));

        Journal journal(dir.file("journal"));
        std::vector<size_t> told;
        CommandProgress progress;
        progress.FileReached = [&](size_t i) { told.push_back(i); };
        const std::vector<NameTagsFile> done =
            TagsFromNames(journal, "tags-from-names", paths, {"%1 - %2", {}, c.mode}, progress);

        ASSERT_EQ(done.size(), paths.size());
        EXPECT_EQ(done[0].Outcome, NameTagsOutcome::NoMatch);
        EXPECT_EQ(done[1].Outcome, NameTagsOutcome::PassedOver);
        EXPECT_EQ(done[1].Error, kErrEmptyFile);
        EXPECT_EQ(done[2].Outcome, NameTagsOutcome::Written);
        EXPECT_EQ(done[3].Outcome, NameTagsOutcome::Failed);
        EXPECT_EQ(done[3].Error, kErrNotRegularFile);
        EXPECT_EQ(done[4].Outcome, NameTagsOutcome::NotReached);
        // Written exactly where the bytes changed.
        for (const size_t i : {0, 1, 2, 4})
            EXPECT_EQ(ReadBytes(paths[i]) != before[i], done[i].Outcome == NameTagsOutcome::Written) << paths[i];
        EXPECT_EQ(ReadId3v1Tag(paths[2]).Artist, "Kult");
        // Progress names the caller's files: never the one that does not match.
        for (const size_t i : told) EXPECT_TRUE(i >= 1 && i <= 4) << i;
        EXPECT_NE(std::find(told.begin(), told.end(), 3), told.end());

        // One entry, for the four files whose names match.
        const std::vector<JournalEntryInfo> entries = journal.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].Files, (std::vector<std::string>{paths[1], paths[2], paths[3], paths[4]}));
    }
}

// A stop set before the first file leaves every file as it was; no name matching opens no entry.
TEST(TagsFromNamesCommand, StopAndNoMatchChangeNothing) {
    TempDir dir;
    const std::vector<std::string> paths = {dir.file("Kult - Arahja.mp3"), dir.file("notes.mp3")};
    WriteBytes(paths[0], RealMp3Audio());
    WriteBytes(paths[1], RealMp3Audio());
    Journal journal(dir.file("journal"));
    std::atomic<bool> stop{true};
    CommandProgress progress;
    progress.Stop = &stop;
    const std::vector<NameTagsFile> stopped = TagsFromNames(journal, "tags-from-names", paths, {"%1 - %2", {}, V2WriteMode::Update}, progress);
    EXPECT_EQ(stopped[0].Outcome, NameTagsOutcome::NotReached);
    EXPECT_EQ(stopped[1].Outcome, NameTagsOutcome::NoMatch);
    EXPECT_EQ(ReadBytes(paths[0]), RealMp3Audio());

    const size_t entries = journal.Entries().size();
    const std::vector<NameTagsFile> none = TagsFromNames(journal, "tags-from-names", paths, {"%3 [%4]", {}, V2WriteMode::Update});
    EXPECT_EQ(none[0].Outcome, NameTagsOutcome::NoMatch);
    EXPECT_EQ(journal.Entries().size(), entries);
}
