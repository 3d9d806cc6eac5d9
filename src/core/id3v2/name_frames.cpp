#include "core/id3v2/name_frames.h"

#include "core/id3v2/frame_text.h"
#include "core/id3v2/id3v2.h"
#include "core/id3v2/tag_header.h"

#include <algorithm>
#include <cstring>

namespace brindlex {

namespace {

constexpr uint32_t kFrameHeaderSize = 10;
constexpr uint64_t kV3FrameEndLimit = 0x10000000;
constexpr const char* kNameFrames[] = {"TPE1", "TIT2", "TALB", "TRCK"};

std::string& TextAt(Id3v2NameTexts& t, int i) {
    std::string* const texts[] = {&t.Artist, &t.Title, &t.Album, &t.Track};
    return *texts[i];
}

// Which of kNameFrames the identifier (upper-cased) is; -1 for any other.
int NameFrameIndex(const uint8_t* id) {
    for (int i = 0; i < 4; ++i)
        if (std::memcmp(id, kNameFrames[i], 4) == 0) return i;
    return -1;
}

bool HoldsName(const Id3v2NameTexts& t) { return !t.Artist.empty() || !t.Title.empty() || !t.Album.empty(); }

bool Read(const ByteSource& source, uint8_t* buf, size_t n, int64_t at) {
    return source.ReadAt(buf, n, at) == static_cast<int64_t>(n);
}


// The text of a frame's `size` bytes of data at `at`, with its flags in the version-4 layout;
// empty when it cannot be read.
std::string FrameText(const ByteSource& source, int64_t at, uint32_t size, uint8_t status, uint8_t format) {
    FrameEntry frame;
    frame.FrameFlags = frame.StoredFlags = {status, format};
    frame.Data.resize(size);
    std::string text;
    if (!Read(source, frame.Data.data(), size, at) || FrameTextUtf8(frame, text) != ftOk) text.clear();
    return text;
}

} // namespace

bool ReadId3v2NameTexts(const ByteSource& source, int64_t size, Id3v2NameTexts& texts) {
    texts = {};
    uint8_t header[kTagHeaderSize];
    if (size < static_cast<int64_t>(kTagHeaderSize) || !Read(source, header, sizeof header, 0) || !IsTagHeader(header))
        return false;
    const bool v3 = header[3] == 3;
    if (!v3 && header[3] != 4) return false;
    const uint32_t tagSize = SynchsafeValue(header + 6);
    const int64_t end = int64_t{kTagHeaderSize} + tagSize;
    if (end > size) return false;
    if (v3 && (header[5] & tfUnsynchronisation)) {
        Tid3v2tag tag;
        return (tag.LoadFromFile(source, size, std::string()) & kLoadOutcomeMask) == loRead &&
               NameTextsOfLoadedTag(tag, texts);
    }

    int64_t at = kTagHeaderSize;
    if (header[5] & tfExtendedHeader) {
        // Stepped over as the loader reads it: version 3 takes 10 bytes (14 with a CRC when its
        // size says 10); version 4's size counts its own four bytes. One too short to be an
        // extended header is read as frames.
        uint8_t ext[10];
        if (v3 && tagSize > 10) {
            if (!Read(source, ext, sizeof ext, at)) return false;
            at += (ext[4] & 0x80) && BigEndian32(ext) == 10 ? 14 : 10;
        } else if (!v3 && tagSize > 6) {
            if (!Read(source, ext, 4, at)) return false;
            const uint32_t extSize = SynchsafeValue(ext);
            if (extSize < 6 || extSize > tagSize) return false;
            at += extSize;
        }
    }
    // Frame after frame, as the loader reads them, but only the data of the first frame of each
    // of the four identifiers; the frames end at padding, at the tag's end or at bytes that are no
    // frame header.
    unsigned seen = 0;
    while (at < end && seen != 0xF) {
        uint8_t h[kFrameHeaderSize];
        const size_t got = static_cast<size_t>(std::min<int64_t>(kFrameHeaderSize, end - at));
        if (!Read(source, h, got, at) || IsPaddingStart(h, got) || got < kFrameHeaderSize || !IsFrameId(h)) break;
        for (int i = 0; i < 4; ++i)
            if (h[i] >= 'a' && h[i] <= 'z') h[i] = static_cast<uint8_t>(h[i] - 32);
        const uint32_t frameSize = v3 ? BigEndian32(h + 4) : SynchsafeValue(h + 4);
        const int64_t dataAt = at + kFrameHeaderSize;
        if (frameSize > end - dataAt || (v3 && static_cast<uint64_t>(dataAt) + frameSize > kV3FrameEndLimit)) break;
        uint8_t status = h[8], format = h[9];
        if (v3) ConvertV3Flags(status, format);
        const uint32_t extra = FrameExtraBytes(format, v3);
        if (frameSize < extra) break;
        const int which = NameFrameIndex(h);
        if (which >= 0 && !(seen & (1u << which))) {
            seen |= 1u << which;
            if (frameSize - extra <= kNameFrameLimit)
                TextAt(texts, which) = FrameText(source, dataAt + extra, frameSize - extra, status, format);
        }
        at = dataAt + frameSize;
    }
    if (HoldsName(texts)) return true;
    texts = {};
    return false;
}

bool NameTextsOfLoadedTag(Tid3v2tag& tag, Id3v2NameTexts& texts) {
    texts = {};
    for (int i = 0; i < 4; ++i)
        if (tag.GetFrameTextUtf8(kNameFrames[i], TextAt(texts, i)) != ftOk) TextAt(texts, i).clear();
    if (HoldsName(texts)) return true;
    texts = {};
    return false;
}

} // namespace brindlex
