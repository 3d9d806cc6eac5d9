// GetFrameText and the two steps that prepare a frame's data for it.
#include "core/id3v2/frame_text.h"

#include "core/id3v2/id3v2.h"
#include "core/id3v2/zlib_inflate.h"

#include <new>

namespace brindlex {

namespace {

FrameTextResult DecodeLatin1(const std::vector<uint8_t>& d, std::string& text) {
    if (d.size() == 1) return ftNoText;
    size_t end = 1;
    while (end < d.size() && d[end] >= 0x20 && d[end] != 0xFF) ++end;
    if (end < d.size() && d[end] != 0x00) return ftInvalidText;  // a control character or 0xFF
    text.assign(d.begin() + 1, d.begin() + static_cast<std::ptrdiff_t>(end));
    return ftOk;
}

FrameTextResult DecodeUtf16(const std::vector<uint8_t>& d, std::string& text) {
    if (d.size() <= 4) return ftNoText;
    bool littleEndian;
    if (d[1] == 0xFF && d[2] == 0xFE)
        littleEndian = true;
    else if (d[1] == 0xFE && d[2] == 0xFF)
        littleEndian = false;
    else
        return ftInvalidText;
    for (size_t i = 3; i + 1 < d.size(); i += 2) {  // a lone last byte is ignored
        const unsigned unit = littleEndian ? d[i] | (d[i + 1] << 8) : (d[i] << 8) | d[i + 1];
        if (unit == 0) break;
        if (unit < 0x20) {
            text.clear();
            return ftInvalidText;
        }
        if (unit > 0xFF) return ftWideChar;
        text += static_cast<char>(unit);
    }
    return ftOk;
}

} // namespace

void ResyncFrame(FrameEntry& frame) {
    if (!(frame.FrameFlags[1] & ffUnsynchronisation)) return;
    std::vector<uint8_t>& d = frame.Data;
    size_t out = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        d[out++] = d[i];
        // The byte behind a dropped zero follows a zero, so it is never dropped itself.
        if (d[i] == 0xFF && i + 1 < d.size() && d[i + 1] == 0x00 &&
            (i + 2 == d.size() || d[i + 2] == 0x00 || d[i + 2] >= 0xE0))
            ++i;
    }
    d.resize(out);
    frame.FrameFlags[1] &= static_cast<uint8_t>(~ffUnsynchronisation);
}

bool DecompressFrame(FrameEntry& frame) {
    const uint8_t format = frame.FrameFlags[1];
    if (!(format & ffCompression) || (format & (ffEncryption | ffUnsynchronisation))) return false;
    try {
        frame.Data = InflateBuffer(frame.Data.data(), frame.Data.size());
    } catch (const EZLibError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    frame.FrameFlags[1] &= static_cast<uint8_t>(~ffCompression);
    return true;
}

FrameTextResult Tid3v2tag::GetFrameText(const std::string& frameId, std::string& text) {
    text.clear();
    if (frameId.size() != 4 || frameId[0] != 'T' || frameId == "TXXX") return ftNotTextFrame;
    FrameEntry* frame = nullptr;
    for (uint32_t i = 1; i <= Frames.Count() && !frame; ++i)
        if (Frames.Entry(i).FrameId == frameId) frame = &Frames.Entry(i);
    if (!frame) return ftNoFrame;

    const uint8_t stored = frame->StoredFlags[1];
    if (stored & ffUnsynchronisation) ResyncFrame(*frame);
    if (stored & ffEncryption) return ftEncrypted;
    if (stored & ffCompression) DecompressFrame(*frame);
    if (frame->Data.empty()) return ftNoText;
    switch (frame->Data[0]) {
    case 0: return DecodeLatin1(frame->Data, text);
    case 1: return DecodeUtf16(frame->Data, text);
    default: return ftUnknownEncoding;
    }
}

} // namespace brindlex
