// Decoding of one four-byte MPEG audio frame header and the tables it reads.
#include "core/mpeg/MPEGUtils.h"

namespace brindlex {

// Bit rates in kbit/s, indexed by the stored version code (1 for MPEG-1, 2 for MPEG-2, 3 for
// MPEG-2.5), then the layer (1 to 3), then the header's 4-bit index. The version-0 block, each
// layer-0 row and the indices 0 and 15 all give 0, which IsMpegInfoValid rejects.
const uint16_t BitRateTable[4][4][16] = {
    {},  // reserved version
    {
        {},
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
    {
        {},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
    {
        {},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
};

// Sample rates in Hz by stored version code and the header's 2-bit rate index; index 3 and version
// 0 give 0, which IsMpegInfoValid rejects.
const uint16_t SampleRateTable[4][4] = {
    {0, 0, 0, 0},
    {44100, 48000, 32000, 0},
    {22050, 24000, 16000, 0},
    {11025, 12000, 8000, 0},
};

// Indexed by the stored codes, so entry 0 names the reserved or unknown case.
const char* const MpegVersionNames[4] = {"Unknown", "1.0", "2.0", "2.5"};
const char* const MpegLayerNames[4] = {"Unknown", "I", "II", "III"};
const char* const ChannelModeNames[4] = {"Stereo", "Joint-Stereo", "Dual-Channel", "Single-Channel"};

namespace {

constexpr uint32_t kSyncMask = 0xFFE00000u;

// Header version bits 00, 01, 10, 11 as stored codes.
constexpr uint8_t kVersionCodes[4] = {3, 0, 2, 1};

// The `count` bits starting at bit `low`; e.g. Bits(header, 12, 4) is the bit-rate index in bits
// 12 to 15.
unsigned Bits(uint32_t word, int low, int count) { return (word >> low) & ((1u << count) - 1); }

} // namespace

bool DecodeFrameHeader(uint32_t header, MpegFileInfo& info) {
    // Every field is reset first, so a rejected word leaves no values from an earlier candidate
    // decoded into the same info.
    info.Version = 0;
    info.Layer = 0;
    info.SampleRate = 0;
    info.BitRate = 0;
    info.ChannelMode = 0;
    info.Copyright = false;
    info.Original = false;
    info.Protection = false;
    info.Padding = false;
    info.FrameLength = 0;
    if ((header & kSyncMask) != kSyncMask) return false;

    info.Version = kVersionCodes[Bits(header, 19, 2)];
    if (info.Version != 0) {
        const unsigned layerBits = Bits(header, 17, 2);
        // Header layer bits 11, 10 and 01 mean Layers I, II and III; the reserved 00 stays 0.
        info.Layer = layerBits == 0 ? 0 : static_cast<uint8_t>(4 - layerBits);
        info.SampleRate = SampleRateTable[info.Version][Bits(header, 10, 2)];
        info.Protection = Bits(header, 16, 1) != 0;
        info.Copyright = Bits(header, 3, 1) != 0;
        info.Original = Bits(header, 2, 1) != 0;
        info.ChannelMode = static_cast<uint8_t>(Bits(header, 6, 2));
        info.Padding = Bits(header, 9, 1) != 0;
        info.BitRate = BitRateTable[info.Version][info.Layer][Bits(header, 12, 4)];
        // FileSize * 8 / (BitRate * 1000) without the multiplication, so no file size can overflow it.
        info.Duration = info.BitRate == 0 ? 0 : info.FileSize / (int64_t{info.BitRate} * 125);
        // E.g. MPEG-1 Layer III at 128 kbit/s and 44100 Hz gives 144000 * 128 / 44100 = 417 bytes,
        // or 418 with padding.
        info.FrameLength = GetFrameLength(info.Layer, info.SampleRate, info.BitRate, info.Padding);
    }
    return IsMpegInfoValid(info);
}

uint16_t GetFrameLength(uint8_t layer, int32_t sampleRate, int32_t bitRate, bool padding) {
    // A zero sample rate would divide by zero, so it gives length 0.
    if (sampleRate <= 0 || bitRate < 0) return 0;
    // Integer division gives the same truncated quotient as a floating-point one for every rate
    // in the tables, and cannot overflow in 64 bits.
    const int64_t pad = padding ? 1 : 0;
    const int64_t length = layer == 1 ? (12000 * int64_t{bitRate} / sampleRate + pad) * 4
                                      : 144000 * int64_t{bitRate} / sampleRate + pad;
    return length > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(length);
}

bool IsMpegInfoValid(const MpegFileInfo& info) {
    // A FileAge of 0 makes any header invalid, so info must come from a scan that set the
    // modification time.
    return info.FileSize > 5 && info.Version != 0 && info.Layer != 0 && info.FileAge != 0 && info.BitRate != 0 &&
           info.SampleRate > 0;
}

} // namespace brindlex
