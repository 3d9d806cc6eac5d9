// Frame texts: which frames are read, the two text encodings, and undoing frame
// unsynchronisation and zlib compression once.
#include "core/id3v2/frame_text.h"
#include "core/id3v2/id3v2.h"
#include "core/id3v2/zlib_inflate.h"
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
        {{0x02, 0x41}, ftUnknownEncoding, ""},
        {{0x03, 0x41}, ftUnknownEncoding, ""},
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
