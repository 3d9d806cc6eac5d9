// Commands killed (SIGKILL) at random points, then rolled back from the journal: a rename of 500
// files and the removal of an ID3v2 tag from a file of a few MB, through a new file and in place (a
// folder that takes no new file), 30 times each. The in-place move goes in steps of a third of the
// file, as the default step does on a 100 MB file, so the kills land in the same places. The parent follows the
// child's changes through inotify on the music and journal folders and kills it after a random
// number of them, so the kills land before, between and after the changes; after the rollback
// every file is byte for byte as before, none is missing and no new file is left.
#include "core/batch/file_tags.h"
#include "core/batch/id3v2_transfer.h"
#include "core/batch/multi_writer.h"
#include "core/batch/rename_files.h"
#include "core/commands/undo.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "support/test_files.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <random>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brindlex;

namespace {

constexpr int kTrials = 30;

// A journal whose in-place moves take steps of `moveStep` bytes.
JournalLimits MoveStepLimits(int64_t moveStep) {
    JournalLimits limits;
    limits.MoveStepBytes = moveStep;
    return limits;
}

Bytes Noise(size_t n, uint32_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    return b;
}

// An ID3v2.3 tag of tagBody bytes holding a title frame, then audioBytes of noise.
Bytes TaggedFile(uint32_t tagBody, size_t audioBytes, uint32_t seed) {
    Bytes file = {'I', 'D', '3', 3, 0, 0, uint8_t(tagBody >> 21 & 0x7F), uint8_t(tagBody >> 14 & 0x7F),
                  uint8_t(tagBody >> 7 & 0x7F), uint8_t(tagBody & 0x7F)};
    const Bytes frame = {'T', 'I', 'T', '2', 0, 0, 0, 6, 0, 0, 0, 'T', 'i', 't', 'l', 'e'};
    file.insert(file.end(), frame.begin(), frame.end());
    file.resize(10 + tagBody, 0);
    const Bytes audio = Noise(audioBytes, seed);
    file.insert(file.end(), audio.begin(), audio.end());
    return file;
}

// strip-v2 of `path`, journaled in `journalFolder` as the CLI does it.
std::function<void()> StripCommand(const std::string& journalFolder, const std::string& path,
                                   const JournalLimits& limits = {}) {
    return [journalFolder, path, limits] {
        Journal own(journalFolder, limits);
        StripId3v2(path, own.Begin("strip-v2", {path}).get());
    };
}

std::map<std::string, Bytes> Take(const TempDir& dir) {
    std::map<std::string, Bytes> s;
    for (const std::string& name : dir.Names()) s[name] = ReadBytes(dir.file(name));
    return s;
}

// A closed entry of a command named "older" that renamed `file` (which is not there): what an
// undo may reach once everything newer is undone.
void RecordCommandBefore(Journal& journal, const std::string& file) {
    const auto entry = journal.Begin("older", {file});
    const std::string folder = file.substr(0, file.rfind('/')), name = file.substr(file.rfind('/') + 1);
    entry->RenameDone(entry->RecordRenames({{folder, name, "other.mp3", "other.mp3", {}}}), "");
}

struct TrialCounts {
    int killedBeforeAnyChange = 0;  // nothing to roll back
    int killedWithNewFile = 0;      // a removal's new file was left behind: the rollback deleted it
    int killedPartWay = 0;          // some files were changed: the rollback put them back
    int finished = 0;               // done before the kill: its entry was undone
};

// Runs `command` in a child and kills it after `events` file-system events in the watched
// folders (or lets it finish when it makes fewer). Returns whether it was killed; `seen` gets
// the number of events that came.
bool RunAndKill(const std::vector<std::string>& watched, int events, const std::function<void()>& command,
                int* seenEvents = nullptr) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    for (const std::string& folder : watched)
        ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE);
    const pid_t child = ::fork();
    if (child == 0) {
        command();
        ::_exit(0);
    }
    // Readable once the child has ended: an exit is noticed as surely as an event.
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    EXPECT_GE(exited, 0);
    alignas(inotify_event) char buf[64 * 1024];
    int seen = 0;
    while (seen < events) {
        pollfd p[2] = {{watch, POLLIN, 0}, {exited, POLLIN, 0}};
        ::poll(p, 2, -1);
        if (p[0].revents & POLLIN) {
            const ssize_t n = ::read(watch, buf, sizeof buf);
            for (ssize_t at = 0; at < n && seen < events; ++seen)
                at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buf + at)->len);
        } else if (p[1].revents & POLLIN) {
            break;
        }
    }
    ::kill(child, SIGKILL);  // nothing happens to a child that has ended and not yet been waited for
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(exited);
    ::close(watch);
    if (seenEvents) *seenEvents = seen;
    return WIFSIGNALED(status);
}

// Rolls back what the child left: the interrupted entry, or the finished one. `extraFiles`:
// the music folder holds more files than it did before the command.
void RollBack(Journal& journal, TrialCounts& counts, bool killed, bool extraFiles) {
    const auto interrupted = journal.InterruptedEntries();
    if (!interrupted.empty()) {
        ASSERT_EQ(interrupted.size(), 1u);
        const UndoResult r = UndoEntry(journal, interrupted[0].Id);
        EXPECT_FALSE(r.AnySkipped());
        const bool changed = std::any_of(r.Files.begin(), r.Files.end(),
                                         [](const UndoFileResult& f) { return f.Status == UndoFileStatus::Restored; });
        ++(changed ? counts.killedPartWay : extraFiles ? counts.killedWithNewFile : counts.killedBeforeAnyChange);
        return;
    }
    const auto last = journal.UndoTarget();
    if (!last) {  // killed before its entry reached the disk
        ++counts.killedBeforeAnyChange;
        return;
    }
    EXPECT_TRUE(last->Complete);
    EXPECT_FALSE(UndoEntry(journal, last->Id).AnySkipped());
    ++(killed ? counts.killedPartWay : counts.finished);
}

void Report(const char* what, const TrialCounts& c) {
    std::printf("%s: %d trials: killed before any change %d, with a new file left (deleted) %d, part way (put back) %d,"
                " finished before the kill (undone) %d\n",
                what, kTrials, c.killedBeforeAnyChange, c.killedWithNewFile, c.killedPartWay, c.finished);
}

// The trials of a command over the files of `music`, journaled in `journalFolder`: a whole run
// tells how many events there are to kill between (`afterWholeRun` looks at what it left) and is
// undone; then kTrials runs, each killed after a random number of events and rolled back. After
// every rollback the folder is as it was, byte for byte, with no file more or less.
void KilledAtRandomTrials(const TempDir& music, const std::string& journalFolder, const std::function<void()>& command,
                          uint32_t seed, const char* what, const std::function<void()>& afterWholeRun = {}) {
    const auto before = Take(music);
    Journal journal(journalFolder);
    ::mkdir(journalFolder.c_str(), 0700);  // so it can be watched
    int total = 0;
    RunAndKill({music.path(), journalFolder}, INT_MAX, command, &total);
    if (afterWholeRun) afterWholeRun();
    TrialCounts counts;
    RollBack(journal, counts, false, false);
    ASSERT_EQ(Take(music), before);
    counts = {};
    std::mt19937 random(seed);
    for (int trial = 0; trial < kTrials; ++trial) {
        const int events = std::uniform_int_distribution<int>(0, total)(random);
        const bool killed = RunAndKill({music.path(), journalFolder}, events, command);
        RollBack(journal, counts, killed, music.Names().size() > before.size());
        ASSERT_EQ(Take(music), before) << "trial " << trial << ", killed after " << events << " events";
    }
    Report(what, counts);
}

} // namespace

TEST(JournalCrash, RenameOf500FilesKilledAtRandomRollsBack) {
    TempDir state, music;
    for (int i = 0; i < 500; ++i) WriteBytes(music.file("track" + std::to_string(i) + ".mp3"), Noise(64, i));
    std::vector<RenameRequest> requests;
    // Every other file proposes the same name: clashes and numbered names on the way.
    for (int i = 0; i < 500; ++i)
        requests.push_back({"track" + std::to_string(i) + ".mp3", i % 2 ? "Same.mp3" : "New " + std::to_string(i) + ".mp3"});
    const std::string journalFolder = state.path() + "/journal";
    KilledAtRandomTrials(music, journalFolder, [&] {
        Journal own(journalFolder);
        std::vector<std::string> files;
        for (const RenameRequest& r : requests) files.push_back(music.file(r.CurrentName));
        const auto entry = own.Begin("rename", files);
        CarryOutRenames(music.path(), PlanRenames(music.path(), requests), entry.get());
    }, 20261212, "rename of 500 files");
}

TEST(JournalCrash, SaveTagsOf500FilesKilledAtRandomRollsBack) {
    TempDir state, music;
    std::vector<std::string> files;
    for (int i = 0; i < 500; ++i) {
        files.push_back(music.file("track" + std::to_string(i) + ".mp3"));
        Bytes bytes = Noise(300, i);
        if (i % 3) {  // two files in three have a trailer, the others get one appended
            const Bytes trailer = MakeTrailer("Title " + std::to_string(i), "Band", "");
            bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        }
        WriteBytes(files.back(), bytes);
    }
    const std::string journalFolder = state.path() + "/journal";
    KilledAtRandomTrials(music, journalFolder, [&] {
        Journal own(journalFolder);
        MultiTagFields fields;
        fields.Artist = "Someone";
        fields.Year = "2026";
        WriteMultiTags(files, fields, own.Begin("write", files).get());
    }, 20261214, "Save Tags of 500 files");
}

// Save Tags keeping ID3v2 tags in step: a third of the files take the new title in their tag's
// padding (written in place, one journal flush for the batch), a third have no room (a new file
// each), a third have no ID3v2 tag (the trailer alone). Killed anywhere, the rollback gives every
// file back byte for byte and leaves no new file behind.
TEST(JournalCrash, SaveTagsWithId3v2TagsKilledAtRandomRollsBack) {
    TempDir state, music;
    std::vector<std::string> files;
    for (int i = 0; i < 300; ++i) {
        files.push_back(music.file("track" + std::to_string(i) + ".mp3"));
        Bytes bytes = i % 3 == 2 ? Noise(20000, i) : TaggedFile(i % 3 == 0 ? 400 : 16, 20000, i);
        if (i % 2) {
            const Bytes trailer = MakeTrailer("Title " + std::to_string(i), "Band", "");
            bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        }
        WriteBytes(files.back(), bytes);
    }
    const std::string journalFolder = state.path() + "/journal";
    KilledAtRandomTrials(music, journalFolder, [&] {
        Journal own(journalFolder);
        FileTagFields fields;
        fields.V1.Title = "A longer title";
        fields.V2.Title = "A longer title";
        WriteFileTags(files, std::vector<FileTagFields>(files.size(), fields), V2WriteMode::Update,
                      own.Begin("write", files).get());
    }, 20261215, "Save Tags with ID3v2 of 300 files", [&] {
        const Bytes written = ReadBytes(files[1]);
        ASSERT_NE(std::search(written.begin(), written.end(), std::begin("A longer title"), std::end("A longer title") - 1),
                  written.end());  // the whole run rewrote the tag that had no room
    });
}

// An undo killed part way leaves its command partly undone: the next plain undo finishes it
// (never the older command before it), and a redo then renames every file again.
TEST(JournalCrash, UndoOfARenameKilledAtRandomIsFinishedByTheNextUndo) {
    TempDir state, music;
    for (int i = 0; i < 300; ++i) WriteBytes(music.file("track" + std::to_string(i) + ".mp3"), Noise(64, i));
    const auto before = Take(music);
    std::vector<RenameRequest> requests;
    std::vector<std::string> files;
    for (int i = 0; i < 300; ++i) {
        requests.push_back({"track" + std::to_string(i) + ".mp3", "New " + std::to_string(i) + ".mp3"});
        files.push_back(music.file(requests.back().CurrentName));
    }
    const std::string journalFolder = state.path() + "/journal";
    Journal journal(journalFolder);
    RecordCommandBefore(journal, music.file("older.mp3"));  // an older command Undo must not reach
    const auto rename = [&] {
        CarryOutRenames(music.path(), PlanRenames(music.path(), requests), journal.Begin("rename", files).get());
    };
    const auto undo = [&] {
        Journal journal(journalFolder);
        UndoEntry(journal, journal.UndoTarget()->Id);
    };
    rename();
    const auto renamed = Take(music);
    int total = 0;
    RunAndKill({music.path(), journalFolder}, INT_MAX, undo, &total);
    ASSERT_EQ(Take(music), before);
    std::mt19937 random(20261213);
    int partly = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        UndoEntry(journal, journal.RedoTarget()->Id);  // the files renamed again
        ASSERT_EQ(Take(music), renamed) << "trial " << trial;
        const int events = std::uniform_int_distribution<int>(0, total)(random);
        RunAndKill({music.path(), journalFolder}, events, undo);
        const auto target = journal.UndoTarget();
        ASSERT_TRUE(target);
        const std::string command = target->Depth == 0 ? target->Command : target->Target;
        if (command == "older") {  // the undo had finished before the kill
            ASSERT_EQ(Take(music), before);
            continue;
        }
        partly += target->PartlyUndone;
        EXPECT_EQ(command, "rename");
        EXPECT_FALSE(UndoEntry(journal, target->Id).AnySkipped());
        ASSERT_EQ(Take(music), before) << "trial " << trial << ", killed after " << events << " events";
    }
    std::printf("undo of a rename of 300 files: %d trials, %d killed part way and finished\n", kTrials, partly);
}

TEST(JournalCrash, StripThroughANewFileKilledAtRandomRollsBack) {
    TempDir state, music;
    // The copy goes in 1 MB blocks: a few of them, so kills land between them too.
    const std::string path = music.file("big.mp3");
    WriteBytes(path, TaggedFile(64 << 10, 4 << 20, 77));
    const std::string journalFolder = state.path() + "/journal";
    KilledAtRandomTrials(music, journalFolder, StripCommand(journalFolder, path), 12122026, "strip-v2 of a 4 MB file");
}

// The removal's move in place, where the folder takes no new file: a small tag, so nearly all the
// bytes a step overwrites are still to be moved and only the journal holds them. The rollback
// finishes the move from its last step (in place) and then puts the tag back through a new file,
// once the folder takes one again.
TEST(JournalCrash, InPlaceStripKilledAtRandomRollsBack) {
    TempDir state, music;
    const uint32_t tagBody = 4000;
    const Bytes file = TaggedFile(tagBody, 1 << 20, 78);
    const JournalLimits limits = MoveStepLimits(int64_t{340} << 10);
    const std::string path = music.file("big.mp3");
    WriteBytes(path, file);
    struct stat original {};
    ASSERT_EQ(::stat(path.c_str(), &original), 0);
    std::mt19937 random(13122026);
    TrialCounts counts;
    const std::string journalFolder = state.path() + "/journal";
    Journal journal(journalFolder, limits);
    ::mkdir(journalFolder.c_str(), 0700);
    const auto command = StripCommand(journalFolder, path, limits);
    const auto runReadOnly = [&](int events, int* seen) {
        EXPECT_TRUE(MakeReadOnly(music.path()));
        const bool killed = RunAndKill({music.path(), journalFolder}, events, command, seen);
        MakeWritable(music.path());
        return killed;
    };
    int total = 0;
    runReadOnly(INT_MAX, &total);
    struct stat moved {};
    ASSERT_EQ(::stat(path.c_str(), &moved), 0);
    ASSERT_EQ(moved.st_ino, original.st_ino) << "the tag was not removed in place";
    // The audio, and the trailer the tag's title went to.
    const Bytes stripped = ReadBytes(path);
    const Bytes audio(file.begin() + 10 + tagBody, file.end());
    ASSERT_EQ(stripped.size(), audio.size() + 128);
    ASSERT_TRUE(std::equal(audio.begin(), audio.end(), stripped.begin()));
    RollBack(journal, counts, false, false);
    ASSERT_TRUE(ReadBytes(path) == file);
    counts = {};
    for (int trial = 0; trial < kTrials; ++trial) {
        const int events = std::uniform_int_distribution<int>(0, total)(random);
        const bool killed = runReadOnly(events, nullptr);
        RollBack(journal, counts, killed, false);
        ASSERT_EQ(music.Names(), std::vector<std::string>{"big.mp3"}) << "trial " << trial;
        ASSERT_TRUE(ReadBytes(path) == file) << "trial " << trial << ", killed after " << events << " events";
    }
    Report("strip-v2 in place of a 1 MB file", counts);

    // A rollback while the folder still takes no new file finishes the move and says why the tag
    // stays out; the entry is then a finished removal, undone once the folder takes a new file.
    ASSERT_TRUE(MakeReadOnly(music.path()));
    const pid_t child = ::fork();
    if (child == 0) {
        Journal own(journalFolder, limits);
        StripId3v2(path, own.Begin("strip-v2", {path}).get(), [](int64_t done, int64_t all) {
            if (done >= all / 2) ::raise(SIGKILL);  // half way through the move
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto interrupted = journal.InterruptedEntries();
    ASSERT_EQ(interrupted.size(), 1u);
    const UndoResult finished = UndoEntry(journal, interrupted[0].Id);
    ASSERT_EQ(finished.Files.size(), 1u);
    EXPECT_EQ(finished.Files[0].Status, UndoFileStatus::Skipped);
    EXPECT_TRUE(ReadBytes(path) == stripped);
    EXPECT_TRUE(journal.InterruptedEntries().empty());
    MakeWritable(music.path());
    const auto last = journal.UndoTarget();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Id, interrupted[0].Id);
    EXPECT_TRUE(last->Complete);
    EXPECT_FALSE(UndoEntry(journal, last->Id).AnySkipped());
    EXPECT_TRUE(ReadBytes(path) == file);
}
