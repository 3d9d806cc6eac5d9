// MPEG audio analysis: decoding one frame header into stream properties, and finding a file's
// first confirmed frame. Nothing here throws; the scan reports failures as result codes.
#pragma once

#include "core/platform/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace brindlex {

// The stream and file properties of one audio file as the scan leaves them.
// The first seven fields only ever hold placeholders (and the not-found message in Title): the
// record keeps the layout its readers expect, but the tag texts come from the ID3v1 reader, never
// from the scan. They stay so that a caller printing the record sees the same placeholders.
struct MpegFileInfo {
    std::string Header = "BAD";
    std::string Title = "[notag]";  // <= 30 characters
    std::string Artist = "[notag]";
    std::string Album = "[notag]";
    std::string Year = "    ";
    std::string Comment = "[notag]";
    uint8_t Genre = 255;
    int64_t Duration = 0;  // seconds, whole; 64-bit so that long or huge files keep their real figure
    int64_t FileSize = 0;  // bytes
    uint8_t Version = 0;   // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5, 0 reserved
    uint8_t Layer = 0;     // 1 Layer I, 2 Layer II, 3 Layer III, 0 reserved
    int32_t SampleRate = 0;  // Hz
    int32_t BitRate = 0;     // kbit/s
    uint8_t ChannelMode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
    bool Copyright = false;
    bool Original = false;
    bool Protection = false;  // true: no CRC follows the header
    bool Padding = false;
    uint16_t FrameLength = 0;  // bytes; for MPEG-2/2.5 Layer III the span of two frames
    std::string FileName;      // absolute
    int32_t FileAge = 0;       // modification time, DOS-packed local date and time; 0: not filled in
    uint16_t FileAttr = 0;     // DOS-style attribute bits (see kFileAttr*)
    int64_t FrameOffset = 0;   // where the first of the two frames the scan found starts
    // The stream's true length (MeasureStreamLength, stream_length.h); until it is measured,
    // Duration is FileSize over the found header's bit rate and these stay 0.
    int64_t DurationMs = 0;      // -1: not measured yet (a frame count was left for later)
    int64_t Frames = 0;          // audio frames, without a Xing/Info or VBRI header's own frame
    int32_t AverageBitRate = 0;  // kbit/s over the audio
    bool Vbr = false;            // the bit rate varies from frame to frame (VBR or ABR)
};

// Attribute bits of FileAttr as a Linux file shows them.
constexpr uint16_t kFileAttrReadOnly = 0x01;  // the user may not write it
constexpr uint16_t kFileAttrHidden = 0x02;    // its name starts with '.'

// Bit rates in kbit/s by [Version][Layer][bit-rate index]; the reserved version and layer rows,
// the free-format index 0 and the forbidden index 15 are all 0.
extern const uint16_t BitRateTable[4][4][16];
// Sampling rates in Hz by [Version][sampling-rate index]; version 0 and index 3 are 0.
extern const uint16_t SampleRateTable[4][4];

// Display names, indexed by the stored codes 0..3.
extern const char* const MpegVersionNames[4];
extern const char* const MpegLayerNames[4];
extern const char* const ChannelModeNames[4];

// Decodes a header word (first file byte most significant) into the stream fields of `info` and
// returns IsMpegInfoValid(info). Uses info.FileSize for Duration. Duration keeps its old value
// when the word lacks the sync bits or names the reserved version.
bool DecodeFrameHeader(uint32_t header, MpegFileInfo& info);

// Frame length in bytes: Layer I counts four-byte slots; every other layer uses the factor 144000
// (for MPEG-2/2.5 Layer III that spans two frames). 0 for a sampling rate of 0 or less or a
// negative bit rate; values past 16 bits are clamped.
uint16_t GetFrameLength(uint8_t layer, int32_t sampleRate, int32_t bitRate, bool padding);

// True when the record holds a usable header of a filled-in file: FileSize > 5, Version, Layer,
// FileAge and BitRate not 0, SampleRate > 0.
bool IsMpegInfoValid(const MpegFileInfo& info);

// Sets every field to its initial value.
void ClearMpegFileInfo(MpegFileInfo& info);

// Finds the first frame header at or behind `startOffset` (0 or less: the file's start) that has a
// second valid header one FrameLength behind it, and fills `info` from that second header.
// Returns 0 when found (also for a file of 5 bytes or fewer, with the stream fields 0);
// -1 when the file does not exist (Title: "[not found: <name>]"), when no confirmed frame exists
// or a read fails; otherwise the system's error code of opening the file (5 also for a name that is
// not a regular file, 4 when too many files stay open).
int32_t ScanMpegFile(const std::string& fileName, MpegFileInfo& info, int64_t startOffset);

// The same over the bytes of `file`, a regular file already open for reading as fileName
// (FileSource, HeadCachedSource), with its status `st` (fstat): nothing is opened or looked up again. FileName is fileName as given; the read-only bit
// of FileAttr follows the write permission of the user's class (owner, group, others; root may
// write any file).
int32_t ScanMpegFile(const ByteSource& file, const struct stat& st, const std::string& fileName, MpegFileInfo& info,
                     int64_t startOffset);

// The same search over bytes in memory standing for a whole file: 0 or -1 as above, the stream
// fields and FileSize filled in. FileName, FileAge and FileAttr describe the file and are kept as
// the caller set them; FileAge must not be 0 for a header to count as valid (IsMpegInfoValid).
int32_t ScanMpegBytes(const uint8_t* data, size_t size, MpegFileInfo& info, int64_t startOffset);

} // namespace brindlex
