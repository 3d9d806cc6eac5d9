// The ID3v2 texts a name needs, read without loading the whole tag: both versions and every text
// encoding, the frames' flags, a picture stepped over unread, and the tags that give no names.
#include "core/id3v2/name_frames.h"

#include "support/id3v2_bytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace brindlex;

namespace {

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Counts the bytes read, to tell what was not read.
class CountingSource final : public ByteSource {
public:
    explicit CountingSource(const Bytes& bytes) : memory_(bytes.data(), bytes.size()) {}
    int64_t Size() const override { return memory_.Size(); }
    int64_t ReadAt(void* buf, size_t n, int64_t offset) const override {
        read += n;
        return memory_.ReadAt(buf, n, offset);
    }
    mutable size_t read = 0;

private:
    MemorySource memory_;
};

bool Read(const Bytes& file, Id3v2NameTexts& texts) {
    const MemorySource source(file.data(), file.size());
    return ReadId3v2NameTexts(source, static_cast<int64_t>(file.size()), texts);
}

const Bytes kAudio(500, 0x55);

} // namespace

TEST(Id3v2NameTexts, BothVersionsAndEveryEncoding) {
    // 2.3 in UTF-16 with byte order mark, as most taggers write it
    Id3v2NameTexts t;
    ASSERT_TRUE(Read(Id3v2TagBytes(3, Id3v2FrameBytes(3, "TPE1", Utf16Text(u"Czesław Niemen")) + Id3v2FrameBytes(3, "TIT2", Utf16Text(u"Dziwny jest ten świat")) +
                                Id3v2FrameBytes(3, "TALB", Utf16Text(u"Ζορμπάς")) + Id3v2FrameBytes(3, "TRCK", Utf16Text(u"03/12")) + Bytes(100, 0)) +
                         kAudio,
                     t));
    EXPECT_EQ(t.Artist, "Czesław Niemen");
    EXPECT_EQ(t.Title, "Dziwny jest ten świat");
    EXPECT_EQ(t.Album, "Ζορμπάς");
    EXPECT_EQ(t.Track, "03/12");

    // 2.4 in UTF-8 and UTF-16BE, an extended header, a frame with a data length indicator and
    // one unsynchronised on its own: its byte order mark FE FF is followed by 00 4B ('K'), so a
    // writer put a 00 behind the FF, which is read as the end of the text unless undone.
    const Bytes ext = Synchsafe(6) + Bytes{1, 0};
    const Bytes frames = Id3v2FrameBytes(4, "TIT2", Synchsafe(16) + Utf8Text("上を向いて"), 0, 0x01) +
                         Id3v2FrameBytes(4, "TPE1", Bytes{2, 0xFE, 0xFF, 0x00, 0x00, 0x4B, 0x04, 0x38, 0x04, 0x3D, 0x04, 0x3E}, 0, 0x02) +
                         Id3v2FrameBytes(4, "TRCK", Utf8Text("7"));
    ASSERT_TRUE(Read(Id3v2TagBytes(4, ext + frames, 0x40) + kAudio, t));
    EXPECT_EQ(t.Title, "上を向いて");
    EXPECT_EQ(t.Artist, "K\u0438\u043d\u043e");  // a Latin K, then Cyrillic
    EXPECT_EQ(t.Album, "");
    EXPECT_EQ(t.Track, "7");

    // ISO-8859-1 frames give their bytes as the tag code page's (CP1252 by default: 0xE9 'é').
    ASSERT_TRUE(Read(Id3v2TagBytes(3, Id3v2FrameBytes(3, "TIT2", Bytes{0, 'C', 'a', 'f', 0xE9})) + kAudio, t));
    EXPECT_EQ(t.Title, "Café");
}

TEST(Id3v2NameTexts, APictureBeforeTheTextsIsSteppedOverUnread) {
    const Bytes picture = Bytes{0} + ToBytes("image/jpeg") + Bytes{0, 3, 0} + Bytes(2'000'000, 0xD8);
    const Bytes file = Id3v2TagBytes(3, Id3v2FrameBytes(3, "APIC", picture) + Id3v2FrameBytes(3, "TIT2", Utf16Text(u"Title")) +
                                  Id3v2FrameBytes(3, "TPE1", Utf16Text(u"Artist")) + Bytes(4096, 0)) +
                       kAudio;
    const CountingSource source(file);
    Id3v2NameTexts t;
    ASSERT_TRUE(ReadId3v2NameTexts(source, source.Size(), t));
    EXPECT_EQ(t.Title, "Title");
    EXPECT_EQ(t.Artist, "Artist");
    EXPECT_LT(source.read, 200u);  // headers and the two texts: neither the picture nor the padding
}

TEST(Id3v2NameTexts, TheFirstFrameOfAnIdentifierCountsAndTheReadEndsWithTheFour) {
    const Bytes four = Id3v2FrameBytes(3, "TIT2", Utf16Text(u"")) + Id3v2FrameBytes(3, "TPE1", Utf16Text(u"A")) + Id3v2FrameBytes(3, "TALB", Utf16Text(u"B")) +
                       Id3v2FrameBytes(3, "TRCK", Utf16Text(u"1"));
    Id3v2NameTexts t;
    // A second title is not read, nor the bytes that are no frame behind the four.
    ASSERT_TRUE(Read(Id3v2TagBytes(3, four + Id3v2FrameBytes(3, "TIT2", Utf16Text(u"second")) + ToBytes("!!!!garbage")) + kAudio, t));
    EXPECT_EQ(t.Title, "");
    EXPECT_EQ(t.Album, "B");
    // A frame identifier in lower case is read as the loader reads it, upper-cased.
    ASSERT_TRUE(Read(Id3v2TagBytes(3, Id3v2FrameBytes(3, "tit2", Utf16Text(u"lower"))) + kAudio, t));
    EXPECT_EQ(t.Title, "lower");
}

TEST(Id3v2NameTexts, CompressedAndWholeTagUnsynchronisedFrames) {
    // 2.3 compression: the decompressed size, then the zlib stream.
    const Bytes plain = Utf16Text(u"Zażółć gęślą jaźń");
    Bytes packed(compressBound(uLong(plain.size())));
    uLongf packedSize = uLongf(packed.size());
    ASSERT_EQ(compress(packed.data(), &packedSize, plain.data(), uLong(plain.size())), Z_OK);
    packed.resize(packedSize);
    const Bytes compressedFrame = ToBytes("TIT2") + Be32(uint32_t(packed.size() + 4)) + Bytes{0, 0x80} +
                                  Be32(uint32_t(plain.size())) + packed;
    Id3v2NameTexts t;
    ASSERT_TRUE(Read(Id3v2TagBytes(3, compressedFrame) + kAudio, t));
    EXPECT_EQ(t.Title, "Zażółć gęślą jaźń");

    // A 2.3 tag unsynchronised whole: every FF of the body is followed by a 00 added on writing.
    const Bytes body = Id3v2FrameBytes(3, "TPE1", Utf16Text(u"ÿ Artist"));  // 'ÿ' is FF 00 in UTF-16LE
    ASSERT_TRUE(Read(Id3v2TagBytes(3, Unsynchronised(body), 0x80) + kAudio, t));
    EXPECT_EQ(t.Artist, "ÿ Artist");
}

TEST(Id3v2NameTexts, TagsThatGiveNoName) {
    Id3v2NameTexts t;
    const Bytes title = Id3v2FrameBytes(3, "TIT2", Utf16Text(u"Title"));
    // An encoder's own note only (ffmpeg writes such a tag), or a track number alone
    EXPECT_FALSE(Read(Id3v2TagBytes(4, Id3v2FrameBytes(4, "TSSE", Utf8Text("Lavf59.27.100"))) + kAudio, t));
    EXPECT_FALSE(Read(Id3v2TagBytes(3, Id3v2FrameBytes(3, "TRCK", Utf16Text(u"4"))) + kAudio, t));
    EXPECT_EQ(t.Track, "");  // left empty
    // No tag, another version, a tag longer than the file
    EXPECT_FALSE(Read(kAudio, t));
    EXPECT_FALSE(Read(Bytes{'I', 'D', '3', 2, 0, 0, 0, 0, 0, 30} + title + kAudio, t));
    const Bytes whole = Id3v2TagBytes(3, title);
    EXPECT_FALSE(Read(Bytes(whole.begin(), whole.end() - 1), t));
    // A frame whose text cannot be read (encrypted, unknown encoding) gives no text.
    EXPECT_FALSE(Read(Id3v2TagBytes(3, ToBytes("TIT2") + Be32(8) + Bytes{0, 0x40, 1} + Utf16Text(u"ab")) + kAudio, t));
    EXPECT_FALSE(Read(Id3v2TagBytes(3, Id3v2FrameBytes(3, "TIT2", Bytes{7, 'x'})) + kAudio, t));
    // A frame larger than the tag ends the frames; what came before it counts.
    EXPECT_TRUE(Read(Id3v2TagBytes(3, title + ToBytes("TPE1") + Be32(1000) + Bytes{0, 0, 3}) + kAudio, t));
    EXPECT_EQ(t.Title, "Title");
    EXPECT_EQ(t.Artist, "");
}
