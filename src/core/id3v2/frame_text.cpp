// GetFrameText and the two steps that prepare a frame's data for it.
#include "core/id3v2/frame_text.h"

#include "core/id3v2/id3v2.h"
#include "core/id3v2/zlib_inflate.h"
#include "core/platform/codepage.h"
#include "core/platform/utf8.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string_view>

namespace brindlex {

namespace {

// Collects decoded characters in the tag code page; the first one the code page lacks ends the text.
struct CodePageText {
    std::string& text;
    char32_t& cutAt;
    // False when the code page cannot hold cp: the text keeps the characters before it.
    bool Put(char32_t cp) {
        char byte;
        if (!CodePageChar(cp, byte)) {
            cutAt = cp;
            return false;
        }
        text += byte;
        return true;
    }
    // Bytes of an ISO-8859-1 frame, taken as the code page's.
    void PutCodePageBytes(const char* bytes, size_t n) { text.append(bytes, n); }
    void Clear() { text.clear(); }
};

// Collects decoded characters in UTF-8, every one of them.
struct Utf8Text {
    std::string& text;
    bool Put(char32_t cp) {
        AppendUtf8(text, cp >= 0xD800 && cp <= 0xDFFF ? U'\uFFFD' : cp);  // a lone surrogate has no UTF-8 form
        return true;
    }
    void PutCodePageBytes(const char* bytes, size_t n) { AppendToUtf8(text, std::string_view(bytes, n)); }
    void Clear() { text.clear(); }
};

template <class Out>
FrameTextResult DecodeLatin1(const std::vector<uint8_t>& d, Out out) {
    if (d.size() == 1) return ftNoText;
    size_t end = 1;
    while (end < d.size() && d[end] >= 0x20 && d[end] != 0xFF) ++end;
    if (end < d.size() && d[end] != 0x00) return ftInvalidText;  // a control character or 0xFF
    // The bytes are taken as they stand, in the tag code page: taggers of the single-byte era
    // wrote their own code page's bytes (Polish letters in CP1250, say) into frames marked
    // ISO-8859-1, and those texts come over whole this way. Under ISO-8859-1 it is the same as
    // decoding them.
    out.PutCodePageBytes(reinterpret_cast<const char*>(d.data()) + 1, end - 1);
    return ftOk;
}

// UTF-16 units from `from` on, in the given byte order, up to a 0x0000 unit; a lone last byte is
// ignored. A surrogate pair is one character; a lone surrogate is a character no code page holds
// (in UTF-8 it stands as U+FFFD).
template <class Out>
FrameTextResult DecodeUtf16Units(const std::vector<uint8_t>& d, size_t from, bool littleEndian, Out out) {
    auto unitAt = [&](size_t i) -> char32_t {
        return littleEndian ? d[i] | (d[i + 1] << 8) : (d[i] << 8) | d[i + 1];
    };
    for (size_t i = from; i + 1 < d.size(); i += 2) {
        char32_t cp = unitAt(i);
        if (cp == 0) break;
        if (cp < 0x20) {
            out.Clear();
            return ftInvalidText;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < d.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (!out.Put(cp)) return ftWideChar;
    }
    return ftOk;
}

template <class Out>
FrameTextResult DecodeUtf16(const std::vector<uint8_t>& d, Out out) {
    if (d.size() <= 4) return ftNoText;
    bool littleEndian;
    if (d[1] == 0xFF && d[2] == 0xFE)
        littleEndian = true;
    else if (d[1] == 0xFE && d[2] == 0xFF)
        littleEndian = false;
    else
        return ftInvalidText;
    return DecodeUtf16Units(d, 3, littleEndian, out);
}

// Encoding 2: big-endian units without a byte order mark (one that is there anyway is skipped).
template <class Out>
FrameTextResult DecodeUtf16Be(const std::vector<uint8_t>& d, Out out) {
    if (d.size() <= 2) return ftNoText;
    const size_t from = d[1] == 0xFE && d[2] == 0xFF ? 3 : 1;
    return DecodeUtf16Units(d, from, false, out);
}

// Encoding 3, up to a 0x00 byte; a leading byte order mark (EF BB BF) is skipped.
template <class Out>
FrameTextResult DecodeUtf8Text(const std::vector<uint8_t>& d, Out out) {
    if (d.size() == 1) return ftNoText;
    const std::string_view s(reinterpret_cast<const char*>(d.data()), d.size());
    size_t i = s.substr(1, 3) == "\xEF\xBB\xBF" ? 4 : 1;
    while (i < s.size() && s[i] != 0) {
        const auto b = static_cast<unsigned char>(s[i]);
        const char32_t cp = b < 0x20 ? kInvalidUtf8 : DecodeUtf8(s, i);
        if (cp == kInvalidUtf8) {  // a control character or a malformed sequence
            out.Clear();
            return ftInvalidText;
        }
        if (!out.Put(cp)) return ftWideChar;
    }
    return ftOk;
}

template <class Out>
FrameTextResult DecodeData(const std::vector<uint8_t>& d, Out out) {
    if (d.empty()) return ftNoText;
    switch (d[0]) {
    case 0: return DecodeLatin1(d, out);
    case 1: return DecodeUtf16(d, out);
    case 2: return DecodeUtf16Be(d, out);
    case 3: return DecodeUtf8Text(d, out);
    default: return ftUnknownEncoding;
    }
}

// Undoes the frame's unsynchronisation and compression; false for an encrypted frame.
bool PrepareFrame(FrameEntry& frame) {
    const uint8_t stored = frame.StoredFlags[1];
    if (stored & ffUnsynchronisation) ResyncFrame(frame);
    if (stored & ffEncryption) return false;
    if (stored & ffCompression) DecompressFrame(frame);
    return true;
}

template <class Out>
FrameTextResult DecodeEntryText(FrameEntry& frame, Out out) {
    if (!PrepareFrame(frame)) return ftEncrypted;
    return DecodeData(frame.Data, out);
}

// A COMM frame's data: the encoding byte, a language (3 bytes), a description ended as texts of
// its encoding end, then the comment. Gives the description and the comment each as text frame
// data (the encoding byte in front), the comment empty when the description has no end.
void SplitComment(const std::vector<uint8_t>& d, std::vector<uint8_t>& description, std::vector<uint8_t>& comment) {
    description.assign(1, d[0]);
    comment.assign(1, d[0]);
    if (d.size() <= 4) return;
    const bool wide = d[0] == 1 || d[0] == 2;
    size_t end = 4;
    while (end < d.size() && !(d[end] == 0 && (!wide || (end + 1 < d.size() && d[end + 1] == 0)))) end += wide ? 2 : 1;
    end = std::min(end, d.size());
    description.insert(description.end(), d.begin() + 4, d.begin() + static_cast<std::ptrdiff_t>(end));
    const size_t from = std::min(end + (wide ? 2 : 1), d.size());
    comment.insert(comment.end(), d.begin() + static_cast<std::ptrdiff_t>(from), d.end());
}

// The first frame with this text frame identifier; null with the result when there is none.
FrameEntry* FindTextFrame(TFrameIndex& frames, const std::string& frameId, FrameTextResult& result) {
    result = ftOk;
    if (frameId.size() != 4 || frameId[0] != 'T' || frameId == "TXXX") {
        result = ftNotTextFrame;
        return nullptr;
    }
    for (uint32_t i = 1; i <= frames.Count(); ++i)
        if (frames.Entry(i).FrameId == frameId) return &frames.Entry(i);
    result = ftNoFrame;
    return nullptr;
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

FrameTextResult FrameTextUtf8(FrameEntry& frame, std::string& text) {
    text.clear();
    return DecodeEntryText(frame, Utf8Text{text});
}

FrameTextResult Tid3v2tag::GetFrameText(const std::string& frameId, std::string& text, char32_t* cutAt) {
    text.clear();
    char32_t cut = 0;
    FrameTextResult result;
    if (FrameEntry* frame = FindTextFrame(Frames, frameId, result)) result = DecodeEntryText(*frame, CodePageText{text, cut});
    if (cutAt) *cutAt = result == ftWideChar ? cut : 0;
    return result;
}

FrameTextResult Tid3v2tag::GetCommentText(std::string& text, char32_t* cutAt) {
    text.clear();
    if (cutAt) *cutAt = 0;
    // The comment is the COMM frame without a description. Frames with one are other programs'
    // notes; where no frame lacks one, the first is taken unless it is one of iTunes' ("iTunNORM",
    // "iTunSMPB": numbers for players).
    FrameEntry* chosen = nullptr;
    std::vector<uint8_t> description, comment;
    for (uint32_t i = 1; i <= Frames.Count(); ++i) {
        FrameEntry& frame = Frames.Entry(i);
        if (frame.FrameId != "COMM" || !PrepareFrame(frame) || frame.Data.empty()) continue;
        SplitComment(frame.Data, description, comment);
        std::string said;
        DecodeData(description, Utf8Text{said});
        if (said.empty()) {
            chosen = &frame;
            break;
        }
        if (!chosen && said.rfind("iTun", 0) != 0) chosen = &frame;
    }
    if (!chosen) return ftNoFrame;
    SplitComment(chosen->Data, description, comment);
    char32_t cut = 0;
    const FrameTextResult result = DecodeData(comment, CodePageText{text, cut});
    if (cutAt) *cutAt = result == ftWideChar ? cut : 0;
    return result;
}

FrameTextResult Tid3v2tag::GetFrameTextUtf8(const std::string& frameId, std::string& text) {
    text.clear();
    FrameTextResult result;
    if (FrameEntry* frame = FindTextFrame(Frames, frameId, result)) result = FrameTextUtf8(*frame, text);
    return result;
}

} // namespace brindlex
