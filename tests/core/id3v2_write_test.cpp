// The ID3v2 writer on tags built byte by byte: the expected tag is built the same way, frame by
// frame, so every kept byte, every place and every size is checked.
#include "core/id3v2/tag_writer.h"
#include "support/id3v2_bytes.h"

#include <gtest/gtest.h>

using namespace brindlex;

namespace {

// A text frame's data in encoding 0: the encoding byte, then the text with no terminator, so
// Latin1("Old") is {0, 'O', 'l', 'd'}.
Bytes Latin1(const std::string& s) {
    return Joined({Bytes{0}, ToBytes(s)});
}
// Status and format are the frame's two flag bytes; each test builds its expected frames through
// the same Id3v2FrameBytes as its input.
Bytes Frame(uint8_t v, const std::string& id, const Bytes& data, uint8_t status = 0, uint8_t format = 0) {
    return Id3v2FrameBytes(v, id, data, status, format);
}
// Frames no write touches: a private frame with FF bytes, one of an identifier nobody knows, and
// a picture-like binary frame.
Bytes Others(uint8_t v) {
    // The FF E0 and FF 00 pairs in the PRIV data are patterns unsynchronisation must escape, so
    // the unsynchronised cases below also check that these bytes come back through it intact.
    return Joined({Frame(v, "PRIV", Joined({ToBytes("owner"), Bytes{0, 0xFF, 0xE0, 0xFF, 0x00, 7}})),
                   Frame(v, "XYZ9", Bytes{1, 2, 3, 4, 5}),
                   Frame(v, "APIC", Joined({Latin1("image/png"), Bytes{0, 3, 0}, Bytes(300, 0xAB)}))});
}
Id3v2TextChanges Title(const std::string& t) {
    Id3v2TextChanges c;
    // Only the title is set; every other field stays unset, which leaves its frame alone (an empty
    // string would remove it).
    c.Title = t;
    return c;
}

} // namespace

TEST(Id3v2Write, ChangesTheNamedFrameInItsPlaceAndKeepsEveryOtherByte) {
    for (const uint8_t v : {uint8_t{3}, uint8_t{4}}) {
        SCOPED_TRACE(int(v));
        const Bytes head = Frame(v, "TALB", Latin1("Album"));
        const Bytes frames = Joined({head, Frame(v, "TIT2", Latin1("Old")), Others(v)});
        // 200 zero bytes of padding give room, so the new title fits without moving the tag.
        const Bytes tag = Id3v2TagBytes(v, Joined({frames, Bytes(200, 0)}));
        const Id3v2Rewrite r = RewriteId3v2Tag(tag, Title("A new title"));
        ASSERT_EQ(r.Refusal, TagWriteRefusal::None);
        EXPECT_TRUE(r.InPlace);
        EXPECT_TRUE(r.Changed);
        const Bytes newFrames = Joined({head, Frame(v, "TIT2", Latin1("A new title")), Others(v)});
        // The expected tag keeps the input's length: tag.size() - 10 is the old body, and "A new
        // title" is 8 bytes longer than "Old", so the padding drops from 200 to 192 bytes.
        EXPECT_EQ(r.Bytes, Id3v2TagBytes(v, Joined({newFrames, Bytes(tag.size() - 10 - newFrames.size(), 0)})));
    }
}

TEST(Id3v2Write, TextsAreLatin1OnlyForAsciiElseUtf16In23AndUtf8In24) {
    // Each data is the TIT2 frame's expected data. In 2.3 even "é", which Latin-1 could hold, goes
    // as UTF-16 behind the little-endian mark FF FE (E9 00); U+1D11E is written as the surrogates
    // D834 DD1E, low byte first.
    const struct {
        uint8_t version;
        std::string text;
        Bytes data;
    } cases[] = {
        {3, "Plain", Latin1("Plain")},
        {3, "é", {1, 0xFF, 0xFE, 0xE9, 0x00}},
        {3, "ł☃", {1, 0xFF, 0xFE, 0x42, 0x01, 0x03, 0x26}},
        {3, "𝄞", {1, 0xFF, 0xFE, 0x34, 0xD8, 0x1E, 0xDD}},  // a surrogate pair
        {4, "Plain", Latin1("Plain")},
        {4, "é", {3, 0xC3, 0xA9}},
        {4, "𝄞", {3, 0xF0, 0x9D, 0x84, 0x9E}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.version));
        SCOPED_TRACE(c.text);
        // A one-letter title and 64 bytes of padding leave room for every case, so the expected
        // tag keeps the input's length.
        const Bytes tag = Id3v2TagBytes(c.version, Joined({Frame(c.version, "TIT2", Latin1("x")), Bytes(64, 0)}));
        const Id3v2Rewrite r = RewriteId3v2Tag(tag, Title(c.text));
        const Bytes frame = Frame(c.version, "TIT2", c.data);
        EXPECT_EQ(r.Bytes, Id3v2TagBytes(c.version, Joined({frame, Bytes(tag.size() - 10 - frame.size(), 0)})));
    }
}

TEST(Id3v2Write, EmptyRemovesDuplicatesGoAndMissingFramesFollowTheOthers) {
    const uint8_t v = 3;
    // Two TIT2 frames with the untouched frames between them, and 100 bytes of padding.
    const Bytes tag = Id3v2TagBytes(v, Joined({Frame(v, "TIT2", Latin1("One")), Frame(v, "TPE1", Latin1("Artist")),
                                               Others(v), Frame(v, "TIT2", Latin1("Two")), Bytes(100, 0)}));
    Id3v2TextChanges c;
    c.Title = "Only";
    c.Artist = "";  // removes TPE1
    c.Year = "2024";
    c.Genre = "Rock";
    c.Album = "Disc";
    // The first TIT2 is rewritten in its place and the second dropped, the empty Artist drops
    // TPE1, and the three fields with no frame are appended after every kept frame, whatever order
    // they were set in above.
    const Id3v2Rewrite r = RewriteId3v2Tag(tag, c);
    // New frames in the fields' order: album, year, genre.
    const Bytes frames = Joined({Frame(v, "TIT2", Latin1("Only")), Others(v), Frame(v, "TALB", Latin1("Disc")),
                                 Frame(v, "TYER", Latin1("2024")), Frame(v, "TCON", Latin1("Rock"))});
    // The dropped frames and the padding make room, so the tag keeps its length.
    ASSERT_TRUE(r.InPlace);
    EXPECT_EQ(r.Bytes, Id3v2TagBytes(v, Joined({frames, Bytes(tag.size() - 10 - frames.size(), 0)})));

    // Version 2.4 takes the year as TDRC.
    const Bytes tag4 = Id3v2TagBytes(4, Joined({Frame(4, "TDRC", Latin1("1999")), Bytes(40, 0)}));
    Id3v2TextChanges year;
    year.Year = "2001";
    const Bytes frame4 = Frame(4, "TDRC", Latin1("2001"));
    // In 2.4 the existing TDRC frame takes the year; no TYER is added.
    EXPECT_EQ(RewriteId3v2Tag(tag4, year).Bytes, Id3v2TagBytes(4, Joined({frame4, Bytes(tag4.size() - 10 - frame4.size(), 0)})));
}

TEST(Id3v2Write, TrackKeepsItsTotalAndTheCommentItsLanguage) {
    const uint8_t v = 4;
    // A comment with a description (another program's note) stays; the one without gives its language.
    const Bytes note = Frame(v, "COMM", Joined({Bytes{0}, ToBytes("eng"), ToBytes("iTunNORM"), Bytes{0}, ToBytes("0001")}));
    const Bytes tag = Id3v2TagBytes(
        v, Joined({note, Frame(v, "COMM", Joined({Bytes{1}, ToBytes("pol"), Bytes{0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'a', 0}})),
                   Frame(v, "TRCK", Utf16Text(u"3/12")), Bytes(100, 0)}));
    const struct {
        std::string track, stored;
    } tracks[] = {{"7", "7/12"}, {"7/9", "7/9"}};
    for (const auto& t : tracks) {
        Id3v2TextChanges c;
        c.Track = t.track;
        c.Comment = "Nowy";
        const Id3v2Rewrite r = RewriteId3v2Tag(tag, c);
        // The note is kept as it was; the comment without a description keeps its place and "pol"
        // but is now Latin-1 with a one-byte end, and TRCK is rewritten in Latin-1, both texts
        // being ASCII.
        const Bytes frames = Joined({note, Frame(v, "COMM", Joined({Bytes{0}, ToBytes("pol"), Bytes{0}, ToBytes("Nowy")})),
                                     Frame(v, "TRCK", Latin1(t.stored))});
        EXPECT_EQ(r.Bytes, Id3v2TagBytes(v, Joined({frames, Bytes(tag.size() - 10 - frames.size(), 0)}))) << t.track;
    }
    // A comment in UTF-16 gets a wide empty description, as mutagen writes it; a new one is "eng".
    const Bytes bare = Id3v2TagBytes(3, Bytes(64, 0));
    Id3v2TextChanges c;
    c.Comment = "ż";
    // "ż" is not ASCII, so in 2.3 the frame is UTF-16: encoding 1, "eng", an empty description as
    // FF FE 00 00, then FF FE 7C 01 (U+017C, low byte first).
    const Bytes comm = Frame(3, "COMM", Joined({Bytes{1}, ToBytes("eng"), Bytes{0xFF, 0xFE, 0, 0}, Bytes{0xFF, 0xFE, 0x7C, 0x01}}));
    // The new frame is carved out of the 64 bytes of padding, so the tag keeps its length.
    EXPECT_EQ(RewriteId3v2Tag(bare, c).Bytes, Id3v2TagBytes(3, Joined({comm, Bytes(64 - comm.size(), 0)})));
}

TEST(Id3v2Write, ATagThatOutgrowsItsRoomGetsNewPadding) {
    for (const uint8_t v : {uint8_t{3}, uint8_t{4}}) {
        const Bytes tag = Id3v2TagBytes(v, Joined({Frame(v, "TIT2", Latin1("Old")), Others(v)}));  // no padding
        const Id3v2Rewrite r = RewriteId3v2Tag(tag, Title("A longer title"));
        EXPECT_FALSE(r.InPlace);
        const Bytes frames = Joined({Frame(v, "TIT2", Latin1("A longer title")), Others(v)});
        // Grown past its room, the tag is rebuilt with kNewTagPadding zero bytes after the frames.
        EXPECT_EQ(r.Bytes, Id3v2TagBytes(v, Joined({frames, Bytes(kNewTagPadding, 0)})));
        // A shorter title fits in the old room.
        const Id3v2Rewrite shorter = RewriteId3v2Tag(tag, Title("Ol"));
        // "Ol" is one byte shorter than "Old"; the tag keeps its old length.
        EXPECT_TRUE(shorter.InPlace);
        EXPECT_EQ(shorter.Bytes.size(), tag.size());
        // The same text changes nothing.
        const Id3v2Rewrite same = RewriteId3v2Tag(tag, Title("Old"));
        // The same text leaves Changed false and returns the input bytes as they were.
        EXPECT_FALSE(same.Changed);
        EXPECT_EQ(same.Bytes, tag);
    }
}

TEST(Id3v2Write, ExtendedHeaderUnsynchronisationFooterAndStatusFlagsAreKept) {
    // 2.3 extended header: its padding size follows the new padding.
    const Bytes title3 = Frame(3, "TIT2", Latin1("Old"), 0x80);  // status: tag alter preservation
    // Extended header: size 6, two zero flag bytes, then the padding size 100; header flag 0x40
    // announces it.
    const Bytes ext = Joined({Be32(6), Bytes{0, 0}, Be32(100)});
    const Bytes tag3 = Id3v2TagBytes(3, Joined({ext, title3, Others(3), Bytes(100, 0)}), 0x40);
    const Bytes newTitle3 = Frame(3, "TIT2", Latin1("Newer!"), 0x80);
    // "Newer!" is 3 bytes longer than "Old", so the padding and the extended header's padding size
    // both become 97.
    const size_t padding3 = 100 - (newTitle3.size() - title3.size());
    EXPECT_EQ(RewriteId3v2Tag(tag3, Title("Newer!")).Bytes,
              Id3v2TagBytes(3, Joined({Joined({Be32(6), Bytes{0, 0}, Be32(uint32_t(padding3))}), newTitle3, Others(3),
                                       Bytes(padding3, 0)}), 0x40));

    // 2.3 unsynchronised whole: written unsynchronised again, flag kept, same length.
    const Bytes plain = Joined({Frame(3, "TIT2", Latin1("Old")), Others(3)});
    // Header flag 0x80: the whole body after the header is unsynchronised, followed by 50 bytes of
    // padding.
    const Bytes unsync = Id3v2TagBytes(3, Joined({Unsynchronised(plain), Bytes(50, 0)}), 0x80);
    const Id3v2Rewrite u = RewriteId3v2Tag(unsync, Title("New"));
    // The new frames are unsynchronised as a whole again, so the PRIV bytes are escaped once more;
    // padding fills the rest up to the old length.
    const Bytes body = Unsynchronised(Joined({Frame(3, "TIT2", Latin1("New")), Others(3)}));
    EXPECT_TRUE(u.InPlace);
    EXPECT_EQ(u.Bytes, Id3v2TagBytes(3, Joined({body, Bytes(unsync.size() - 10 - body.size(), 0)}), 0x80));

    // 2.4 with the header's unsynchronisation flag: a new frame is unsynchronised and says so.
    const Bytes tag4 = Id3v2TagBytes(4, Joined({Others(4), Bytes(40, 0)}), 0x80);
    // The missing TIT2 is added after the others, with format flag 0x02 saying that this frame is
    // unsynchronised.
    const Bytes newFrame = Frame(4, "TIT2", Joined({Bytes{3}, Bytes{0xC3, 0xBF, 0xC3, 0xA0}}), 0, 0x02);  // "ÿà": no FF
    EXPECT_EQ(RewriteId3v2Tag(tag4, Title("ÿà")).Bytes,
              Id3v2TagBytes(4, Joined({Others(4), newFrame, Bytes(tag4.size() - 10 - Others(4).size() - newFrame.size(), 0)}), 0x80));

    // A footer: no padding, so only a tag of the same length stays in place.
    const auto withFooter = [](const Bytes& frames) {
        // Header flag 0x10 announces a footer: a copy of the header with "3DI" in place of "ID3".
        Bytes t = Id3v2TagBytes(4, frames, 0x10);
        Bytes footer(t.begin(), t.begin() + 10);
        footer[0] = '3', footer[1] = 'D', footer[2] = 'I';
        return Joined({t, footer});
    };
    const Bytes footed = withFooter(Joined({Frame(4, "TIT2", Latin1("Old")), Others(4)}));
    // "New" is as long as "Old", so the frames fill the same room and the tag stays in place.
    const Id3v2Rewrite same = RewriteId3v2Tag(footed, Title("New"));
    EXPECT_TRUE(same.InPlace);
    EXPECT_EQ(same.Bytes, withFooter(Joined({Frame(4, "TIT2", Latin1("New")), Others(4)})));
    const Id3v2Rewrite longer = RewriteId3v2Tag(footed, Title("Newer"));
    EXPECT_FALSE(longer.InPlace);
    // Even rebuilt, a tag with a footer gets no padding: the frames are followed straight by the
    // footer.
    EXPECT_EQ(longer.Bytes, withFooter(Joined({Frame(4, "TIT2", Latin1("Newer")), Others(4)})));
}

TEST(Id3v2Write, TagsItCannotRewriteFaithfullyAreRefusedWithTheReason) {
    const Bytes title3 = Frame(3, "TIT2", Latin1("x"));
    // "2.3 CRC" has extended-header flag 0x80 and "2.4 CRC" flag 0x20; "short" declares a body of
    // 128 bytes (synchsafe 1, 0) and has none; "frame beyond the tag" puts a 50-byte frame in a
    // 20-byte body.
    const struct {
        const char* what;
        Bytes tag;
        TagWriteRefusal refusal;
    } cases[] = {
        {"version 2.2", Id3v2TagBytes(2, Bytes(20, 0)), TagWriteRefusal::UnknownVersion},
        {"unknown header flag", Id3v2TagBytes(3, Joined({title3, Bytes(20, 0)}), 0x01), TagWriteRefusal::UnknownFlags},
        {"2.3 CRC", Id3v2TagBytes(3, Joined({Be32(10), Bytes{0x80, 0}, Be32(0), Be32(0x12345678), title3}), 0x40),
         TagWriteRefusal::Crc},
        {"2.4 CRC", Id3v2TagBytes(4, Joined({Synchsafe(11), Bytes{1, 0x20, 5, 1, 2, 3, 4}, Frame(4, "TIT2", Latin1("x"))}), 0x40),
         TagWriteRefusal::Crc},
        {"encrypted title", Id3v2TagBytes(3, Frame(3, "TIT2", Bytes{0x80, 0, 'x'}, 0, 0x40)), TagWriteRefusal::EncryptedOrGrouped},
        {"grouped title 2.4", Id3v2TagBytes(4, Frame(4, "TIT2", Bytes{1, 0, 'x'}, 0, 0x40)), TagWriteRefusal::EncryptedOrGrouped},
        {"frame beyond the tag", Joined({Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20}, ToBytes("TIT2"), Be32(50), Bytes(12, 0)}),
         TagWriteRefusal::Unreadable},
        {"not a frame", Id3v2TagBytes(3, Joined({ToBytes("T!T2"), Be32(1), Bytes{0, 0, 0}})), TagWriteRefusal::Unreadable},
        {"short", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0}, TagWriteRefusal::Unreadable},
    };
    for (const auto& c : cases) {
        const Id3v2Rewrite r = RewriteId3v2Tag(c.tag, Title("New"));
        EXPECT_EQ(r.Refusal, c.refusal) << c.what;
        // A refused tag yields no bytes, so a caller has nothing to write.
        EXPECT_TRUE(r.Bytes.empty()) << c.what;
    }
    // An encrypted frame that is not changed is kept as it stands.
    const Bytes secret = Frame(3, "PRIV", Bytes{0x80, 1, 2, 3}, 0, 0x40);
    const Bytes tag = Id3v2TagBytes(3, Joined({secret, Bytes(40, 0)}));
    const Bytes frames = Joined({secret, Frame(3, "TIT2", Latin1("New"))});
    EXPECT_EQ(RewriteId3v2Tag(tag, Title("New")).Bytes, Id3v2TagBytes(3, Joined({frames, Bytes(tag.size() - 10 - frames.size(), 0)})));
}

TEST(Id3v2Write, ANewTagIsVersion24WithTheSetFieldsAndPadding) {
    Id3v2TextChanges c;
    c.Title = "Tytuł";
    c.Artist = "";  // an empty field makes no frame
    c.Track = "4";
    // A new tag is 2.4, so "Tytuł" goes as UTF-8 (encoding 3) and "4" as Latin-1, followed by
    // kNewTagPadding zero bytes.
    const Bytes frames = Joined({Frame(4, "TIT2", Joined({Bytes{3}, ToBytes("Tytuł")})), Frame(4, "TRCK", Latin1("4"))});
    EXPECT_EQ(NewId3v2Tag(c), Id3v2TagBytes(4, Joined({frames, Bytes(kNewTagPadding, 0)})));
    Id3v2TextChanges none;
    none.Album = "";
    // A change with no non-empty field makes no frame, and then no tag at all.
    EXPECT_TRUE(NewId3v2Tag(none).empty());
}
