// The single-file editor's two plain functions: the text CTRL+B pastes, and the trailer "Save"
// writes, checked byte by byte and read back from a real file.
#include "core/batch/editor_trailer.h"
#include "core/tags/file_name_text.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <string>

using namespace brindlex;

namespace {

std::string Field(const Id3v1Block& b, int offset, int width) {
    return std::string(b.begin() + offset, b.begin() + offset + width);
}

} // namespace

TEST(FileNameToText, DropsExtensionAndLeadingNumbering) {
    const std::pair<const char*, const char*> cases[] = {
        {"07. My Song.mp3", "My Song"},
        {"2 Pac - Live.MP3", "Pac - Live"},
        {"take 5.mp3", "take 5"},             // digits after the first other character stay
        {"01 - Intro.mp3", "- Intro"},        // the run stops at the dash
        {"...9 .Mp3", ""},                    // nothing but numbering
        {"Song.mp3.mp3", "Song.mp3"},         // one extension only
        {"Song.ogg", "Song.ogg"},
        {"  \tSong \x01.mp3", "Song"},        // leading spaces are numbering; a tab and 0x01 are trimmed
        {"12 Żółw.mp3", "Żółw"},              // UTF-8 bytes pass through
        {".mp3", ""},
        {"", ""},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(FileNameToText(name), text) << name;
}

TEST(BuildEditorTrailer, CutsEachFieldToItsWidthAndZeroFillsTheRest) {
    EditorFields f;
    f.Title = std::string(30, 'T');        // a full 30-character title survives whole
    f.Artist = "Artist that is much longer than thirty characters";
    f.Album = "Al";
    f.Comment = std::string(29, 'C');      // fills 97..125 without a terminating zero
    f.Year = "2003-05-01";
    f.TrackText = "300";
    f.Genre = 17;
    const Id3v1Block b = BuildEditorTrailer(f);

    EXPECT_EQ(Field(b, 0, 3), "TAG");
    EXPECT_EQ(Field(b, id3v1::kTitle, 30), std::string(30, 'T'));
    EXPECT_EQ(Field(b, id3v1::kArtist, 30), f.Artist.substr(0, 30));
    EXPECT_EQ(Field(b, id3v1::kAlbum, 30), std::string("Al") + std::string(28, '\0'));
    EXPECT_EQ(Field(b, id3v1::kYear, 4), "2003");
    EXPECT_EQ(Field(b, id3v1::kComment, 29), std::string(29, 'C'));
    EXPECT_EQ(b[125], 'C');
    EXPECT_EQ(b[id3v1::kTrack], 44);
    EXPECT_EQ(b[id3v1::kGenre], 17);
}

TEST(BuildEditorTrailer, EmptyEditorWritesNoGenreAndTrackZero) {
    const Id3v1Block b = BuildEditorTrailer(EditorFields{});
    EXPECT_EQ(Field(b, 0, 3), "TAG");
    for (int i = 3; i < id3v1::kGenre; ++i) EXPECT_EQ(b[i], 0) << "byte " << i;
    EXPECT_EQ(b[id3v1::kGenre], 255);

    EditorFields notANumber;
    notANumber.TrackText = "5a";
    EXPECT_EQ(BuildEditorTrailer(notANumber)[id3v1::kTrack], 0);
}

TEST(BuildEditorTrailer, WrittenTrailerReadsBackAsTheEditorShowedIt) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    WriteBytes(path, Bytes(1000, 0xAA));
    EditorFields f;
    f.Title = std::string(30, 'x');
    f.Artist = "Artist";
    f.Comment = std::string(29, 'c');
    f.Year = "1999";
    f.TrackText = "7";
    f.Genre = 0;
    WriteId3v1Block(path, BuildEditorTrailer(f));

    const Id3v1Tag tag = ReadId3v1Tag(path);
    EXPECT_TRUE(tag.IsTagged());
    EXPECT_EQ(tag.Title, f.Title);
    EXPECT_EQ(tag.Artist, "Artist");
    EXPECT_EQ(tag.Comment, f.Comment);
    EXPECT_EQ(tag.Year, "1999");
    EXPECT_EQ(tag.Track, 7);
    EXPECT_EQ(tag.Genre, 0);
    EXPECT_EQ(ReadBytes(path).size(), 1000u + 128u);
}
