// The ID3v2 commands for one file: texts for the editor, the trailer made from them, and
// "Remove ID3v2 tags" on real audio.
#include "core/batch/id3v2_transfer.h"
#include "core/platform/io_error.h"
#include "support/test_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brindlex;

namespace {

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes TextFrame(const std::string& id, const std::string& text) {
    const uint32_t n = uint32_t(text.size() + 1);
    return ToBytes(id) + Bytes{0, 0, uint8_t(n >> 8), uint8_t(n), 0, 0, 0} + ToBytes(text);
}

// A version-3 tag with the given frames and some padding.
Bytes Tag(const Bytes& frames, uint8_t revision = 0) {
    const uint32_t n = uint32_t(frames.size() + 40);
    return Bytes{'I', 'D', '3', 3, revision, 0, 0, 0, uint8_t(n >> 7 & 0x7F), uint8_t(n & 0x7F)} + frames +
           Bytes(40, 0);
}

// COMM: language "eng", an empty description ended by its zero, the comment.
const Bytes kFrames = TextFrame("TIT2", "A Title") + TextFrame("TPE1", "The Artist") +
                      TextFrame("COMM", std::string("eng\0A comment", 13)) + TextFrame("TYER", "2003-05-01") +
                      TextFrame("TRCK", "300");

Id3v2Texts TextsOf(const Bytes& tagBytes) {
    Tid3v2tag tag;
    EXPECT_EQ(tag.LoadFromBytes(tagBytes.data(), tagBytes.size()), 0);
    return ReadId3v2Texts(tag);
}

} // namespace

TEST(Id3v2Transfer, TextsForTheEditor) {
    TempDir dir;
    WriteBytes(dir.file("a.mp3"), Tag(kFrames));
    Tid3v2tag tag;
    ASSERT_EQ(tag.LoadFromFile(dir.file("a.mp3")), 0);
    const Id3v2Texts t = ReadId3v2Texts(tag);
    EXPECT_EQ(t.Title, "A Title");
    EXPECT_EQ(t.Artist, "The Artist");
    EXPECT_EQ(t.Album, "");  // no such frame
    EXPECT_EQ(t.Comment, "A comment");
    EXPECT_EQ(t.Year, "2003-05-01");
    EXPECT_EQ(t.Track, "300");
    EXPECT_TRUE(t.Losses.empty());
}

// The comment is the COMM frame without a description; else the first that is no note of
// iTunes'. Its own encoding is read, the description's end found by it.
TEST(Id3v2Transfer, TheCommentFromComm) {
    const auto comm = [](const std::string& description, const std::string& text) {
        return TextFrame("COMM", "eng" + description + std::string(1, '\0') + text);
    };
    struct Case {
        Bytes frames;
        const char* comment;
    };
    const Case cases[] = {
        {comm("iTunNORM", " 00000A2B 00000B3C") + comm("", "the comment"), "the comment"},
        {comm("iTunNORM", " 00000A2B 00000B3C"), ""},
        {comm("iTunNORM", " 00000A2B") + comm("note", "a note"), "a note"},
        {comm("", "first") + comm("", "second"), "first"},
        {TextFrame("COMM", "en"), ""},         // cut short: no comment
        {TextFrame("COMM", "engdesc"), ""},    // a description without its end
        // UTF-16: each text with its byte order mark, the description ended by 00 00
        {ToBytes("COMM") + Bytes{0, 0, 0, 16, 0, 0, 1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'O', 0, 'K', 0, 0, 0},
         "OK"},
    };
    for (const Case& c : cases) {
        const Id3v2Texts t = TextsOf(Tag(c.frames));
        EXPECT_EQ(t.Comment, c.comment);
        EXPECT_TRUE(t.Losses.empty()) << c.comment;
    }
}

// Version 2.4 keeps the year in TDRC, a time: its first four digits, where TYER is missing.
TEST(Id3v2Transfer, TheYearFromTdrcWithoutTyer) {
    const std::pair<Bytes, const char*> cases[] = {
        {TextFrame("TDRC", "2003-05-01T20:00"), "2003"},
        {TextFrame("TDRC", "1999"), "1999"},
        {TextFrame("TDRC", "99"), ""},
        {TextFrame("TDRC", "May 2003"), ""},
        {TextFrame("TYER", "1980") + TextFrame("TDRC", "2003"), "1980"},
    };
    for (const auto& [frames, year] : cases) EXPECT_EQ(TextsOf(Tag(frames)).Year, year);
}

TEST(Id3v2Transfer, TrailerFromTexts) {
    struct Case {
        std::string track;
        uint8_t byte;
    };
    for (const Case& c : {Case{"7", 7}, Case{"3/12", 0}, Case{"", 0}, Case{"300", 44}, Case{"x", 0}}) {
        Id3v2Texts t;
        t.Title = std::string(40, 'T');
        t.Artist = "Who";
        t.Year = "2003-05-01";
        t.Track = c.track;
        const Id3v1Block b = TrailerFromId3v2Texts(t);
        EXPECT_EQ(b[126], c.byte) << c.track;
        const Id3v1Tag decoded = DecodeId3v1Block(b);
        EXPECT_TRUE(decoded.IsTagged());
        EXPECT_EQ(decoded.Title, std::string(30, 'T'));
        EXPECT_EQ(decoded.Artist, "Who");
        EXPECT_EQ(decoded.Album, "");
        EXPECT_EQ(decoded.Year, "2003");
        EXPECT_EQ(decoded.Comment, "");
        EXPECT_EQ(decoded.Genre, 255);
        EXPECT_EQ(b[33 + 3], 0);  // fields are filled with zero bytes
        EXPECT_EQ(b[97], 0);
    }
}

TEST(Id3v2Transfer, StripGivesAnUntaggedFileATrailerFirst) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes& audio = RealMp3Audio();
    WriteBytes(path, Tag(kFrames) + audio);
    const Id3v2StripResult r = StripId3v2(path);
    EXPECT_EQ(r.LoadResult, 0);
    EXPECT_TRUE(r.TrailerAdded);
    EXPECT_EQ(r.Removal, rrDone);
    EXPECT_TRUE(r.Removed());
    Id3v2Texts texts{"A Title", "The Artist", "", "A comment", "2003-05-01", "300", {}};
    const Id3v1Block trailer = TrailerFromId3v2Texts(texts);
    EXPECT_TRUE(ReadBytes(path) == audio + Bytes(trailer.begin(), trailer.end()));
}

TEST(Id3v2Transfer, StripKeepsAnExistingTrailer) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes audio = RealMp3Audio() + MakeTrailer("Old", "Older", "Oldest", "1970", "c", 1, 17);
    WriteBytes(path, Tag(kFrames) + audio);
    const Id3v2StripResult r = StripId3v2(path);
    EXPECT_TRUE(r.Removed());
    EXPECT_FALSE(r.TrailerAdded);
    EXPECT_TRUE(ReadBytes(path) == audio);
}

TEST(Id3v2Transfer, FilesWithoutACleanTagArePassedOver) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    for (const Bytes& file : {RealMp3Audio(), Tag(kFrames, 1) + RealMp3Audio()}) {
        WriteBytes(path, file);
        const Id3v2StripResult r = StripId3v2(path);
        EXPECT_NE(r.LoadResult, 0);
        EXPECT_FALSE(r.Removed());
        EXPECT_FALSE(r.TrailerAdded);
        EXPECT_TRUE(ReadBytes(path) == file);
    }
}

TEST(Id3v2Transfer, ReadOnlyFiles) {
    TempDir dir;
    // With or without a trailer the removal refuses, and nothing is written.
    const std::string bare = dir.file("bare.mp3"), tagged = dir.file("tagged.mp3");
    const Bytes bareBytes = Tag(kFrames) + RealMp3Audio();
    const Bytes taggedBytes = bareBytes + MakeTrailer("t", "a", "b");
    WriteBytes(bare, bareBytes);
    WriteBytes(tagged, taggedBytes);
    ASSERT_TRUE(MakeReadOnly(bare));
    ASSERT_TRUE(MakeReadOnly(tagged));
    for (const auto& [path, bytes] : {std::pair{bare, bareBytes}, std::pair{tagged, taggedBytes}}) {
        const Id3v2StripResult r = StripId3v2(path);
        EXPECT_EQ(r.Removal, rrReadOnly);
        EXPECT_FALSE(r.Removed());
        EXPECT_FALSE(r.TrailerAdded);
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(StripResultText(r), "File access denied; the file is unchanged");
        EXPECT_TRUE(ReadBytes(path) == bytes);
    }
}

// The trailer and the removal are one replacement: a write failing half way (the child may write
// files of at most 64 KiB) leaves the original byte for byte, with no new file left beside it.
TEST(Id3v2Transfer, StripFailingHalfWayLeavesTheOriginal) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    Bytes audio;
    while (audio.size() < (200u << 10)) audio = audio + RealMp3Audio();
    const Bytes file = Tag(kFrames) + audio;
    WriteBytes(path, file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 << 10, 64 << 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Id3v2StripResult r = StripId3v2(path);
        ::_exit(r.LoadResult != 0 ? 100 : r.TrailerAdded ? 101 : r.Removal);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), rrIoError);
    EXPECT_TRUE(ReadBytes(path) == file);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.mp3"});
}

// One coherent state: the name gets the new file (audio and trailer), another hard link keeps the
// old file whole (neither a trailer without the removal nor the reverse).
TEST(Id3v2Transfer, StripWithAnotherHardLink) {
    TempDir dir;
    const std::string path = dir.file("a.mp3"), other = dir.file("b.mp3");
    const Bytes& audio = RealMp3Audio();
    const Bytes file = Tag(kFrames) + audio;
    WriteBytes(path, file);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const Id3v2StripResult r = StripId3v2(path);
    ASSERT_TRUE(r.Removed());
    EXPECT_TRUE(r.TrailerAdded);
    const Id3v1Block trailer = TrailerFromId3v2Texts({"A Title", "The Artist", "", "A comment", "2003-05-01", "300", {}});
    EXPECT_TRUE(ReadBytes(path) == audio + Bytes(trailer.begin(), trailer.end()));
    EXPECT_TRUE(ReadBytes(other) == file);
}
