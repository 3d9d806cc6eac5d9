// Frame texts: which frames are read, the two text encodings, and undoing frame
// unsynchronisation and zlib compression once.
#include "core/id3v2/frame_text.h"
#include "core/id3v2/id3v2.h"
#include "core/id3v2/zlib_inflate.h"
#include "core/platform/codepage.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace brindlex;

namespace {

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Deflate(const Bytes& plain, const Bytes& dictionary = {}) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
    if (!dictionary.empty()) deflateSetDictionary(&z, dictionary.data(), uInt(dictionary.size()));
    Bytes out(deflateBound(&z, uLong(plain.size())));
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = uInt(plain.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A tag object holding the given frames, as a load would leave them.
struct TagWith {
    explicit TagWith(std::initializer_list<std::pair<std::string, Bytes>> frames, uint8_t format = 0) {
        for (const auto& [id, data] : frames) {
            FrameEntry& f = tag.Frames.Entry(tag.Frames.Add(id));
            f.Data = data;
            f.FrameFlags = f.StoredFlags = {0, format};
        }
    }
    uint8_t Text(const std::string& id) { return tag.GetFrameText(id, text); }
    Tid3v2tag tag;
    std::string text = "stale";
};

} // namespace

TEST(FrameText, OnlyTextFramesAreRead) {
    TagWith t({{"COMM", {0, 'x'}}, {"TXXX", {0, 'x'}}, {"TIT2", {0, 'x'}}, {"WXXX", {0, 'x'}}});
    for (const char* id : {"COMM", "TXXX", "tit2", "TIT", "TIT22", "WXXX", ""}) {
        EXPECT_EQ(t.Text(id), ftNotTextFrame) << id;
        EXPECT_EQ(t.text, "");
    }
    EXPECT_EQ(t.Text("TPE1"), ftNoFrame);
    EXPECT_EQ(t.Text("TIT2"), ftOk);
    EXPECT_EQ(t.text, "x");
}

TEST(FrameText, TheFirstFrameOfAnIdentifierCounts) {
    TagWith t({{"TIT2", {}}, {"TIT2", {0, 'T', 'i', 't', 'l', 'e'}}});
    EXPECT_EQ(t.Text("TIT2"), ftNoText);
    EXPECT_EQ(t.text, "");
}

TEST(FrameText, DecodingTable) {
    ASSERT_TRUE(SetCodePage("ISO-8859-1"));
    struct Case {
        Bytes data;
        uint8_t result;
        std::string text;
    };
    const Case cases[] = {
        {{0x00, 0x41, 0x42, 0x00}, ftOk, "AB"},
        {{0x00, 0x41, 0x42}, ftOk, "AB"},
        {{0x00, 0x41, 0x42, 0x00, 0x0A}, ftOk, "AB"},  // behind the terminator nothing is looked at
        {{0x00, 0x41, 0xE9}, ftOk, "A\xE9"},
        {{0x00, 0x41, 0x0A, 0x42}, ftInvalidText, ""},
        {{0x00, 0x41, 0xFF}, ftInvalidText, ""},
        {{0x00}, ftNoText, ""},
        {{}, ftNoText, ""},
        {{0x04, 0x41}, ftUnknownEncoding, ""},
        {{0xFF, 0x41}, ftUnknownEncoding, ""},
        {{0x01, 0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00}, ftOk, "AB"},
        {{0x01, 0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42, 0x00, 0x00}, ftOk, "AB"},
        {{0x01, 0xFF, 0xFE, 0xE9, 0x00}, ftOk, "\xE9"},
        {{0x01, 0xFF, 0xFE, 0x00, 0x00}, ftOk, ""},
        {{0x01, 0xFF, 0xFE, 0x41, 0x00, 0xAC, 0x20}, ftWideChar, "A"},
        {{0x01, 0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00}, ftInvalidText, ""},
        {{0x01, 0x41, 0x00, 0x42, 0x00}, ftInvalidText, ""},
        {{0x01, 0xFF, 0xFE, 0x41, 0x00, 0x42}, ftOk, "A"},  // a lone last byte is ignored
        {{0x01, 0xFF, 0xFE, 0x41}, ftNoText, ""},
    };
    for (const Case& c : cases) {
        TagWith t({{"TALB", c.data}});
        EXPECT_EQ(t.Text("TALB"), c.result) << testing::PrintToString(c.data);
        EXPECT_EQ(t.text, c.text) << testing::PrintToString(c.data);
    }
}

// Every encoding carried into the tag code page: what the code page holds stays, the first
// character it lacks ends the text (result 4) and is named.
TEST(FrameText, EveryEncodingThroughTheCodePage) {
    struct Case {
        const char* codePage;
        Bytes data;
        uint8_t result;
        std::string text;  // in the code page
        char32_t cutAt;
    };
    // "Łódź" as UTF-8, UTF-16LE with BOM, UTF-16BE without BOM.
    const Bytes lodzUtf8 = {0x03, 0xC5, 0x81, 0xC3, 0xB3, 0x64, 0xC5, 0xBA, 0x00};
    const Bytes lodzUtf16 = {0x01, 0xFF, 0xFE, 0x41, 0x01, 0xF3, 0x00, 0x64, 0x00, 0x7A, 0x01, 0x00, 0x00};
    const Bytes lodzUtf16Be = {0x02, 0x01, 0x41, 0x00, 0xF3, 0x00, 0x64, 0x01, 0x7A};
    const Case cases[] = {
        {"CP1250", lodzUtf8, ftOk, "\xA3\xF3" "d\x9F", 0},
        {"CP1250", lodzUtf16, ftOk, "\xA3\xF3" "d\x9F", 0},
        {"CP1250", lodzUtf16Be, ftOk, "\xA3\xF3" "d\x9F", 0},
        {"CP1252", lodzUtf8, ftWideChar, "", U'\u0141'},
        {"CP1252", lodzUtf16, ftWideChar, "", U'\u0141'},
        {"ISO-8859-1", lodzUtf16Be, ftWideChar, "", U'\u0141'},
        // "Mój ś" under CP1252: ó is held, ś is not.
        {"CP1252", {0x03, 'M', 0xC3, 0xB3, 'j', ' ', 0xC5, 0x9B}, ftWideChar, "M\xF3j ", U'\u015B'},
        // Cyrillic "Яблоко" under CP1251 and under CP1250.
        {"CP1251", {0x03, 0xD0, 0xAF, 0xD0, 0xB1, 0xD0, 0xBB}, ftOk, "\xDF\xE1\xEB", 0},
        {"CP1250", {0x03, 0xD0, 0xAF, 0xD0, 0xB1}, ftWideChar, "", U'\u042F'},
        // Frames marked ISO-8859-1 give their bytes as they stand: older taggers wrote the code
        // page's own bytes there, so 0xB3 stays the CP1250 letter 'ł'.
        {"CP1250", {0x00, 'a', 0xB3, 'b'}, ftOk, "a\xB3" "b", 0},
        {"CP1250", {0x00, 'a', 0xE9}, ftOk, "a\xE9", 0},
        {"CP1251", {0x00, 'a', 0x0A}, ftInvalidText, "", 0},
        // UTF-8: a terminator, a byte order mark, controls and malformed sequences.
        {"CP1252", {0x03, 'A', 'B', 0x00, 0xFF}, ftOk, "AB", 0},
        {"CP1252", {0x03, 0xEF, 0xBB, 0xBF, 'A'}, ftOk, "A", 0},
        {"CP1252", {0x03, 'A', 0x0A, 'B'}, ftInvalidText, "", 0},
        {"CP1252", {0x03, 'A', 0xC3}, ftInvalidText, "", 0},        // cut by the end
        {"CP1252", {0x03, 'A', 0xC3, 'B'}, ftInvalidText, "", 0},   // no continuation
        {"CP1252", {0x03, 'A', 0xC0, 0x80}, ftInvalidText, "", 0},  // overlong
        {"CP1252", {0x03, 0xED, 0xA0, 0x80}, ftInvalidText, "", 0}, // a surrogate
        {"CP1252", {0x03, 0xFF}, ftInvalidText, "", 0},
        {"CP1252", {0x03, 0xC3, 0xBF}, ftOk, "\xFF", 0},            // U+00FF is a character here
        {"CP1252", {0x03}, ftNoText, "", 0},
        {"CP1252", {0x03, 0x00}, ftOk, "", 0},
        // UTF-16BE without BOM: a lone last byte is ignored; one unit is the least text.
        {"CP1252", {0x02, 0x00, 'A', 0x00}, ftOk, "A", 0},
        {"CP1252", {0x02, 0x00}, ftNoText, "", 0},
        {"CP1252", {0x02, 0x00, 0x0A}, ftInvalidText, "", 0},
        {"CP1252", {0x02, 0x00, 0x00, 0x00, 'A'}, ftOk, "", 0},
        // A surrogate pair is one character, named whole; a lone surrogate is no character.
        {"CP1252", {0x01, 0xFF, 0xFE, 'A', 0x00, 0x3C, 0xD8, 0xB5, 0xDF}, ftWideChar, "A", U'\U0001F3B5'},
        {"CP1252", {0x01, 0xFF, 0xFE, 'A', 0x00, 0x3C, 0xD8, 'B', 0x00}, ftWideChar, "A", 0xD83C},
        // CJK: nothing of it in any single-byte code page.
        {"CP1250", {0x03, 'x', 0xE6, 0x97, 0xA5}, ftWideChar, "x", U'\u65E5'},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetCodePage(c.codePage));
        TagWith t({{"TIT2", c.data}});
        char32_t cut = 1;
        EXPECT_EQ(t.tag.GetFrameText("TIT2", t.text, &cut), c.result) << c.codePage << testing::PrintToString(c.data);
        EXPECT_EQ(t.text, c.text) << c.codePage << testing::PrintToString(c.data);
        EXPECT_EQ(cut, c.cutAt) << c.codePage << testing::PrintToString(c.data);
    }
    SetCodePage("CP1252");
}

// Under ISO-8859-1 the two older encodings read exactly as a plain byte/unit rule says, for every
// single character.
TEST(FrameText, Latin1CodePageKeepsTheOldResults) {
    ASSERT_TRUE(SetCodePage("ISO-8859-1"));
    for (unsigned u = 1; u < 0x10000; ++u) {
        if (u < 256) {
            TagWith latin({{"TIT2", {0x00, 'a', static_cast<uint8_t>(u)}}});
            const bool invalid = u < 0x20 || u == 0xFF;
            ASSERT_EQ(latin.Text("TIT2"), invalid ? ftInvalidText : ftOk) << u;
            ASSERT_EQ(latin.text, invalid ? "" : std::string("a") + static_cast<char>(u)) << u;
        }
        TagWith utf16({{"TIT2", {0x01, 0xFE, 0xFF, 0x00, 'a', static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)}}});
        const uint8_t want = u < 0x20 ? ftInvalidText : u > 0xFF ? ftWideChar : ftOk;
        ASSERT_EQ(utf16.Text("TIT2"), want) << u;
        ASSERT_EQ(utf16.text, want == ftInvalidText ? "" : want == ftWideChar ? "a" : std::string("a") + static_cast<char>(u)) << u;
    }
    SetCodePage("CP1252");
}

TEST(FrameText, EncryptedFramesAreRefused) {
    TagWith encrypted({{"TIT2", {0, 'x'}}}, ffEncryption);
    EXPECT_EQ(encrypted.Text("TIT2"), ftEncrypted);
    TagWith both({{"TIT2", Deflate({0, 'x'})}}, ffEncryption | ffCompression | ffDataLength);
    EXPECT_EQ(both.Text("TIT2"), ftEncrypted);
    EXPECT_EQ(both.tag.Frames.Entry(1).Data, Deflate({0, 'x'}));  // left as stored
}

TEST(FrameText, CompressedFrameIsInflatedOnce) {
    const Bytes plain = Bytes{0} + ToBytes(std::string(1000, 'a'));
    TagWith t({{"TIT2", Deflate(plain)}}, ffCompression | ffDataLength);
    ASSERT_EQ(t.Text("TIT2"), ftOk);
    EXPECT_EQ(t.text, std::string(1000, 'a'));
    const FrameEntry& f = t.tag.Frames.Entry(1);
    EXPECT_EQ(f.Data, plain);
    EXPECT_EQ(f.FrameFlags[1], ffDataLength);
    EXPECT_EQ(f.StoredFlags[1], ffCompression | ffDataLength);
    // A second call must not try to inflate the inflated bytes again.
    ASSERT_EQ(t.Text("TIT2"), ftOk);
    EXPECT_EQ(t.text, std::string(1000, 'a'));
}

TEST(FrameText, FramesThatFailToInflateStayAsStored) {
    Bytes damaged = Deflate({0, 'T', 'i', 't', 'l', 'e'});
    damaged[3] ^= 0x55;
    const Bytes tooBig = Deflate(Bytes(kInflateLimit + 1, 0));
    const Bytes needsDictionary = Deflate({0, 'a', 'b', 'c'}, ToBytes("abc"));
    for (const Bytes& stored : {damaged, tooBig, needsDictionary, Bytes{0x78}}) {
        TagWith t({{"TIT2", stored}}, ffCompression | ffDataLength);
        // The stream's first byte (0x78) then reads as the encoding byte.
        EXPECT_EQ(t.Text("TIT2"), ftUnknownEncoding);
        EXPECT_EQ(t.tag.Frames.Entry(1).Data, stored);
        EXPECT_EQ(t.tag.Frames.Entry(1).FrameFlags[1], ffCompression | ffDataLength);
    }
}

TEST(FrameText, InflateBufferReportsZlibErrors) {
    const Bytes plain = ToBytes(std::string(70000, 'z') + "end");
    const Bytes packed = Deflate(plain);
    EXPECT_EQ(InflateBuffer(packed.data(), packed.size()), plain);
    EXPECT_EQ(InflateBuffer(packed.data(), packed.size(), 10), plain);
    EXPECT_EQ(InflateBuffer(packed.data(), packed.size(), 0, plain.size()), plain);  // exactly at the limit
    EXPECT_THROW(InflateBuffer(packed.data(), packed.size(), 0, plain.size() - 1), EZDecompressionError);

    Bytes damaged = packed;
    damaged[0] = 0x00;
    try {
        InflateBuffer(damaged.data(), damaged.size());
        ADD_FAILURE() << "no EZDecompressionError";
    } catch (const EZLibError& e) {
        EXPECT_STREQ(e.what(), "data error");
    }
    try {
        InflateBuffer(packed.data(), packed.size() / 2);  // truncated
        ADD_FAILURE() << "no EZDecompressionError";
    } catch (const EZDecompressionError& e) {
        EXPECT_STREQ(e.what(), "buffer error");
    }
}

TEST(FrameText, FrameUnsynchronisationIsUndoneOnce) {
    // Version 4: the frame carries the flag; a final FF 00 loses its zero.
    TagWith t({{"TPE1", {0x00, 'a', 0xFF, 0x00, 0xE0, 'b', 0xFF, 0x00, 0x00, 0xFF, 0x00}}}, ffUnsynchronisation);
    EXPECT_EQ(t.Text("TPE1"), ftInvalidText);  // 0xFF is no character for us
    EXPECT_EQ(t.tag.Frames.Entry(1).Data, (Bytes{0x00, 'a', 0xFF, 0xE0, 'b', 0xFF, 0x00, 0xFF}));
    EXPECT_EQ(t.tag.Frames.Entry(1).FrameFlags[1], 0);
    t.Text("TPE1");
    EXPECT_EQ(t.tag.Frames.Entry(1).Data.size(), 8u);

    // Unsynchronised and compressed: the zlib stream is resynchronised first, then inflated.
    const Bytes packed = Deflate(Bytes{0} + ToBytes("Name"));
    Bytes stored;
    for (size_t i = 0; i < packed.size(); ++i) {
        stored.push_back(packed[i]);
        if (packed[i] == 0xFF) stored.push_back(0x00);
    }
    TagWith both({{"TIT2", stored}}, ffUnsynchronisation | ffCompression | ffDataLength);
    EXPECT_EQ(both.Text("TIT2"), ftOk);
    EXPECT_EQ(both.text, "Name");
}

TEST(FrameText, LoadedCompressedFrameOfBothVersions) {
    TempDir dir;
    const Bytes packed = Deflate(Bytes{1, 0xFF, 0xFE} + Bytes{'O', 0, 'k', 0});
    const auto size = [](uint32_t n) { return Bytes{0, 0, 0, uint8_t(n)}; };
    // v3: compression 0x80 with the 4-byte decompressed size; v4: compression 0x08 + indicator 0x01.
    Bytes v3 = ToBytes("TIT2") + size(uint32_t(packed.size() + 4)) + Bytes{0, 0x80, 0, 0, 0, 7} + packed;
    Bytes v4 = ToBytes("TIT2") + size(uint32_t(packed.size() + 4)) + Bytes{0, 0x09, 0, 0, 0, 7} + packed;
    for (auto [version, frame] : {std::pair{3, v3}, std::pair{4, v4}}) {
        const Bytes file = Bytes{'I', 'D', '3', uint8_t(version), 0, 0} + size(uint32_t(frame.size())) + frame;
        WriteBytes(dir.file("c.mp3"), file);
        Tid3v2tag tag;
        ASSERT_EQ(tag.LoadFromFile(dir.file("c.mp3")), 0);
        std::string text;
        EXPECT_EQ(tag.GetFrameText("TIT2", text), ftOk);
        EXPECT_EQ(text, "Ok");
        EXPECT_EQ(tag.Frames.Entry(1).DataLength, 7u);
    }
}
