// The folder scan against the serial path it replaces: the same rows, tags and proposed names in
// the same order, handed over in ordered batches, and stopping when cancelled; and the ordered
// work on all cores that brindlex-cli info reads with.
#include "core/batch/file_list.h"
#include "core/batch/folder_scan.h"
#include "core/batch/ordered_work.h"
#include "core/batch/proposed_name.h"
#include "core/platform/file_io.h"
#include "support/id3v2_bytes.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

using namespace brindlex;

namespace fs = std::filesystem;

namespace {

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every field the trailer decodes to, so a row compares whole.
std::string Describe(const Id3v1Tag& t) {
    return t.Header + "|" + t.Title + "|" + t.Artist + "|" + t.Album + "|" + t.Year + "|" + t.Comment + "|" +
           std::to_string(t.Track) + "|" + std::to_string(t.Genre);
}

std::vector<ScannedFile> ScanAll(const std::string& folder, std::size_t batchSize,
                                 std::vector<std::size_t>* batchSizes = nullptr, const ScanOptions& options = {}) {
    std::vector<ScannedFile> rows;
    const std::atomic<bool> cancel{false};
    EXPECT_TRUE(ScanFolder(folder, "mp3", batchSize,
                           [&](std::vector<ScannedFile>&& batch) {
                               if (batchSizes) batchSizes->push_back(batch.size());
                               for (ScannedFile& f : batch) rows.push_back(std::move(f));
                           },
                           cancel, options));
    return rows;
}

// The ID3v2 texts a row was given, or "-" for none.
std::string DescribeId3v2(const ScannedFile& f) {
    return f.Id3v2 ? f.Id3v2->Artist + "|" + f.Id3v2->Title + "|" + f.Id3v2->Album + "|" + f.Id3v2->Track : "-";
}

// An ID3v2 tag with texts of file n, of the kind that `kind` picks: 0 version 2.3 in UTF-16; 1
// version 2.4 in UTF-8 with 6000 bytes of padding (more than the scan's first read of a file); 2
// version 2.3 with a 5000-byte picture before its texts; 3 version 2.3 unsynchronised whole.
Bytes Id3v2Tag(int kind, int n) {
    const std::string digits = std::to_string(n);
    const std::u16string number(digits.begin(), digits.end());
    const int version = kind == 1 ? 4 : 3;
    Bytes body;
    if (kind == 2) body = Id3v2FrameBytes(3, "APIC", Bytes(5000, 0xFF));
    const auto add = [&](const char* id, const std::u16string& text, const std::string& utf8) {
        const Bytes frame = version == 4 ? Id3v2FrameBytes(4, id, Utf8Text(utf8)) : Id3v2FrameBytes(3, id, Utf16Text(text));
        body.insert(body.end(), frame.begin(), frame.end());
    };
    add("TPE1", u"wykonawca \u00c6 " + number, "wykonawca \u00c6 " + digits);
    add("TIT2", u"TYTU\u0141 \u03a3\u039f\u03a3", "TYTU\u0141 \u03a3\u039f\u03a3");
    add("TRCK", number + u"/99", digits + "/99");
    uint8_t flags = 0;
    if (kind == 3) {
        body = Unsynchronised(body);
        flags = 0x80;
    }
    body.resize(body.size() + (kind == 1 ? 6000 : 100), 0);
    return Id3v2TagBytes(uint8_t(version), body, flags);
}

// The threads of this process other than the kernel's io_uring workers (which end on their own
// some time after their ring is gone).
int OwnThreads() {
    int n = 0;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
        const Bytes comm = ReadBytes(task.path() / "comm");
        n += std::string(comm.begin(), comm.end()).rfind("iou-", 0) != 0;
    }
    return n;
}

// 10,000 files of every kind the listing meets: tagged with varied texts (letters of the code
// page, case to change, protected words), untagged, shorter than a trailer, empty, with an ID3v2
// tag of each kind Id3v2Tag makes (with and without a trailer), names that differ only in case,
// and entries that are no regular files.
class ScanFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const Bytes audio(300, 0x55);
        for (int i = 0; i < 10000; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s %05d%s.%s", i % 3 ? "track" : "Track", (i * 7919) % 10007,
                          i % 11 ? "" : " \xc5\x9b", i % 13 ? "mp3" : "MP3");
            Bytes bytes = i % 7 == 3 ? Id3v2Tag(i / 7 % 4, i) + audio : audio;
            if (i % 17 == 0) {
                bytes.resize(static_cast<std::size_t>(i % 128));  // shorter than a trailer, or empty
            } else if (i % 5) {
                const std::string n = std::to_string(i);
                const Bytes t = MakeTrailer("the TITLE of " + n, i % 2 ? "dj \xb9nn vs. feat. " + n : "ARTIST " + n,
                                            "album", "2001", "c", static_cast<uint8_t>(i), static_cast<uint8_t>(i));
                bytes.insert(bytes.end(), t.begin(), t.end());
            }
            WriteBytes(dir_->file(name), bytes);
        }
        WriteBytes(dir_->file("Same.mp3"), MakeTrailer("upper", "", ""));
        WriteBytes(dir_->file("same.mp3"), MakeTrailer("lower", "", ""));
        fs::create_directory(dir_->file("folder.mp3"));
        ::mkfifo(dir_->file("fifo.mp3").c_str(), 0644);
        fs::create_symlink(dir_->file("track 00001.mp3"), dir_->file("link.mp3"));
        fs::create_symlink(dir_->file("fifo.mp3"), dir_->file("link to fifo.mp3"));
        fs::create_symlink(dir_->file("missing"), dir_->file("dangling.mp3"));
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string sockPath = dir_->file("socket.mp3");
        if (sockPath.size() < sizeof addr.sun_path) {
            sockPath.copy(addr.sun_path, sockPath.size());
            ::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        }
        ::close(sock);
    }
    static void TearDownTestSuite() { delete dir_; }

    static TempDir* dir_;
};

TempDir* ScanFixture::dir_ = nullptr;

TEST_F(ScanFixture, SameRowsTagsAndNamesAsTheSerialPath) {
    const std::vector<std::string> names = ListFiles(dir_->path(), "mp3");
    ASSERT_GT(names.size(), 10000u);
    // Names from ID3v1 first, and from ID3v2 first.
    NameRules rulesOf[2];
    rulesOf[0].Pattern = rulesOf[1].Pattern = "%4 %1 - %2 (%3)";
    rulesOf[1].Source = NameSource::Id3v2First;
    std::vector<std::string> serialTags, serialNames[2], serialId3v2[2];
    std::vector<bool> serialTagged;
    for (const std::string& name : names) {
        const Id3v1Tag tag = ReadId3v1Tag(JoinPath(dir_->path(), name));
        serialTags.push_back(Describe(tag));
        serialTagged.push_back(tag.IsTagged());
        for (int s = 0; s < 2; ++s) {
            serialNames[s].push_back(ProposedName(dir_->path(), name, rulesOf[s]));
            serialId3v2[s].push_back(DescribeId3v2(ReadFileTags(dir_->path(), name, s == 1)));
        }
    }
    // File 3 has both tags: its ID3v2 texts name it when they come first (a final sigma lowered
    // as such), its ID3v1 texts otherwise.
    EXPECT_EQ(std::count(serialNames[1].begin(), serialNames[1].end(), "03 Wykonawca \u00c6 3 - Tytu\u0142 \u03a3\u03bf\u03c2 ().mp3"), 1);
    EXPECT_EQ(std::count(serialNames[0].begin(), serialNames[0].end(), "03 Wykonawca \u00c6 3 - Tytu\u0142 \u03a3\u03bf\u03c2 ().mp3"), 0);
    // One thread or many, through rings or one file at a time (the way without io_uring), names
    // built by the scan or after it; batches shorter and longer than the runs the threads take.
    // The ID3v2 tags of every file, or only of those without a trailer, as the options and the
    // rules' source ask.
    struct Case {
        std::size_t batchSize;
        unsigned threads;
        bool ring;
        bool rules;
        bool listingOrder = false;
        int source = 0;
        bool allId3v2 = false;
    };
    const Case cases[] = {{1, 0, true, false},          {7, 4, true, true},
                          {500, 1, true, true, false, 1}, {500, 3, false, true, false, 1},
                          {64, 1, false, false},        {names.size() * 2, 0, true, true},
                          {100, 0, true, false, true, 0, true}, {7, 3, false, true, true, 0, true},
                          {100, 2, true, true, false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "batch " << c.batchSize << ", threads " << c.threads << ", ring " << c.ring
                                        << ", rules " << c.rules << ", listing order " << c.listingOrder << ", source "
                                        << c.source << ", all ID3v2 " << c.allId3v2);
        const NameRules& rules = rulesOf[c.source];
        ScanOptions options;
        options.Threads = c.threads;
        options.Ring = c.ring;
        options.Rules = c.rules ? &rules : nullptr;
        options.ReadInListingOrder = c.listingOrder;
        options.AllId3v2Texts = c.allId3v2;
        const int read = c.allId3v2 || (c.rules && c.source == 1) ? 1 : 0;
        std::vector<std::size_t> sizes;
        const std::vector<ScannedFile> rows = ScanAll(dir_->path(), c.batchSize, &sizes, options);
        ASSERT_EQ(rows.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            ASSERT_EQ(rows[i].Name, names[i]) << i;
            ASSERT_EQ(Describe(rows[i].Tag), serialTags[i]) << names[i];
            ASSERT_EQ(rows[i].HasTag, serialTagged[i]) << names[i];
            ASSERT_EQ(DescribeId3v2(rows[i]), serialId3v2[read][i]) << names[i];
            ASSERT_EQ(ProposedNameFromTag(rows[i], rules), serialNames[c.source][i]) << names[i];
            ASSERT_EQ(rows[i].Proposed, c.rules ? serialNames[c.source][i] : "") << names[i];
        }
        // Full batches but the last, which holds the rest.
        for (std::size_t b = 0; b + 1 < sizes.size(); ++b) ASSERT_EQ(sizes[b], c.batchSize);
        ASSERT_GE(sizes.back(), 1u);
        ASSERT_LE(sizes.back(), c.batchSize);
    }
}

TEST_F(ScanFixture, ACancelStopsTheBatchesAndTheThreads) {
    const int threadsBefore = OwnThreads();
    std::atomic<bool> cancel{false};
    int batches = 0;
    // No batch follows the one during which the cancel came, whether batches are shorter or
    // longer than the runs of files read together, with one thread or several.
    for (const unsigned threads : {1u, 4u}) {
        for (const std::size_t batchSize : {std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
            SCOPED_TRACE(testing::Message() << "threads " << threads << ", batch " << batchSize);
            ScanOptions options;
            options.Threads = threads;
            cancel = false;
            batches = 0;
            EXPECT_FALSE(ScanFolder(dir_->path(), "mp3", batchSize,
                                    [&](std::vector<ScannedFile>&&) {
                                        if (++batches == 3) cancel = true;
                                    },
                                    cancel, options));
            EXPECT_EQ(batches, 3);
            EXPECT_EQ(OwnThreads(), threadsBefore);
        }
    }

    // Cancelled from another thread while the scan runs: it stops early and leaves no thread.
    cancel = false;
    std::size_t rows = 0;
    std::thread canceller;
    ScanOptions four;
    four.Threads = 4;
    EXPECT_FALSE(ScanFolder(dir_->path(), "mp3", 10,
                            [&](std::vector<ScannedFile>&& batch) {
                                if (rows == 0) canceller = std::thread([&] { cancel = true; });
                                rows += batch.size();
                                if (rows >= 5000 && canceller.joinable()) canceller.join();  // certainly cancelled by now
                            },
                            cancel, four));
    if (canceller.joinable()) canceller.join();
    EXPECT_LT(rows, 5010u);
    EXPECT_EQ(OwnThreads(), threadsBefore);

    batches = 0;
    EXPECT_FALSE(ScanFolder(dir_->path(), "mp3", 100, [&](std::vector<ScannedFile>&&) { ++batches; }, cancel, four));
    EXPECT_EQ(batches, 0);  // cancelled before it began
}

TEST(ScanFolder, EmptyAndMissingFoldersGiveNoBatches) {
    TempDir dir;
    WriteText(dir.file("notes.txt"), "x");
    const std::atomic<bool> cancel{false};
    int batches = 0;
    for (const std::string& folder : {dir.path(), dir.file("missing"), std::string()})
        EXPECT_TRUE(ScanFolder(folder, "mp3", 10, [&](std::vector<ScannedFile>&&) { ++batches; }, cancel));
    EXPECT_EQ(batches, 0);
}

TEST(ScanFolder, AFewFilesInOneBatchWithBatchSizeZeroAsOne) {
    TempDir dir;
    WriteBytes(dir.file("b.mp3"), MakeTrailer("Title", "Artist", ""));
    WriteText(dir.file("a.mp3"), "no tag");
    std::vector<std::size_t> sizes;
    ScanOptions options;
    options.Threads = 8;  // more threads than runs of files
    const std::vector<ScannedFile> rows = ScanAll(dir.path(), 0, &sizes, options);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(rows[0].Name, "a.mp3");
    EXPECT_FALSE(rows[0].HasTag);
    EXPECT_EQ(ProposedNameFromTag(rows[0], NameRules{}), "a.mp3");
    EXPECT_TRUE(rows[1].HasTag);
    EXPECT_EQ(ProposedNameFromTag(rows[1], NameRules{}), "Artist - Title.mp3");
}

} // namespace

TEST(ForEachInOrder, HandsEveryResultInOrderWithinTheWindowAndStopsAtAThrow) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{20000}}) {
        // Results in a ring of kOrderedWindow slots, as callers keep them: a slot reused before its
        // item was handed on shows as a wrong value.
        std::vector<std::size_t> ring(kOrderedWindow);
        std::atomic<std::size_t> handedCount{0};
        std::atomic<bool> beyondWindow{false};
        std::vector<std::size_t> handed;
        ForEachInOrder(
            count,
            [&](std::size_t i) {
                if (i >= handedCount.load() + kOrderedWindow) beyondWindow = true;
                ring[i % kOrderedWindow] = i * 7 + 1;
            },
            [&](std::size_t i) {
                EXPECT_EQ(ring[i % kOrderedWindow], i * 7 + 1) << i;
                handed.push_back(i);
                handedCount = i + 1;
            });
        ASSERT_EQ(handed.size(), count);
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(handed[i], i);
        EXPECT_FALSE(beyondWindow) << count;
    }

    // A throw from one item: those before it are handed on, then the exception comes out.
    std::vector<std::size_t> handed;
    EXPECT_THROW(ForEachInOrder(
                     5000,
                     [](std::size_t i) {
                         if (i == 777) throw std::runtime_error("item 777");
                     },
                     [&](std::size_t i) { handed.push_back(i); }),
                 std::runtime_error);
    ASSERT_EQ(handed.size(), 777u);
    EXPECT_EQ(handed.back(), 776u);
}
