// Changing a file while something else changes it: the lock the removal holds, a program that
// takes no lock and changes the file during the copy, "Remove ID3v2 tags" racing the trailer
// writer, and the multi-file writer reading the trailer it builds upon. No change may be lost.
#include "core/batch/id3v2_transfer.h"
#include "core/batch/multi_writer.h"
#include "core/id3v2/id3v2.h"
#include "core/id3v2/removal_hook.h"
#include "core/tags/id3v1.h"
#include "support/test_files.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <latch>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace brindlex;

namespace {

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A version-3 tag: one title frame and zero padding.
Bytes Tag() {
    Bytes t = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 100, 'T', 'I', 'T', '2', 0, 0, 0, 3, 0, 0, 0, 'h', 'i'};
    t.resize(110, 0);
    return t;
}

Bytes Audio(size_t n) {
    Bytes a(n);
    for (size_t i = 0; i < n; ++i) a[i] = uint8_t(i * 7 + i / 251);
    return a;
}

// Gives the file a modification time of its own. File times move in clock ticks of some
// milliseconds, so two writes within one tick could leave the same time behind; each change
// here stands for a write in a tick of its own.
void NewTime(const std::string& path) {
    static long seconds = 946684800;
    const timespec times[2] = {{seconds, 0}, {++seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Another program's change, made without any lock.
using Change = void (*)(const std::string& path);

void OverwriteOneByte(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const uint8_t x = 0xAA;
    ASSERT_EQ(::pwrite(fd, &x, 1, 500), 1);
    ::close(fd);
    NewTime(path);
}

void AppendBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "more", 4), 4);
    ::close(fd);
    NewTime(path);
}

// Whether some process waits for a flock on the file with this inode number: /proc/locks lists a
// waiter as "N: -> FLOCK ADVISORY WRITE pid major:minor:inode start end".
bool SomeoneWaitsForLock(ino_t inode) {
    std::ifstream locks("/proc/locks");
    const std::string tail = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("-> FLOCK") != std::string::npos && line.find(tail) != std::string::npos) return true;
    return false;
}

struct HookGuard {
    ~HookGuard() { RemovalCopiedHook = nullptr; }
};

} // namespace

TEST(RemoveTagRace, HoldsTheLockUntilTheNewFileIsInPlace) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    WriteBytes(path, Tag() + Audio(5000));
    Tid3v2tag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    HookGuard guard;
    int tries = 0, refused = 0;
    RemovalCopiedHook = [&](const std::string& target) {
        ++tries;
        const int fd = ::open(target.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ++refused;
        ::close(fd);
    };
    EXPECT_EQ(tag.RemoveTag(), rrDone);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(ReadBytes(path) == Audio(5000));
}

// The trailer writer opens the file while the removal copies it, and waits for the lock. When it
// gets the lock, its file has been replaced: it must write to the new one.
TEST(RemoveTagRace, WriterWaitingForTheLockWritesTheNewFile) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes audio = Audio(5000), written = MakeTrailer("Written", "While", "Waiting");
    WriteBytes(path, Tag() + audio);
    Tid3v2tag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see the writer wait";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);

    HookGuard guard;
    std::thread writer;
    std::string writeError;
    RemovalCopiedHook = [&](const std::string&) {
        writer = std::thread([&] {
            Id3v1Block block;
            std::copy(written.begin(), written.end(), block.begin());
            try {
                WriteId3v1Block(path, block);
            } catch (const std::exception& e) {
                writeError = e.what();
            }
        });
        while (!SomeoneWaitsForLock(st.st_ino)) std::this_thread::yield();
    };
    EXPECT_EQ(tag.RemoveTag(), rrDone);
    ASSERT_TRUE(writer.joinable());
    writer.join();
    EXPECT_EQ(writeError, "");
    EXPECT_TRUE(ReadBytes(path) == audio + written);
}

// A change between the copy and the rename is never overwritten: once, the copy starts over and
// takes it along; on every try, the removal gives up and the file keeps it.
TEST(RemoveTagRace, ChangeDuringTheCopyIsKept) {
    struct Case {
        const char* name;
        Change change;
    };
    const Case cases[] = {{"same size", OverwriteOneByte}, {"longer", AppendBytes}};
    for (const Case& c : cases) {
        for (const bool everyTry : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (everyTry ? ", every try" : ", once"));
            TempDir dir;
            const std::string path = dir.file("a.mp3");
            const Bytes file = Tag() + Audio(5000);
            WriteBytes(path, file);
            Tid3v2tag tag;
            ASSERT_EQ(tag.LoadFromFile(path), 0);
            // What the other program leaves, and that without the tag.
            const std::string expectedPath = dir.file("expected");
            WriteBytes(expectedPath, file);
            c.change(expectedPath);
            if (everyTry) c.change(expectedPath);
            const Bytes changed = ReadBytes(expectedPath);
            ASSERT_EQ(::unlink(expectedPath.c_str()), 0);

            HookGuard guard;
            int tries = 0;
            RemovalCopiedHook = [&](const std::string& target) {
                if (tries++ == 0 || everyTry) c.change(target);
            };
            const RemoveResult result = tag.RemoveTag();
            EXPECT_EQ(tries, 2);
            if (everyTry) {
                EXPECT_EQ(result, rrChangedMeanwhile);
                EXPECT_EQ(tag.LastErrno, 0);
                EXPECT_FALSE(tag.RemovePartlyDone);
                EXPECT_EQ(RemoveResultText(result, tag.LastErrno, tag.RemovePartlyDone),
                          "The file was changed by another program; the tag stays and that change is kept");
                EXPECT_TRUE(ReadBytes(path) == changed);
            } else {
                EXPECT_EQ(result, rrDone);
                EXPECT_TRUE(ReadBytes(path) == Bytes(changed.begin() + 110, changed.end()));
            }
            EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.mp3"});
        }
    }
}

// "Remove ID3v2 tags" and the trailer writer on one file at the same moment, many times over:
// whichever comes first, the file ends without the ID3v2 tag and with the written trailer. A
// writer that waited for the lock on the file the removal then replaced would write to a file
// no name leads to, and its trailer would be lost.
TEST(RemoveTagRace, StripAndWriteBothTakeEffect) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes audio = Audio(300000);
    const Bytes written = MakeTrailer("Written", "By", "Write");
    Id3v1Block block;
    std::copy(written.begin(), written.end(), block.begin());
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        WriteBytes(path, Tag() + audio);
        std::latch start(2);
        Id3v2StripResult stripped;
        std::string writeError;
        std::thread strip([&] {
            start.arrive_and_wait();
            stripped = StripId3v2(path);
        });
        std::thread write([&] {
            start.arrive_and_wait();
            try {
                WriteId3v1Block(path, block);
            } catch (const std::exception& e) {
                writeError = e.what();
            }
        });
        strip.join();
        write.join();
        EXPECT_EQ(writeError, "");
        ASSERT_TRUE(stripped.Removed()) << StripResultText(stripped);
        ASSERT_TRUE(ReadBytes(path) == audio + written);
    }
}

// The multi-file writer builds on the file's trailer as it is once it holds the lock: a field
// another command wrote while it waited stays.
TEST(RemoveTagRace, MultiWriterBuildsOnTheTrailerFoundUnderTheLock) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    WriteBytes(path, Audio(5000) + MakeTrailer("Old title", "Old artist", "Album"));
    if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see the writer wait";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    std::string writeError;
    std::thread writer([&] {
        MultiTagFields fields;
        fields.Title = "New title";
        try {
            WriteMultiTag(path, fields);
        } catch (const std::exception& e) {
            writeError = e.what();
        }
    });
    while (!SomeoneWaitsForLock(st.st_ino)) std::this_thread::yield();
    // Another command, holding the lock, gives the file a new artist.
    const Bytes trailer = MakeTrailer("Old title", "New artist", "Album");
    ASSERT_EQ(::pwrite(fd, trailer.data(), trailer.size(), 5000), ssize_t(trailer.size()));
    ::close(fd);
    writer.join();
    EXPECT_EQ(writeError, "");
    const Id3v1Tag tag = ReadId3v1Tag(path);
    EXPECT_EQ(tag.Title, "New title");
    EXPECT_EQ(tag.Artist, "New artist");
    EXPECT_EQ(tag.Album, "Album");
}
