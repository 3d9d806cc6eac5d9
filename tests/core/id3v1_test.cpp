/*
 * Covers the ID3v1 trailer from bytes to fields and back. MakeTrailer builds the trailer bytes,
 * Block copies them into an Id3v1Block, and DecodeId3v1Block turns that into an Id3v1Tag.
 * ReadId3v1Tag does the same from a file's last bytes, whatever the file's length. WriteId3v1Block
 * either replaces a trailer in place or appends one, refuses files shorter than a trailer, and
 * reports failures with a code and the system text. The genre tests check the sorted list
 * positions and parsing.
 */
#include "core/platform/io_error.h"
#include "core/tags/genres.h"
#include "core/tags/id3v1.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace brindlex;

namespace {

// The block starts zeroed, so bytes shorter than the block leave zeros at its end; b must be no
// longer than the block.
Id3v1Block Block(const Bytes& b) {
    Id3v1Block block{};
    std::copy(b.begin(), b.end(), block.begin());
    return block;
}

Bytes Filled(size_t n, uint8_t value) { return Bytes(n, value); }

} // namespace

TEST(Id3v1Read, DecodesFieldsAsStored) {
    Bytes b = MakeTrailer("Song   ", "  Lead", "Album", "1999", "nice", 7, 17);
    Id3v1Tag t = DecodeId3v1Block(Block(b));
    EXPECT_EQ(t.Header, "TAG");
    EXPECT_TRUE(t.IsTagged());
    EXPECT_EQ(t.Title, "Song");     // trailing blanks removed
    EXPECT_EQ(t.Artist, "  Lead");  // leading blanks kept
    EXPECT_EQ(t.Album, "Album");
    EXPECT_EQ(t.Year, "1999");
    EXPECT_EQ(t.Comment, "nice");
    EXPECT_EQ(t.Track, 7);
    EXPECT_EQ(t.Genre, 17);
}

TEST(Id3v1Read, FullWidthFieldsAndTrackByte) {
    Bytes b = MakeTrailer(std::string(30, 'T'), "", "", "", std::string(29, 'c'));
    // Byte 126 is the last byte of a 30-byte comment field, so a 29-character comment leaves it
    // free for the track.
    b[126] = 'z';  // a 30-character version-1.0 comment: its last letter is the track
    Id3v1Tag t = DecodeId3v1Block(Block(b));
    EXPECT_EQ(t.Title, std::string(30, 'T'));
    EXPECT_EQ(t.Comment, std::string(29, 'c'));
    EXPECT_EQ(t.Track, 'z');

    b[126] = 32;  // space-padded comment: no track
    EXPECT_EQ(DecodeId3v1Block(Block(b)).Track, 0);
    // 122 and 'z' are the same byte, so the track is whatever number the byte holds, letter or
    // not.
    b[126] = 122;
    EXPECT_EQ(DecodeId3v1Block(Block(b)).Track, 122);
}

TEST(Id3v1Read, HeaderIsCaseSensitive) {
    Bytes b = MakeTrailer("x", "y", "z");
    // With "tag" in lower case, the header is still returned as stored, but the block does not
    // count as tagged.
    b[0] = 't'; b[1] = 'a'; b[2] = 'g';
    Id3v1Tag t = DecodeId3v1Block(Block(b));
    EXPECT_EQ(t.Header, "tag");
    EXPECT_FALSE(t.IsTagged());
}

TEST(Id3v1Read, FilesOfEverySize) {
    TempDir dir;
    // A file that cannot be opened gives a header of three zero bytes, not an error.
    EXPECT_EQ(ReadId3v1Tag(dir.file("missing.mp3")).Header, std::string(3, '\0'));

    Bytes small = MakeTrailer("Short", "", "");
    small.resize(100);  // a 100-byte file that starts with "TAG" reads as tagged
    WriteBytes(dir.file("small.mp3"), small);
    Id3v1Tag t = ReadId3v1Tag(dir.file("small.mp3"));
    EXPECT_TRUE(t.IsTagged());
    EXPECT_EQ(t.Title, "Short");
    EXPECT_EQ(t.Genre, 0);  // beyond the file: zeros

    Bytes big = Filled(4000, 0xAA);
    Bytes tr = MakeTrailer("End", "Who", "What");
    // The trailer fills the file's last 128 bytes behind 3872 bytes of 0xAA, so only the tail is
    // read.
    std::copy(tr.begin(), tr.end(), big.end() - 128);
    WriteBytes(dir.file("big.mp3"), big);
    EXPECT_EQ(ReadId3v1Tag(dir.file("big.mp3")).Artist, "Who");
}

TEST(Id3v1Write, ReplacesOrAppends) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Id3v1Block block = Block(MakeTrailer("New", "Artist", "Album"));

    // Last 128 bytes start with "TAG": replaced in place.
    Bytes tagged = Filled(4000, 1);
    // Only "TAG" at the start of the last 128 bytes is needed; the rest of that region is ones and
    // is overwritten.
    std::copy_n("TAG", 3, tagged.end() - 128);
    WriteBytes(path, tagged);
    WriteId3v1Block(path, block);
    Bytes after = ReadBytes(path);
    ASSERT_EQ(after.size(), 4000u);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), after.end() - 128));
    // The 3872 bytes before the trailer must come through the write unchanged.
    EXPECT_TRUE(std::equal(tagged.begin(), tagged.end() - 128, after.begin()));

    // No trailer (or 'tag' in lower case): appended, then replaced on a second write.
    Bytes untagged = Filled(4000, 2);
    std::copy_n("tag", 3, untagged.end() - 128);
    WriteBytes(path, untagged);
    WriteId3v1Block(path, block);
    EXPECT_EQ(ReadBytes(path).size(), 4128u);
    // The appended trailer is now found, so this write replaces it and the size stays 4128.
    WriteId3v1Block(path, Block(MakeTrailer("Again", "", "")));
    after = ReadBytes(path);
    ASSERT_EQ(after.size(), 4128u);
    EXPECT_TRUE(std::equal(untagged.begin(), untagged.end(), after.begin()));
    EXPECT_EQ(ReadId3v1Tag(path).Title, "Again");

    // Exactly one whole trailer: overwritten in place.
    WriteBytes(path, MakeTrailer("Old", "", ""));
    WriteId3v1Block(path, block);
    EXPECT_EQ(ReadBytes(path), Bytes(block.begin(), block.end()));
}

TEST(Id3v1Write, ShortFilesAreLeftAlone) {
    TempDir dir;
    const Id3v1Block block = Block(MakeTrailer("x", "", ""));

    WriteBytes(dir.file("empty.mp3"), {});
    // An empty file gets EmptyFile, a 100-byte one gets TooShort; neither is written to.
    EXPECT_EQ(WriteId3v1Block(dir.file("empty.mp3"), block), Id3v1WriteResult::EmptyFile);
    EXPECT_EQ(ReadBytes(dir.file("empty.mp3")).size(), 0u);

    WriteBytes(dir.file("short.mp3"), Filled(100, 7));
    EXPECT_EQ(WriteId3v1Block(dir.file("short.mp3"), block), Id3v1WriteResult::TooShort);
    EXPECT_EQ(ReadBytes(dir.file("short.mp3")), Filled(100, 7));
}

TEST(Id3v1Write, ErrorsCarryTheSystemText) {
    TempDir dir;
    const Id3v1Block block = Block(MakeTrailer("x", "", ""));
    try {
        WriteId3v1Block(dir.file("missing.mp3"), block);
        FAIL() << "no error raised";
    } catch (const EInOutError& e) {
        // A missing file gives code 2 with "File not found"; a read-only file gives code 5 with
        // "File access denied".
        EXPECT_EQ(e.ErrorCode, 2);
        EXPECT_STREQ(e.what(), "File not found");
    }
    WriteBytes(dir.file("ro.mp3"), Bytes(500, 1));
    ASSERT_TRUE(MakeReadOnly(dir.file("ro.mp3")));
    try {
        WriteId3v1Block(dir.file("ro.mp3"), block);
        FAIL() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, 5);
        EXPECT_STREQ(e.what(), "File access denied");
    }
    // The failed write leaves the read-only file's bytes as they were.
    EXPECT_EQ(ReadBytes(dir.file("ro.mp3")), Bytes(500, 1));
}

TEST(Genres, PositionsRoundTrip) {
    const auto& sorted = SortedGenreNames();
    ASSERT_EQ(sorted.size(), 148u);
    // Each of the kGenreCount numbers maps to a list position holding its name, and back again.
    for (int g = 0; g < kGenreCount; ++g) {
        const int pos = GenreToListIndex(static_cast<uint8_t>(g));
        ASSERT_GE(pos, 0);
        EXPECT_EQ(sorted[pos], GenreNames[g]);
        EXPECT_EQ(ListIndexToGenre(pos), g);
    }
    // Numbers without a name give position -1, and any position outside the list gives 255.
    EXPECT_EQ(GenreToListIndex(255), -1);
    EXPECT_EQ(GenreToListIndex(148), -1);
    EXPECT_EQ(ListIndexToGenre(-1), 255);
    EXPECT_EQ(ListIndexToGenre(148), 255);
    EXPECT_EQ(sorted.front(), "Acapella");
    EXPECT_STREQ(GenreNames[67], "Psychadelic");
    EXPECT_STREQ(GenreNames[147], "Synthpop");
}

TEST(Genres, ParseByNameOrNumber) {
    EXPECT_EQ(ParseGenre("rock"), 17);
    EXPECT_EQ(ParseGenre("Drum & Bass"), 127);
    // A number is taken as given up to 255; 256 is refused. A name matches regardless of case, as
    // "rock" shows.
    EXPECT_EQ(ParseGenre("200"), 200);
    EXPECT_EQ(ParseGenre("256"), -1);
    EXPECT_EQ(ParseGenre("Polka!"), -1);
}
