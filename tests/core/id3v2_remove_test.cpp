// Removing a loaded tag from its file: results, the bytes that stay, permissions, the in-place
// fallback, and a write that fails half way.
#include "core/id3v2/id3v2.h"
#include "support/small_disk.h"
#include "support/test_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

using namespace brindlex;

namespace fs = std::filesystem;

namespace {

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A version-3 tag of `size` body bytes: one title frame and zero padding.
Bytes Tag(uint32_t size = 100) {
    Bytes t = {'I', 'D', '3', 3, 0, 0, uint8_t(size >> 21 & 0x7F), uint8_t(size >> 14 & 0x7F),
               uint8_t(size >> 7 & 0x7F), uint8_t(size & 0x7F)};
    t = t + Bytes{'T', 'I', 'T', '2', 0, 0, 0, 3, 0, 0, 0, 'h', 'i'};
    t.resize(10 + size, 0);
    return t;
}

Bytes Audio(size_t n) {
    Bytes a(n);
    for (size_t i = 0; i < n; ++i) a[i] = uint8_t(i * 7 + i / 251);
    return a;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

struct Loaded {
    explicit Loaded(const std::string& path, int64_t offset = 0) { result = tag.LoadFromFile(path, offset); }
    Tid3v2tag tag;
    uint16_t result;
};

} // namespace

TEST(RemoveTag, RefusesWithoutAGoodLoad) {
    TempDir dir;
    Tid3v2tag fresh;
    EXPECT_EQ(fresh.RemoveTag(), rrCannotOpen);  // no file name yet

    struct Case {
        const char* name;
        Bytes file;
        uint8_t expected;
    };
    Bytes bad = Tag();
    bad[10] = '-';
    Bytes cut = Tag(900);
    cut.resize(500);
    const Case cases[] = {
        {"no tag", Audio(500), rrNotLoaded},
        {"version 2", Bytes{'I', 'D', '3', 2, 0, 0, 0, 0, 0, 0} + Audio(20), rrNotLoaded},
        {"tag beyond file", cut, rrLoadFailed},
        {"bad frame id", bad, rrLoadFailed},
        {"three bytes after frames", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 16} + Tag(3) + Bytes{0}, rrLoadFailed},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("f.mp3");
        WriteBytes(path, c.file);
        Loaded l(path);
        EXPECT_NE(l.result, 0) << c.name;
        EXPECT_EQ(l.tag.RemoveTag(), c.expected) << c.name;
        EXPECT_EQ(ReadBytes(path), c.file) << c.name;
    }
}

TEST(RemoveTag, MovesEveryByteBehindTheTag) {
    // Through a new file, and in place where the folder takes no new file; sizes around the
    // 16384-byte blocks of the in-place move.
    for (bool inPlace : {false, true}) {
        for (size_t behind : {0u, 1u, 16383u, 16384u, 16385u, 40000u, 1100000u}) {
            TempDir dir;
            const std::string path = dir.file("song.mp3");
            const Bytes audio = Audio(behind);
            WriteBytes(path, Tag(2000) + audio);
            Loaded l(path);
            ASSERT_EQ(l.result, 0);
            if (inPlace) {
                ASSERT_TRUE(MakeReadOnly(dir.path()));
            }
            EXPECT_EQ(l.tag.RemoveTag(), rrDone) << behind << (inPlace ? " in place" : "");
            EXPECT_TRUE(ReadBytes(path) == audio) << behind << (inPlace ? " in place" : "");
            MakeWritable(dir.path());
            EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"song.mp3"});
        }
    }
}

// The progress goes up block by block to every byte behind the tag, through a new file and in
// place.
TEST(RemoveTag, ReportsItsProgressUpToTheWholeAudio) {
    for (bool inPlace : {false, true}) {
        TempDir dir;
        const std::string path = dir.file("song.mp3");
        const size_t behind = 3 * 1048576 + 12345;
        WriteBytes(path, Tag(2000) + Audio(behind));
        Loaded l(path);
        ASSERT_EQ(l.result, 0);
        if (inPlace) {
            ASSERT_TRUE(MakeReadOnly(dir.path()));
        }
        std::vector<int64_t> done;
        const CopyProgress progress = [&](int64_t now, int64_t total) {
            EXPECT_EQ(total, static_cast<int64_t>(behind));
            done.push_back(now);
        };
        EXPECT_EQ(l.tag.RemoveTag({}, nullptr, progress), rrDone);
        MakeWritable(dir.path());
        ASSERT_GE(done.size(), 4u) << (inPlace ? "in place" : "new file");
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
        EXPECT_GT(done.front(), 0);
        EXPECT_EQ(done.back(), static_cast<int64_t>(behind));
    }
}

TEST(RemoveTag, BytesBeforeTheTagStay) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes before = Audio(300), after = Audio(5000);
    WriteBytes(path, before + Tag() + after);
    Loaded l(path, 300);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.tag.RemoveTag(), rrDone);
    EXPECT_EQ(ReadBytes(path), before + after);
}

TEST(RemoveTag, TakesTheTagLengthFromTheFileAgain) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes audio = Audio(3000);

    // Two tags one behind the other: the second call removes the second; a third finds no header.
    WriteBytes(path, Tag(100) + Tag(50) + audio);
    Loaded l(path);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.tag.RemoveTag(), rrDone);
    EXPECT_EQ(ReadBytes(path), Tag(50) + audio);
    EXPECT_EQ(l.tag.RemoveTag(), rrDone);
    EXPECT_EQ(ReadBytes(path), audio);
    EXPECT_EQ(l.tag.RemoveTag(), rrNoTagHeader);
    EXPECT_EQ(ReadBytes(path), audio);

    // A header that now announces more bytes than the file holds: the file is cut at the tag.
    Bytes cut = Tag(9000) + audio;
    cut.resize(5000);
    WriteBytes(path, cut);
    EXPECT_EQ(l.tag.RemoveTag(), rrDone);
    EXPECT_EQ(ReadBytes(path), Bytes{});

    // Fewer than 10 bytes at the tag's offset.
    WriteBytes(path, Bytes{'I', 'D', '3', 3, 0});
    EXPECT_EQ(l.tag.RemoveTag(), rrNoTagHeader);
    EXPECT_EQ(ReadBytes(path).size(), 5u);

    // The file became shorter than the tag's offset: nothing to do.
    WriteBytes(path, Audio(300) + Tag() + audio);
    Loaded at300(path, 300);
    ASSERT_EQ(at300.result, 0);
    WriteBytes(path, Audio(200));
    EXPECT_EQ(at300.tag.RemoveTag(), rrDone);
    EXPECT_EQ(ReadBytes(path), Audio(200));
}

// Each refusal keeps the system's word for it; the file, where one is left, is as it was.
TEST(RemoveTag, RefusalsSayWhatTheSystemSaid) {
    TempDir dir;
    const Bytes file = Tag() + Audio(1000);
    struct Case {
        const char* name;
        void (*change)(const std::string& path);  // after the load
        RemoveResult expected;
        const char* text;
    };
    const Case cases[] = {
        {"ro.mp3", [](const std::string& p) { ASSERT_TRUE(MakeReadOnly(p)); }, rrReadOnly,
         "File access denied; the file is unchanged"},
        {".hidden.mp3", [](const std::string&) {}, rrReadOnly, "Hidden file; the file is unchanged"},
        {"gone.mp3", [](const std::string& p) { fs::remove(p); }, rrCannotOpen, "File not found; the file is unchanged"},
        {"dir.mp3", [](const std::string& p) { fs::remove(p); fs::create_directory(p); }, rrReadOnly,
         "Not a regular file; the file is unchanged"},
        // A FIFO is never opened blocking: this would hang otherwise.
        {"fifo.mp3", [](const std::string& p) { fs::remove(p); ::mkfifo(p.c_str(), 0644); }, rrReadOnly,
         "Not a regular file; the file is unchanged"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        WriteBytes(path, file);
        Loaded l(path);
        ASSERT_EQ(l.result, 0);
        c.change(path);
        const RemoveResult result = l.tag.RemoveTag();
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(RemoveResultText(result, l.tag.LastErrno, l.tag.RemovePartlyDone), c.text) << c.name;
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(ReadBytes(path), file) << c.name;
        }
    }
}

// The new file cannot be written to the end: the original stays, no new file is left behind, and
// the user is told "Disk full", not a bare errno.
TEST(RemoveTag, FullDiskLeavesTheOriginalAndSaysSo) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string path = disk.file("a.mp3");
    const Bytes file = Tag(5000) + Audio(100000);
    WriteBytes(path, file);
    Loaded l(path);
    ASSERT_EQ(l.result, 0);
    disk.Fill();
    const RemoveResult result = l.tag.RemoveTag();
    EXPECT_EQ(result, rrIoError);
    EXPECT_EQ(l.tag.LastErrno, ENOSPC);
    EXPECT_FALSE(l.tag.RemovePartlyDone);
    EXPECT_EQ(RemoveResultText(result, l.tag.LastErrno, l.tag.RemovePartlyDone), "Disk full; the file is unchanged");
    EXPECT_TRUE(ReadBytes(path) == file);
    std::vector<std::string> names = Names(disk.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".filler", "a.mp3"}));
}

TEST(RemoveTag, KeepsPermissionsAndLinks) {
    TempDir dir;
    const std::string path = dir.file("a.mp3"), link = dir.file("link.mp3");
    const Bytes audio = Audio(2000);
    WriteBytes(path, Tag() + audio);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    fs::create_symlink("a.mp3", link);
    Loaded l(link);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.tag.RemoveTag(), rrDone);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(path), audio);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The new file carries what the file system keeps beside the bytes: extended attributes (ACLs are
// one of them) and the holes of a sparse file.
// An access ACL in the kernel's attribute form: version 2, then (tag, permissions, id) entries.
Bytes AccessAcl(uint32_t otherUser) {
    Bytes b = {2, 0, 0, 0};
    auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
        b = b + Bytes{uint8_t(tag), uint8_t(tag >> 8), uint8_t(perm), 0,
                      uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
    };
    const uint32_t none = 0xFFFFFFFF;
    entry(0x01, 6, none);       // owner rw
    entry(0x02, 4, otherUser);  // one more user r
    entry(0x04, 4, none);       // group r
    entry(0x10, 4, none);       // mask r
    entry(0x20, 0, none);       // others nothing
    return b;
}

TEST(RemoveTag, KeepsExtendedAttributes) {
    struct Case {
        const char* name;
        Bytes value;
    };
    const Case cases[] = {{"user.rating", ToBytes("five stars")}, {"system.posix_acl_access", AccessAcl(54321)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("a.mp3");
        const Bytes audio = Audio(3000);
        WriteBytes(path, Tag() + audio);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        if (::setxattr(path.c_str(), c.name, c.value.data(), c.value.size(), 0) != 0) {
            std::printf("skipped: this file system takes no %s\n", c.name);
            continue;
        }
        Loaded l(path);
        ASSERT_EQ(l.result, 0);
        EXPECT_EQ(l.tag.RemoveTag(), rrDone);
        EXPECT_TRUE(ReadBytes(path) == audio);
        Bytes value(256);
        const ssize_t n = ::getxattr(path.c_str(), c.name, value.data(), value.size());
        value.resize(n < 0 ? 0 : size_t(n));
        EXPECT_TRUE(value == c.value);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

TEST(RemoveTag, SparseFileStaysSparse) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    // Data, a hole of 32 MiB, data, and a hole up to the end.
    const Bytes head = Tag() + Audio(100000), middle = Audio(70000);
    const int64_t hole = int64_t{32} << 20, size = int64_t{80} << 20;
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
        ASSERT_EQ(::pwrite(fd, middle.data(), middle.size(), int64_t(head.size()) + hole),
                  ssize_t(middle.size()));
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (before.st_blocks * 512 > 8 << 20) GTEST_SKIP() << "no sparse files on this file system";
    Bytes expected(size_t(size - 110), 0);
    std::copy(head.begin() + 110, head.end(), expected.begin());
    std::copy(middle.begin(), middle.end(), expected.begin() + (int64_t(head.size()) - 110 + hole));

    Loaded l(path);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.tag.RemoveTag(), rrDone);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, size - 110);
    EXPECT_LT(after.st_blocks * 512, 8 << 20);
    EXPECT_TRUE(ReadBytes(path) == expected);
}

TEST(RemoveTag, WriteFailingHalfWayLeavesTheOriginal) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes file = Tag(5000) + Audio(3 << 20);
    WriteBytes(path, file);
    // The child may write files of at most 1 MiB: the new file fails part way with EFBIG.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Tid3v2tag tag;
        if (tag.LoadFromFile(path) != 0) ::_exit(100);
        ::_exit(tag.RemoveTag());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), rrIoError);
    EXPECT_TRUE(ReadBytes(path) == file);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.mp3"});
}
