/*
 * Checks how DecodeFrameHeader turns a 32-bit frame header into the fields of an MpegFileInfo, how
 * GetFrameLength computes a frame's bytes, and how MpegInfoLine writes a record as text. Decoding
 * also depends on file properties the record already holds, so each test starts from FileRecord. A
 * rejected header leaves the record showing how far decoding got. The text tests use the decoder's
 * records and hand-set fields alike, including values no decoder gives.
 */
#include "core/mpeg/MPEGUtils.h"
#include "core/mpeg/mpeg_info_line.h"

#include <cstdio>
#include <gtest/gtest.h>

using namespace brindlex;

namespace {

// A record as the scan leaves it before decoding: file properties filled in.
MpegFileInfo FileRecord(int64_t size = 5000000) {
    MpegFileInfo info;
    info.FileSize = size;
    // Any nonzero age works; ValidityNeedsTheFileProperties shows that a zero age makes decoding
    // fail.
    info.FileAge = 0x5A6B1234;
    return info;
}

} // namespace

TEST(MpegFrameHeader, DecodesTheWorkedExample) {
    MpegFileInfo info = FileRecord();
    // After the 11 sync bits come version bits 11 (MPEG 1), layer bits 01 (III) and protection bit
    // 1. Byte 0x90 gives bit-rate index 9 (128) and sampling index 0 (44100), and 0x64 gives joint
    // stereo with the original bit set.
    ASSERT_TRUE(DecodeFrameHeader(0xFFFB9064, info));
    EXPECT_EQ(info.Version, 1);
    EXPECT_STREQ(MpegVersionNames[info.Version], "1.0");
    EXPECT_EQ(info.Layer, 3);
    EXPECT_STREQ(MpegLayerNames[info.Layer], "III");
    EXPECT_EQ(info.BitRate, 128);
    EXPECT_EQ(info.SampleRate, 44100);
    EXPECT_EQ(info.ChannelMode, 1);
    EXPECT_STREQ(ChannelModeNames[info.ChannelMode], "Joint-Stereo");
    EXPECT_TRUE(info.Protection);
    EXPECT_FALSE(info.Padding);
    EXPECT_FALSE(info.Copyright);
    EXPECT_TRUE(info.Original);
    // 144 x 128000 / 44100 = 417.96, cut to 417.
    EXPECT_EQ(info.FrameLength, 417);
    // 5,000,000 bytes x 8 / 128,000 = 312.5 seconds, cut to 312.
    EXPECT_EQ(info.Duration, 312);

    // The remaining bits: CRC present, padding, copyright, not original, single channel.
    ASSERT_TRUE(DecodeFrameHeader(0xFFFA92C8, info));
    EXPECT_FALSE(info.Protection);
    EXPECT_TRUE(info.Padding);
    EXPECT_TRUE(info.Copyright);
    EXPECT_FALSE(info.Original);
    EXPECT_EQ(info.ChannelMode, 3);
    EXPECT_EQ(info.FrameLength, 418);
}

// Every version and layer row of the bit-rate table, by its first and its highest rate.
TEST(MpegFrameHeader, BitRatesOfEveryVersionAndLayer) {
    struct Row {
        uint32_t versionBits, layerBits;
        int rate1, rate14;
        int sampleRate0;
    };
    // Version bits 3, 2 and 0 are MPEG 1, 2 and 2.5, and layer bits 3, 2 and 1 are Layers I, II
    // and III.
    const Row rows[] = {
        {3, 3, 32, 448, 44100}, {3, 2, 32, 384, 44100}, {3, 1, 32, 320, 44100},
        {2, 3, 32, 256, 22050}, {2, 2, 8, 160, 22050},  {2, 1, 8, 160, 22050},
        {0, 3, 32, 256, 11025}, {0, 2, 8, 160, 11025},  {0, 1, 8, 160, 11025},
    };
    for (const Row& r : rows) {
        const uint32_t base = 0xFFE00000u | r.versionBits << 19 | r.layerBits << 17;
        MpegFileInfo info = FileRecord();
        SCOPED_TRACE(testing::Message() << std::hex << base);
        EXPECT_TRUE(DecodeFrameHeader(base | 1u << 12, info));
        EXPECT_EQ(info.BitRate, r.rate1);
        EXPECT_EQ(info.SampleRate, r.sampleRate0);
        // The bit-rate index sits at bit 12 and the sampling index at bit 10, so sampling index 1
        // picks each version's second rate: 48000, 24000 or 12000.
        EXPECT_TRUE(DecodeFrameHeader(base | 14u << 12 | 1u << 10, info));
        EXPECT_EQ(info.BitRate, r.rate14);
        EXPECT_EQ(info.SampleRate, r.versionBits == 3 ? 48000 : r.versionBits == 2 ? 24000 : 12000);
    }
}

TEST(MpegFrameHeader, RejectedHeaders) {
    struct Case {
        const char* what;
        uint32_t header;
        uint8_t version, layer;
        int bitRate, sampleRate, frameLength;
        int64_t duration;  // Duration was 77 before the call
    };
    // A missing sync bit or a reserved version fails before any field is set and keeps Duration at
    // 77. A reserved layer or a bad bit-rate index fails after version and sampling rate are set
    // and leaves Duration 0. A reserved sampling rate fails after bit rate and duration are
    // already set.
    const Case cases[] = {
        {"no sync in the top bits", 0x7FFB9064, 0, 0, 0, 0, 0, 77},
        {"one sync bit missing", 0xFFDB9064, 0, 0, 0, 0, 0, 77},
        {"reserved version", 0xFFEB9064, 0, 0, 0, 0, 0, 77},
        {"reserved layer", 0xFFF99064, 1, 0, 0, 44100, 0, 0},
        {"free-format bit rate", 0xFFFB0064, 1, 3, 0, 44100, 0, 0},
        {"forbidden bit rate", 0xFFFBF064, 1, 3, 0, 44100, 0, 0},
        {"reserved sampling rate", 0xFFFB9C64, 1, 3, 128, 0, 0, 312},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MpegFileInfo info = FileRecord();
        info.Duration = 77;
        info.ChannelMode = 2;
        info.Original = true;
        EXPECT_FALSE(DecodeFrameHeader(c.header, info));
        EXPECT_FALSE(IsMpegInfoValid(info));
        EXPECT_EQ(info.Version, c.version);
        EXPECT_EQ(info.Layer, c.layer);
        EXPECT_EQ(info.BitRate, c.bitRate);
        EXPECT_EQ(info.SampleRate, c.sampleRate);
        EXPECT_EQ(info.FrameLength, c.frameLength);
        EXPECT_EQ(info.Duration, c.duration);
        // Those early failures still clear ChannelMode and Original, even though Duration keeps
        // its old value.
        if (c.version == 0) {
            EXPECT_EQ(info.ChannelMode, 0);
            EXPECT_FALSE(info.Original);
        }
    }
}

TEST(MpegFrameHeader, ValidityNeedsTheFileProperties) {
    MpegFileInfo info = FileRecord(6);
    // Emphasis bits 10 are reserved, yet the header passes. A FileSize of 6 passes while 5 fails.
    EXPECT_TRUE(DecodeFrameHeader(0xFFFB9066, info)) << "reserved emphasis is accepted";
    info.FileSize = 5;
    EXPECT_FALSE(IsMpegInfoValid(info));
    EXPECT_FALSE(DecodeFrameHeader(0xFFFB9064, info));
    info = FileRecord();
    info.FileAge = 0;
    // A zero FileAge fails as well, even with the worked header.
    EXPECT_FALSE(DecodeFrameHeader(0xFFFB9064, info));
}

TEST(MpegFrameHeader, DurationOfHugeFiles) {
    MpegFileInfo info = FileRecord(int64_t{3} << 30);  // 3 GiB
    ASSERT_TRUE(DecodeFrameHeader(0xFFFB9064, info));
    // 3,221,225,472 bytes x 8 / 128,000 = 201,326.6 seconds, cut to 201326.
    EXPECT_EQ(info.Duration, 201326);  // past 16 bits
    info.FileSize = INT64_MAX;         // no overflow on the way
    ASSERT_TRUE(DecodeFrameHeader(0xFFE31064, info));  // 8 kbit/s, the lowest rate
    // 0xFFE31064 is MPEG 2.5 Layer III at 8 kbit/s, so seconds are bytes x 8 / 8000 = bytes /
    // 1000. The expected INT64_MAX / 1000 holds only if the size is not first multiplied by 8 in
    // 64 bits.
    EXPECT_EQ(info.Duration, INT64_MAX / 1000);
}

TEST(MpegFrameLength, WorkedValuesAndLimits) {
    struct Case {
        uint8_t layer;
        int32_t sampleRate, bitRate;
        bool padding;
        int expected;
    };
    const Case cases[] = {
        {3, 44100, 128, false, 417}, {3, 44100, 128, true, 418}, {3, 22050, 64, false, 417},
        {1, 44100, 32, false, 32},   {1, 44100, 32, true, 36},   {1, 32000, 448, true, 676},
        {2, 48000, 384, false, 1152}, {3, 8000, 160, true, 2881}, {3, 0, 128, false, 0},
        {3, -44100, 128, false, 0},  {3, 44100, -128, false, 0}, {3, 1, INT32_MAX, false, 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFrameLength(c.layer, c.sampleRate, c.bitRate, c.padding), c.expected)
            << int{c.layer} << " " << c.sampleRate << " " << c.bitRate << " " << c.padding;
}

TEST(MpegInfoLine, Texts) {
    MpegFileInfo info = FileRecord();
    // Any result code but 0 gives the unknown-format text, whatever the record holds.
    EXPECT_EQ(MpegInfoLine(-1, info), "Nieznany format pliku.");
    EXPECT_EQ(MpegInfoLine(5, info), "Nieznany format pliku.");

    // In an empty record, version and layer 0 print as Unknown and channel mode 0 prints as
    // Stereo.
    EXPECT_EQ(MpegInfoLine(0, MpegFileInfo{}), "MPEG Unknown, Layer Unknown, Stereo, 0kbps, 0Hz, Czas: 0:00");

    ASSERT_TRUE(DecodeFrameHeader(0xFFFB9064, info));
    info.Duration = 185;
    // 185 seconds print as 3:05. Minutes are never folded into hours, so 201326 seconds give
    // 3355:26.
    EXPECT_EQ(MpegInfoLine(0, info), "MPEG 1.0, Layer III, Joint-Stereo, 128kbps, 44100Hz, Czas: 3:05");
    info.Duration = 201326;
    EXPECT_EQ(MpegInfoLine(0, info), "MPEG 1.0, Layer III, Joint-Stereo, 128kbps, 44100Hz, Czas: 3355:26");

    ASSERT_TRUE(DecodeFrameHeader(0xFFE328C4, info));  // MPEG-2.5 Layer III, mono
    info.Duration = 60;
    // Byte 0x28 gives bit-rate index 2 (16) and sampling index 2 (8000 for MPEG 2.5); 0xC4 gives
    // channel mode 3.
    EXPECT_EQ(MpegInfoLine(0, info), "MPEG 2.5, Layer III, Single-Channel, 16kbps, 8000Hz, Czas: 1:00");

    info.Version = 9;  // a record not made by the decoder
    info.ChannelMode = 200;
    // A version or channel mode past its name table prints as Unknown.
    EXPECT_EQ(MpegInfoLine(0, info), "MPEG Unknown, Layer III, Unknown, 16kbps, 8000Hz, Czas: 1:00");

    // The numbers as printf writes them, for values no decoder gives too.
    for (const int32_t rate : {0, 7, -7, INT32_MAX, INT32_MIN})
        for (const int64_t duration : {int64_t{0}, int64_t{9}, int64_t{-5}, int64_t{-65}, int64_t{3599}, INT64_MAX, INT64_MIN}) {
            info.BitRate = rate;
            info.SampleRate = -(rate / 2);
            info.Duration = duration;
            char expected[200];
            // Minutes and seconds come from truncating / and %, so -65 prints as -1:-05, with
            // %.2lld padding the digits after the sign.
            std::snprintf(expected, sizeof expected, "MPEG Unknown, Layer III, Unknown, %dkbps, %dHz, Czas: %lld:%.2lld",
                          rate, -(rate / 2), static_cast<long long>(duration / 60), static_cast<long long>(duration % 60));
            EXPECT_EQ(MpegInfoLine(0, info), expected) << rate << " " << duration;
        }
}

// A varying bit rate shows its average, marked; while its frames are still to be counted, neither
// the average nor the time is known.
TEST(MpegInfoLine, VaryingBitRate) {
    MpegFileInfo info = FileRecord();
    ASSERT_TRUE(DecodeFrameHeader(0xFFFBE064, info));  // the found header's 320 kbit/s is not shown
    info.Vbr = true;
    info.AverageBitRate = 245;
    info.Duration = 199;
    EXPECT_EQ(MpegInfoLine(0, info), "MPEG 1.0, Layer III, Joint-Stereo, ~245kbps VBR, 44100Hz, Czas: 3:19");
    info.AverageBitRate = INT32_MIN;
    // INT64_MIN / 60 is -153722867280912930 with remainder -8.
    info.Duration = INT64_MIN;
    EXPECT_EQ(MpegInfoLine(0, info),
              "MPEG 1.0, Layer III, Joint-Stereo, ~-2147483648kbps VBR, 44100Hz, Czas: -153722867280912930:-08");
    info.DurationMs = -1;
    EXPECT_EQ(MpegInfoLine(0, info), "MPEG 1.0, Layer III, Joint-Stereo, VBR, 44100Hz, Czas: ?:??");
    // A nonzero code still overrides the record.
    EXPECT_EQ(MpegInfoLine(-1, info), "Nieznany format pliku.");
}
