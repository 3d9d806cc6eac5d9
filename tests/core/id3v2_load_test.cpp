// Loading ID3v2 tags from small byte fixtures: header checks, outcomes and warning bits, extended
// headers, frame flags and extra bytes, padding, the frame index and the tag buffer.
#include "core/id3v2/id3v2.h"
#include "core/id3v2/tag_buffer.h"
#include "support/test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>

using namespace brindlex;

namespace {

// Appends b to a copy of a, so fixtures can be built as sums such as Tag(...) + kAudio.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Stores 28 bits as four 7-bit groups, most significant first, with each high bit clear. For
// example, 300 = 2·128 + 44 gives {0, 0, 2, 44}.
Bytes Synchsafe(uint32_t v) {
    return {uint8_t(v >> 21 & 0x7F), uint8_t(v >> 14 & 0x7F), uint8_t(v >> 7 & 0x7F), uint8_t(v & 0x7F)};
}
// Plain big-endian 32 bits, used for version 3 frame sizes and extended header fields. For
// example, 5000 = 0x1388 gives {0, 0, 0x13, 0x88}.
Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// A tag: header (version, revision, flags, synchsafe size of the body) and body.
Bytes Tag(uint8_t version, uint8_t flags, const Bytes& body, uint8_t revision = 0) {
    // The size field counts only the body, never the 10 header bytes. Tag(3, 0, kTitle) therefore
    // stores size 15 and is 25 bytes long.
    return Bytes{'I', 'D', '3', version, revision, flags} + Synchsafe(uint32_t(body.size())) + body;
}

// A frame whose size field counts `data` (extra bytes included, as the caller puts them there).
Bytes Frame(uint8_t version, const std::string& id, const Bytes& data, uint8_t status = 0, uint8_t format = 0) {
    // The identifier is not checked here, so tests can build frames with bad ids. Version 3 gets a
    // plain size and every other version a synchsafe one, followed by the status and format bytes.
    const uint32_t n = uint32_t(data.size());
    return ToBytes(id) + (version == 3 ? Be32(n) : Synchsafe(n)) + Bytes{status, format} + data;
}

// Puts a zero byte before the text, so Latin1("Song") is 5 bytes and a frame holding it is 15.
Bytes Latin1(const std::string& s) { return Bytes{0} + ToBytes(s); }

// One Tid3v2tag serves every load in a test, which the state tests rely on: what one load leaves
// behind is visible to the next.
class LoadTest : public ::testing::Test {
protected:
    // Loads from memory; the file path is tested on its own below.
    uint16_t Load(const Bytes& file, int64_t offset = 0) { return tag.LoadFromBytes(file.data(), file.size(), offset); }
    // Writes to the same path each time, so every call replaces the file the previous call loaded.
    uint16_t LoadFile(const Bytes& file, int64_t offset = 0) {
        WriteBytes(path, file);
        return tag.LoadFromFile(path, offset);
    }
    TempDir dir;
    std::string path = dir.file("a.mp3");
    Tid3v2tag tag;
};

const Bytes kTitle = Frame(3, "TIT2", Latin1("Song"));
// Six bytes appended behind tags so the file goes on past the tag's end.
const Bytes kAudio = {0xFF, 0xFB, 0x90, 0x64, 0x00, 0x00};

} // namespace

// Add returns the new 1-based index, or 0 when it refuses an identifier. Lower-case letters are
// upper-cased. A refusal leaves Count() unchanged, which is why it is still 2 after six bad names.
TEST(FrameIndex, AddChecksAndUpperCasesIdentifiers) {
    TFrameIndex index;
    EXPECT_EQ(index.Add("tit2"), 1u);
    EXPECT_EQ(index.Entry(1).FrameId, "TIT2");
    EXPECT_EQ(index.Add("TPE1"), 2u);
    for (const char* bad : {"TIT", "TIT22", "TI T", "TI-2", "", "T\xE9T2"}) EXPECT_EQ(index.Add(bad), 0u) << bad;
    // Built with an explicit length so the NUL stays inside; a plain literal would stop at it and
    // be refused only for being two characters long.
    EXPECT_EQ(index.Add(std::string("TI\0T", 4)), 0u);
    EXPECT_EQ(index.Count(), 2u);
    EXPECT_TRUE(index.Entry(2).Data.empty());
    index.Clear();
    EXPECT_EQ(index.Count(), 0u);
}

// Entries count from 1, so 0 and Count() + 1 both throw. Flag indices 0 and 3 both throw as well,
// for reads and writes alike.
TEST(FrameIndex, BadEntryOrFlagIndexRaisesRangeError) {
    TFrameIndex index;
    index.Add("TALB");
    index.SetFrameFlag(1, kFormatByte, 0x08);
    index.SetStoredFlag(1, kStatusByte, 0x40);
    EXPECT_EQ(index.FrameFlag(1, kFormatByte), 0x08);
    EXPECT_EQ(index.StoredFlag(1, kStatusByte), 0x40);
    // Fails the test when the call returns normally, and checks the exact message when it throws.
    auto expectRange = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no ERangeError";
        } catch (const ERangeError& e) {
            EXPECT_STREQ(e.what(), "Array range out of bounds.");
        }
    };
    expectRange([&] { index.Entry(0); });
    expectRange([&] { index.Entry(2); });
    expectRange([&] { index.FrameFlag(1, 3); });
    expectRange([&] { index.FrameFlag(1, 0); });
    expectRange([&] { index.SetStoredFlag(2, 1, 0); });
    expectRange([&] { index.SetFrameFlag(1, 3, 0); });
}

TEST_F(LoadTest, OutcomesOfHeaderAndFileChecks) {
    struct Case {
        const char* name;
        Bytes file;
        int64_t offset;
        uint16_t expected;
    };
    const Bytes good = Tag(3, 0, kTitle) + kAudio;
    // A synchsafe byte with its high bit set makes the header invalid. Such a file counts as no
    // tag, not as a corrupt one.
    Bytes badSize = good;
    badSize[8] = 0x80;
    // "offset low 32 bits" expects a read at byte 4, the low 32 bits of 0x100000004. "tag beyond
    // file" drops 7 of 31 bytes, leaving 24 of the tag's 25. "v4 frame shorter than its extra
    // bytes" sets grouping and data length (0x41), which need 1 + 4 bytes while the frame holds 1.
    // The compressed v3 frame needs a 4-byte size but holds 2.
    const Case cases[] = {
        {"read", good, 0, loRead},
        {"empty file", {}, 0, loOffsetBeyondFile},
        {"offset at end", good, int64_t(good.size()), loOffsetBeyondFile},
        {"offset low 32 bits", Bytes(4, 0) + good, 0x100000004LL, loRead},
        {"nine bytes", Bytes(good.begin(), good.begin() + 9), 0, loNoTag},
        {"not ID3", ToBytes("ID4") + Bytes(good.begin() + 3, good.end()), 0, loNoTag},
        {"version FF", Tag(0xFF, 0, kTitle), 0, loNoTag},
        {"revision FF", Tag(3, 0, kTitle, 0xFF), 0, loNoTag},
        {"size byte 0x80", badSize, 0, loNoTag},
        {"version 2", Tag(2, 0, kTitle), 0, loBadVersion},
        {"version 5", Tag(5, 0, kTitle), 0, loBadVersion},
        {"revision 1", Tag(3, 0, kTitle, 1), 0, loRead | lwRevision},
        {"v3 unknown flags", Tag(3, 0x10, kTitle), 0, loRead | lwUnknownTagFlags},
        {"v4 unknown flags", Tag(4, 0x01, Frame(4, "TIT2", Latin1("x"))), 0, loRead | lwUnknownTagFlags},
        {"v4 footer", Tag(4, 0x10, Frame(4, "TIT2", Latin1("x"))), 0, loRead},
        {"tag beyond file", Bytes(good.begin(), good.end() - 7), 0, loTagBeyondFile},
        {"bad frame id", Tag(3, 0, kTitle + Frame(3, "TI T", Latin1("x"))), 0, loBadFrameId},
        {"zero in frame id", Tag(3, 0, Frame(3, std::string("T\0IT", 4), Latin1("x"))), 0, loBadFrameId},
        {"audio behind the tag", Tag(3, 0, Frame(3, "TIT2", Latin1("abc"))) + kAudio, 0, loRead},
        {"three bytes after frames v4", Tag(4, 0, Frame(4, "TIT2", Latin1("x")) + Bytes{1, 2, 3}), 0, loCorrupt},
        {"three bytes after frames v3", Tag(3, 0, kTitle + Bytes{1, 2, 3}), 0, loCorrupt},
        {"compressed v3 frame shorter than its size field", Tag(3, 0, Frame(3, "TIT2", {1, 2}, 0, 0x80)), 0,
         loCorrupt},
        {"v4 frame shorter than its extra bytes", Tag(4, 0, Frame(4, "TIT2", {1}, 0, 0x41)), 0, loCorrupt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.file, c.offset), c.expected) << c.name;
    }
    // A frame whose size runs past the tag's end.
    Bytes over = Tag(3, 0, kTitle);
    // Bytes 14 to 17 are TIT2's size. 0x40 makes it 64, which runs past the 15-byte body, and that
    // counts as corrupt rather than beyond the file.
    over[17] = 0x40;  // size of TIT2
    EXPECT_EQ(Load(over + kAudio), loCorrupt);
}

TEST_F(LoadTest, MissingFileAndFoldersLeaveThePreviousLoad) {
    ASSERT_EQ(LoadFile(Tag(3, 0, kTitle)), loRead);
    // A missing file and a folder both fail to open. The empty file fails after opening, yet none
    // of the three disturbs the state of the earlier good load.
    EXPECT_EQ(tag.LoadFromFile(dir.file("missing.mp3")), loCannotOpen);
    EXPECT_EQ(tag.LoadFromFile(dir.path()), loCannotOpen);
    WriteBytes(dir.file("empty.mp3"), {});
    EXPECT_EQ(tag.LoadFromFile(dir.file("empty.mp3")), loOffsetBeyondFile);
    EXPECT_EQ(tag.FileName, path);
    EXPECT_TRUE(tag.Loaded);
    // 0 is the result of the first load, not of the failures after it.
    EXPECT_EQ(tag.LoadResult, 0);
    ASSERT_EQ(tag.Frames.Count(), 1u);
    EXPECT_EQ(tag.Frames.Entry(1).FrameId, "TIT2");
}

TEST_F(LoadTest, StateAfterEachKindOfStop) {
    ASSERT_EQ(Load(Tag(3, 0, kTitle)), loRead);
    // No tag: the parse started (FileName, Loaded false) but no version reader ran.
    WriteBytes(dir.file("plain.mp3"), kAudio + kAudio);
    EXPECT_EQ(tag.LoadFromFile(dir.file("plain.mp3")), loNoTag);
    EXPECT_FALSE(tag.Loaded);
    EXPECT_EQ(tag.FileName, dir.file("plain.mp3"));
    // A no-tag stop comes before the frame index is cleared, so the title from the first load is
    // still there.
    EXPECT_EQ(tag.Frames.Count(), 1u);

    // A short file: the reader ran, the frames of the earlier load stay.
    const Bytes two = Tag(4, 0, Frame(4, "TALB", Latin1("A")) + Frame(4, "TPE1", Latin1("B")));
    // Cutting one byte leaves the header announcing more than the file holds. The result and
    // version are updated, but Entry(1) is still TIT2, not TALB.
    EXPECT_EQ(Load(Bytes(two.begin(), two.end() - 1)), loTagBeyondFile);
    EXPECT_TRUE(tag.Loaded);
    EXPECT_EQ(tag.LoadResult, loTagBeyondFile);
    EXPECT_EQ(tag.MajorVersion, 4);
    EXPECT_EQ(tag.Frames.Entry(1).FrameId, "TIT2");

    // A bad identifier keeps the frames read before it.
    EXPECT_EQ(Load(Tag(3, 0, kTitle + Frame(3, "T-P1", Latin1("x")))), loBadFrameId);
    ASSERT_EQ(tag.Frames.Count(), 1u);
    EXPECT_EQ(tag.Frames.Entry(1).Data, Latin1("Song"));
}

// Frame reading stops where a frame header cannot start, and everything from there to the tag's
// end is counted as padding. The last case has 20 text bytes plus 50 zeros, giving 70. Unlike the
// three stray bytes in the outcome table, this is not corrupt.
TEST_F(LoadTest, PaddingIsMeasured) {
    struct Case {
        const char* name;
        Bytes file;
        uint32_t padding;
        uint32_t frames;
    };
    const Case cases[] = {
        {"zero body", Tag(3, 0, Bytes(300, 0)), 300, 0},
        {"size 0", Tag(3, 0, {}), 0, 0},
        {"size 0 with unsynchronisation", Tag(3, 0x80, {}), 0, 0},
        {"size 1 with unsynchronisation", Tag(3, 0x80, {0}), 1, 0},
        {"frames fill the tag", Tag(3, 0, kTitle + kTitle), 0, 2},
        {"zero padding", Tag(3, 0, kTitle + Bytes(1000, 0)) + kAudio, 1000, 1},
        {"short zero padding", Tag(4, 0, Frame(4, "TIT2", Latin1("x")) + Bytes(3, 0)), 3, 1},
        {"MP3e", Tag(3, 0, kTitle + ToBytes("MP3ext V3.3.19(ansi)") + Bytes(50, 0)), 70, 1},
    };
    for (const Case& c : cases) {
        // 0 means a plain read with no warning bits, in every case.
        EXPECT_EQ(Load(c.file), 0) << c.name;
        EXPECT_EQ(tag.PaddingSize, c.padding) << c.name;
        EXPECT_EQ(tag.Frames.Count(), c.frames) << c.name;
    }
}

// Status 0xE0 comes out as 0x70, shifted one bit right. StoredFlags matches FrameFlags, and the 6
// extra bytes (4 size, 1 method, 1 group) are taken off the front of Data.
TEST_F(LoadTest, Version3FlagsAreConvertedAndExtraBytesTaken) {
    // Compression (0x80), encryption (0x40), grouping (0x20): size, method, group in that order.
    const Bytes extras = Be32(5000) + Bytes{0x81, 0x07};
    ASSERT_EQ(Load(Tag(3, 0, Frame(3, "APIC", extras + Bytes{9, 8, 7}, 0xE0, 0xE0))), 0);
    const FrameEntry& f = tag.Frames.Entry(1);
    EXPECT_EQ(f.FrameFlags[0], 0x70);
    EXPECT_EQ(f.FrameFlags[1], ffGrouping | ffCompression | ffEncryption | ffDataLength);
    EXPECT_EQ(f.StoredFlags, f.FrameFlags);
    EXPECT_EQ(f.DataLength, 5000u);
    EXPECT_EQ(f.EncryptionMethod, 0x81);
    EXPECT_EQ(f.GroupId, 0x07);
    EXPECT_EQ(f.Data, (Bytes{9, 8, 7}));

    // Compression alone converts to 0x09. Data is kept as stored, so 2 bytes remain although the
    // size field claims 12.
    ASSERT_EQ(Load(Tag(3, 0, Frame(3, "TIT2", Be32(12) + Bytes{1, 2}, 0, 0x80))), 0);
    EXPECT_EQ(tag.Frames.Entry(1).FrameFlags[1], 0x09);
    EXPECT_EQ(tag.Frames.Entry(1).Data, (Bytes{1, 2}));
}

// Version 4 flag bytes are kept as they are stored. The extra bytes are read as group, then
// method, then the synchsafe length {0, 0, 2, 44}, which is 300.
TEST_F(LoadTest, Version4ExtraBytesAndDataLengthIndicator) {
    // Grouping, encryption, data length indicator: group, method, synchsafe length.
    const Bytes extras = Bytes{0x05, 0x82} + Synchsafe(300);
    ASSERT_EQ(Load(Tag(4, 0, Frame(4, "TIT2", extras + Latin1("ab"), 0x60, 0x45))), 0);
    const FrameEntry& f = tag.Frames.Entry(1);
    EXPECT_EQ(f.FrameFlags[0], 0x60);
    EXPECT_EQ(f.FrameFlags[1], 0x45);
    EXPECT_EQ(f.GroupId, 0x05);
    EXPECT_EQ(f.EncryptionMethod, 0x82);
    EXPECT_EQ(f.DataLength, 300u);
    EXPECT_EQ(f.Data, Latin1("ab"));
}

// Bytes like FF 00 inside the frame are kept unchanged in Data.
TEST_F(LoadTest, Version4UnsynchronisationFlagRemovesNothingFromTheTag) {
    const Bytes data = {0, 'a', 0xFF, 0x00, 0xE0, 0xFF, 0x00, 0x00, 'b'};
    ASSERT_EQ(Load(Tag(4, 0x80, Frame(4, "TIT2", data))), 0);
    EXPECT_EQ(tag.Flags, tfUnsynchronisation);
    EXPECT_EQ(tag.Frames.Entry(1).Data, data);
}

// The size of 6 counts the 2 flag bytes and the 4 padding bytes, not the size field itself.
TEST_F(LoadTest, Version3ExtendedHeader) {
    // Size 6, no CRC, padding 20 as found.
    const Bytes ext = Be32(6) + Bytes{0, 0} + Be32(20);
    ASSERT_EQ(Load(Tag(3, 0x40, ext + kTitle + Bytes(20, 0))), 0);
    EXPECT_EQ(tag.ExtHeaderSize, 6u);
    EXPECT_EQ(tag.PaddingSize, 20u);
    EXPECT_EQ(tag.Frames.Count(), 1u);

    // Size 10 with CRC; padding claims 5 but 20 are found; unknown flag bits.
    const Bytes withCrc = Be32(10) + Bytes{0x81, 0x01} + Be32(5) + Be32(0xDEADBEEF);
    // 0x80 is the known CRC bit, and the other set bits raise the flags warning. The result
    // carries only warnings, no loRead bit. PaddingSize reports the claimed 5, not the 20 found.
    EXPECT_EQ(Load(Tag(3, 0x40, withCrc + kTitle + Bytes(20, 0))), lwExtHeaderFlags | lwPaddingMismatch);
    EXPECT_EQ(tag.ExtFlags, efCrc);
    EXPECT_EQ(tag.Crc, 0xDEADBEEFu);
    EXPECT_EQ(tag.PaddingSize, 5u);

    // A padding size in the header keeps a tag that ends inside a frame header from being corrupt.
    EXPECT_EQ(Load(Tag(3, 0x40, Be32(6) + Bytes{0, 0} + Be32(3) + kTitle + Bytes{1, 2, 3})), 0);

    // With 10 or fewer bytes in the tag there is no extended header: they are read as frames.
    EXPECT_EQ(Load(Tag(3, 0x40, Bytes(10, 0))), 0);
    EXPECT_EQ(tag.ExtHeaderSize, 0u);
    EXPECT_EQ(tag.PaddingSize, 10u);
}

TEST_F(LoadTest, Version3PaddingTakenWithTheTagsLastBytesIsThePaddingFound) {
    struct Case {
        uint32_t claimed;  // padding size in the extended header
        size_t zeros;      // padding behind the frame
        uint32_t padding;
        uint16_t expected;
    };
    // Padding found within one frame header's width (10 bytes or fewer) is not compared with the
    // claim and is reported as found. At 11 bytes a claim of 20 warns and is reported, while a
    // claim of 11 agrees.
    const Case cases[] = {
        {20, 6, 6, 0},    // the last chunk took the short padding: no mismatch
        {20, 10, 10, 0},  // exactly one frame header place of padding
        {20, 11, 20, lwPaddingMismatch},
        {11, 11, 11, 0},
    };
    for (const Case& c : cases) {
        const Bytes ext = Be32(6) + Bytes{0, 0} + Be32(c.claimed);
        EXPECT_EQ(Load(Tag(3, 0x40, ext + kTitle + Bytes(c.zeros, 0)) + kAudio), c.expected) << c.zeros;
        EXPECT_EQ(tag.PaddingSize, c.padding) << c.zeros;
        EXPECT_EQ(tag.Frames.Count(), 1u) << c.zeros;
    }
}

TEST_F(LoadTest, Version3CrcCutByTheEndOfTheTagEndsItNormally) {
    // Size 10 covers 2 flag bytes, 4 padding bytes and 4 CRC bytes. The tag body holds only 2 of
    // the CRC bytes.
    const Bytes ext = Be32(10) + Bytes{0x80, 0} + Be32(7);
    EXPECT_EQ(Load(Tag(3, 0x40, ext + Bytes{0xAB, 0xCD}) + kAudio), 0);
    EXPECT_EQ(tag.ExtFlags, efCrc);
    // The two CRC bytes present become the high bytes, AB CD giving 0xABCD0000, and the tag ends
    // without error.
    EXPECT_EQ(tag.Crc, 0xABCD0000u);
    EXPECT_EQ(tag.PaddingSize, 7u);
    EXPECT_EQ(tag.Frames.Count(), 0u);

    // The whole CRC and nothing behind it.
    EXPECT_EQ(Load(Tag(3, 0x40, ext + Be32(0x01020304)) + kAudio), 0);
    EXPECT_EQ(tag.Crc, 0x01020304u);
    EXPECT_EQ(tag.Frames.Count(), 0u);
}

TEST_F(LoadTest, Version4ExtendedHeader) {
    // Update (empty item), CRC (5 bytes of 7 bits), restrictions (1 byte).
    const Bytes items = Bytes{0} + Bytes{5, 0x0F, 0x7F, 0x7F, 0x7F, 0x7F} + Bytes{1, 0x42};
    // A version 4 extended header size counts its own 4-byte field: 6 + 9 = 15. Then come one flag
    // byte and 0x70, which is update, CRC and restrictions.
    const Bytes ext = Synchsafe(6 + uint32_t(items.size())) + Bytes{1, 0x70} + items;
    ASSERT_EQ(Load(Tag(4, 0x40, ext + Frame(4, "TIT2", Latin1("x")) + Bytes(8, 0))), 0);
    EXPECT_EQ(tag.ExtFlags, efUpdate | efCrc | efRestrictions);
    EXPECT_EQ(tag.Crc, 0xFFFFFFFFu);
    EXPECT_EQ(tag.Restrictions, 0x42);
    EXPECT_EQ(tag.ExtHeaderSize, 6 + items.size());
    EXPECT_EQ(tag.PaddingSize, 8u);
    EXPECT_EQ(tag.Frames.Count(), 1u);

    struct Case {
        const char* name;
        Bytes ext;
        uint16_t expected;
    };
    const Bytes frame = Frame(4, "TIT2", Latin1("x"));
    // Unknown flags only warn. A bad size, a missing flag byte or an item running past the header
    // makes the tag corrupt. The last case gets both bits.
    const Case cases[] = {
        {"two flag bytes", Synchsafe(7) + Bytes{2, 0x00, 0x00}, lwExtHeaderFlags},
        {"unknown flag 0x01", Synchsafe(6) + Bytes{1, 0x01}, lwExtHeaderFlags},
        {"size below 6", Synchsafe(5) + Bytes{1, 0x00}, loCorrupt},
        {"size beyond tag", Synchsafe(4000) + Bytes{1, 0x00}, loCorrupt},
        {"no flag bytes", Synchsafe(6) + Bytes{0, 0x00}, loCorrupt},
        {"CRC item too short", Synchsafe(11) + Bytes{1, 0x20, 4, 1, 2, 3, 4}, loCorrupt},
        {"CRC item past the end", Synchsafe(8) + Bytes{1, 0x20, 5, 1}, loCorrupt},
        {"item length byte missing", Synchsafe(6) + Bytes{1, 0x10}, loCorrupt},
        {"flag bytes past the end", Synchsafe(6) + Bytes{9, 0x40}, loCorrupt | lwExtHeaderFlags},
    };
    for (const Case& c : cases) EXPECT_EQ(Load(Tag(4, 0x40, c.ext + frame)), c.expected) << c.name;
}

// The one-pass rule over a whole stored body, as a reference for the buffer.
Bytes ResyncWhole(const Bytes& s) {
    Bytes out;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool falseSync = i > 0 && i + 1 < s.size() && s[i] == 0x00 && s[i - 1] == 0xFF &&
                               (s[i + 1] == 0x00 || s[i + 1] >= 0xE0);
        if (!falseSync) out.push_back(s[i]);
    }
    return out;
}

class TagBufferTest : public ::testing::Test {
protected:
    // Reads the body from its source through the buffer in pieces of the given sizes, round and round.
    Bytes ReadInPieces(const Bytes& body, bool resync, const std::vector<size_t>& pieces) {
        // The 3 bytes before and 2 bytes after the body let a read outside [3, 3 + size) show up
        // in the output.
        const Bytes source = Bytes{1, 2, 3} + body + Bytes{9, 9};
        const MemorySource memory(source.data(), source.size());
        TagBuffer buffer(memory, 3, uint32_t(body.size()), resync);
        Bytes out;
        // Each call must append exactly the count it returns. A return of 0 ends the loop so a
        // stalled buffer cannot spin forever.
        for (size_t i = 0; buffer.Remaining() > 0; ++i) {
            const size_t before = out.size();
            const size_t n = buffer.ReadTagBytes(pieces[i % pieces.size()], out);
            EXPECT_EQ(out.size(), before + n);
            if (n == 0) break;
        }
        return out;
    }
    TempDir dir;
    std::string path = dir.file("body");
};

TEST_F(TagBufferTest, ResynchronisesByTheWholeBodyRule) {
    struct Case {
        Bytes stored, parsed;
    };
    const Case cases[] = {
        {{0xFF, 0x00, 0x00, 0x41}, {0xFF, 0x00, 0x41}},
        {{0xFF, 0x00, 0xE0, 0x41}, {0xFF, 0xE0, 0x41}},
        {{0xFF, 0x00, 0xFF, 0x00, 0xE5}, {0xFF, 0xFF, 0xE5}},
        {{0xFF, 0x00, 0x41}, {0xFF, 0x00, 0x41}},
        {{0x41, 0xFF, 0x00}, {0x41, 0xFF, 0x00}},  // the last byte is never dropped
        {{0x00, 0xE0}, {0x00, 0xE0}},              // the first byte is never examined
        {{0xFF, 0x00, 0x00, 0x00}, {0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        for (size_t piece : {1, 2, 100}) EXPECT_EQ(ReadInPieces(c.stored, true, {piece}), c.parsed);
        // Without resynchronisation the stored bytes come back unchanged.
        EXPECT_EQ(ReadInPieces(c.stored, false, {3}), c.stored);
    }
}

TEST_F(TagBufferTest, SameBytesHoweverTheBodyIsSplit) {
    // Several hundred KiB full of FF 00 xx sequences, some placed right across segment and fill
    // boundaries and the wrap of the ring.
    std::mt19937 rng(7);
    const uint8_t alphabet[] = {0xFF, 0x00, 0xE0, 0xE5, 0x41, 0xFF, 0x00};
    Bytes body(400 * 1024 + 17);
    for (uint8_t& b : body) b = alphabet[rng() % sizeof alphabet];
    const Bytes pattern = {0xFF, 0x00, 0xFF, 0x00, 0xE5};
    // The pattern starts at n·16384 − n%5: at 16383 for n = 1, 32766 for n = 2, and so on.
    for (size_t n = 1; n * 16384 < body.size(); ++n)  // starting 0 to 4 bytes before each edge
        std::copy(pattern.begin(), pattern.end(), body.begin() + long(n * 16384 - n % 5));
    // Ending on FF 00 checks that the last byte is kept. The ASSERT_LT below makes sure some 00s
    // are actually dropped.
    body.back() = 0x00;
    body[body.size() - 2] = 0xFF;
    const Bytes expected = ResyncWhole(body);
    ASSERT_LT(expected.size(), body.size());

    const std::vector<std::vector<size_t>> splits = {
        {1}, {2}, {3}, {10}, {16383}, {16384}, {16385}, {65535}, {65536}, {70000}, {1 << 20},
        {10, 4, 4, 1, 65533, 3, 16380}, {65534, 1, 1}, {4095, 65537, 7}};
    for (const auto& pieces : splits) EXPECT_EQ(ReadInPieces(body, true, pieces), expected) << pieces[0];
    for (const auto& pieces : splits) EXPECT_EQ(ReadInPieces(body, false, pieces), body) << pieces[0];
}

TEST_F(TagBufferTest, RequestBeyondTheBodyIsCut) {
    const Bytes body = {1, 2, 3, 4, 5};
    // The file holds the body twice, so only the size given to the buffer stops it at 5 bytes.
    WriteBytes(path, body + body);
    FileHandle file;
    ASSERT_EQ(file.Open(path, O_RDONLY), 0);
    const FileSource source(file);
    TagBuffer buffer(source, 0, 5, false);
    Bytes out;
    EXPECT_EQ(buffer.ReadTagBytes(3, out), 3u);
    EXPECT_EQ(buffer.Remaining(), 2u);
    // The request for 100 bytes is cut to the 2 left, and after that every read gives 0.
    EXPECT_EQ(buffer.ReadTagBytes(100, out), 2u);
    EXPECT_EQ(out, body);
    EXPECT_EQ(buffer.ReadTagBytes(1, out), 0u);
}

TEST_F(LoadTest, Version3UnsynchronisedTagGivesFramesAsWritten) {
    // A large frame whose data is full of false syncs, stored unsynchronised as taggers write it.
    std::mt19937 rng(11);
    const uint8_t alphabet[] = {0xFF, 0x00, 0xE0, 0xF3, 0x20};
    Bytes picture(300 * 1024);
    for (uint8_t& b : picture) b = alphabet[rng() % sizeof alphabet];
    // Ending on 0x20 means no FF sits at the edge between the picture and the next frame's id.
    picture.back() = 0x20;
    const Bytes plain = kTitle + Frame(3, "APIC", picture) + Frame(3, "TPE1", Latin1("Band")) + Bytes(64, 0);
    Bytes stored;
    // Writes the tag unsynchronised: a 00 follows every FF whose next byte is 00 or E0 and above.
    for (size_t i = 0; i < plain.size(); ++i) {
        stored.push_back(plain[i]);
        if (plain[i] == 0xFF && i + 1 < plain.size() && (plain[i + 1] == 0x00 || plain[i + 1] >= 0xE0))
            stored.push_back(0x00);
    }
    ASSERT_EQ(Load(Tag(3, 0x80, stored) + kAudio), 0);
    ASSERT_EQ(tag.Frames.Count(), 3u);
    EXPECT_EQ(tag.Frames.Entry(2).Data, picture);
    EXPECT_EQ(tag.Frames.Entry(3).Data, Latin1("Band"));
    // TagSize counts the stored bytes, with the inserted 00s included.
    EXPECT_EQ(tag.TagSize, stored.size());
}

TEST_F(LoadTest, FileAndMemoryGiveTheSameTag) {
    // A frame larger than the buffer's ring goes straight from the source into its entry.
    std::mt19937 rng(5);
    Bytes picture(200 * 1024 + 3);
    for (uint8_t& b : picture) b = uint8_t(rng());
    // With flag 0x80 the random picture is resynchronised, so only file and memory are compared.
    // With 0 it must also equal the picture.
    for (uint8_t flags : {uint8_t{0}, uint8_t{0x80}}) {
        const Bytes file = Tag(3, flags, kTitle + Frame(3, "APIC", picture) + Bytes(100, 0)) + kAudio;
        ASSERT_EQ(LoadFile(file), 0);
        EXPECT_EQ(tag.FileName, path);
        const TFrameIndex fromFile = tag.Frames;
        const uint32_t padding = tag.PaddingSize;
        ASSERT_EQ(Load(file), 0);
        // Loading from memory leaves FileName empty.
        EXPECT_EQ(tag.FileName, "");
        EXPECT_EQ(tag.PaddingSize, padding);
        ASSERT_EQ(tag.Frames.Count(), fromFile.Count());
        for (uint32_t i = 1; i <= tag.Frames.Count(); ++i) EXPECT_EQ(tag.Frames.Entry(i).Data, fromFile.Entry(i).Data);
        if (flags == 0) {
            EXPECT_EQ(tag.Frames.Entry(2).Data, picture);
        }
    }
}
