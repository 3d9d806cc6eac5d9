#include "core/id3v2/tag_writer.h"

#include "core/id3v2/frame_index.h"
#include "core/id3v2/frame_text.h"
#include "core/id3v2/tag_header.h"
#include "core/platform/utf8.h"

#include <cstring>
#include <span>
#include <string_view>

namespace brindlex {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kUnsync = 0x80, kExtended = 0x40, kFooter = 0x10;
constexpr size_t kFrameHeaderSize = 10;

void PutBe32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutSynchsafe(Bytes& out, uint32_t v) {
    for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<uint8_t>((v >> shift) & 0x7F));
}

// A 00 behind every FF that a reader could take for the start of a frame sync (followed by 00 or
// a byte of E0 or more) and behind an FF that ends the data.
Bytes Unsynchronise(const Bytes& d) {
    Bytes out;
    out.reserve(d.size() + d.size() / 64 + 1);
    for (size_t i = 0; i < d.size(); ++i) {
        out.push_back(d[i]);
        if (d[i] == 0xFF && (i + 1 == d.size() || d[i + 1] == 0x00 || d[i + 1] >= 0xE0)) out.push_back(0x00);
    }
    return out;
}

// Drops the 00 behind every FF.
Bytes Resynchronise(const uint8_t* d, size_t n) {
    Bytes out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(d[i]);
        if (d[i] == 0xFF && i + 1 < n && d[i + 1] == 0x00) ++i;
    }
    return out;
}

struct StoredFrame {
    std::string Id;
    size_t Offset = 0;  // in the plain body
    size_t Length = 0;  // header and data
    uint8_t Status = 0, Format = 0;  // the flag bytes as stored, in the tag's version's layout
};

struct ParsedTag {
    uint8_t Version = 4, Revision = 0, Flags = 0;
    std::span<const uint8_t> Body;  // without the whole-tag unsynchronisation of version 2.3
    Bytes Resynchronised;           // where Body is, when it had that unsynchronisation
    size_t ExtLength = 0;  // the extended header at the start of Body
    size_t FramesEnd = 0;  // where the padding begins
    std::vector<StoredFrame> Frames;
    size_t Stored = 0;     // the whole tag's bytes: header, body and footer
    bool V3() const { return Version == 3; }
};

TagWriteRefusal Parse(const Bytes& tag, ParsedTag& t) {
    if (tag.size() < kTagHeaderSize || !IsTagHeader(tag.data())) return TagWriteRefusal::Unreadable;
    t.Version = tag[3];
    t.Revision = tag[4];
    t.Flags = tag[5];
    if (t.Version != 3 && t.Version != 4) return TagWriteRefusal::UnknownVersion;
    if (t.Flags & (t.V3() ? 0x1F : 0x0F)) return TagWriteRefusal::UnknownFlags;
    const size_t size = SynchsafeValue(tag.data() + 6);
    t.Stored = kTagHeaderSize + size + ((t.Flags & kFooter) ? kTagHeaderSize : 0);
    if (tag.size() < t.Stored) return TagWriteRefusal::Unreadable;
    const uint8_t* body = tag.data() + kTagHeaderSize;
    if (t.V3() && (t.Flags & kUnsync)) {
        t.Resynchronised = Resynchronise(body, size);
        t.Body = t.Resynchronised;
    } else {
        t.Body = {body, size};
    }
    const std::span<const uint8_t> b = t.Body;

    if (t.Flags & kExtended) {
        if (b.size() < 6) return TagWriteRefusal::Unreadable;
        if (t.V3()) {
            const uint32_t extSize = BigEndian32(b.data());
            if ((extSize != 6 && extSize != 10) || b.size() < 4 + extSize) return TagWriteRefusal::Unreadable;
            if (b[4] & 0x80) return TagWriteRefusal::Crc;
            t.ExtLength = 4 + extSize;
        } else {
            const uint32_t extSize = SynchsafeValue(b.data());
            if (extSize < 6 || extSize > b.size()) return TagWriteRefusal::Unreadable;
            if (b[5] & 0x20) return TagWriteRefusal::Crc;
            t.ExtLength = extSize;
        }
    }
    size_t pos = t.ExtLength;
    while (pos + kFrameHeaderSize <= b.size() && b[pos] != 0 && std::memcmp(&b[pos], "MP3e", 4) != 0) {
        if (!IsFrameId(&b[pos])) return TagWriteRefusal::Unreadable;
        const uint32_t dataSize = t.V3() ? BigEndian32(&b[pos + 4]) : SynchsafeValue(&b[pos + 4]);
        if (dataSize > b.size() - pos - kFrameHeaderSize) return TagWriteRefusal::Unreadable;
        // Upper-cased as the reader takes it: a "tit2" is the title frame too.
        std::string id(reinterpret_cast<const char*>(&b[pos]), 4);
        for (char& c : id) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        t.Frames.push_back({id, pos, kFrameHeaderSize + dataSize, b[pos + 8], b[pos + 9]});
        pos += kFrameHeaderSize + dataSize;
    }
    t.FramesEnd = pos;
    return TagWriteRefusal::None;
}

// A stored frame as the frame index holds one: flags in the version-4 layout, data behind the
// extra bytes its flags call for. False when the extra bytes do not fit.
bool AsEntry(const ParsedTag& t, const StoredFrame& f, FrameEntry& e) {
    uint8_t status = f.Status, format = f.Format;
    if (t.V3())
        ConvertV3Flags(status, format);
    else if (t.Flags & kUnsync)
        format |= ffUnsynchronisation;  // the header's flag stands for every frame's
    const size_t extra = FrameExtraBytes(format, t.V3());
    if (extra > f.Length - kFrameHeaderSize) return false;
    e.FrameId = f.Id;
    e.FrameFlags = {status, format};
    e.StoredFlags = e.FrameFlags;
    const auto data = t.Body.begin() + static_cast<std::ptrdiff_t>(f.Offset + kFrameHeaderSize + extra);
    e.Data.assign(data, t.Body.begin() + static_cast<std::ptrdiff_t>(f.Offset + f.Length));
    return true;
}

bool EncryptedOrGrouped(const ParsedTag& t, const StoredFrame& f) {
    return t.V3() ? (f.Format & 0x60) != 0 : (f.Format & (ffEncryption | ffGrouping)) != 0;
}

// The description of a COMM frame is empty: nullopt when the frame cannot be decoded.
std::optional<bool> HasEmptyDescription(const ParsedTag& t, const StoredFrame& f, std::string& language) {
    FrameEntry e;
    if (!AsEntry(t, f, e)) return std::nullopt;
    ResyncFrame(e);
    DecompressFrame(e);
    if (e.FrameFlags[1] & ffCompression) return std::nullopt;
    const Bytes& d = e.Data;
    if (d.size() < 5) return false;
    language.assign(reinterpret_cast<const char*>(&d[1]), 3);
    const bool wide = d[0] == 1 || d[0] == 2;
    if (!wide) return d[4] == 0;
    const size_t at = d[0] == 1 && d.size() >= 6 && ((d[4] == 0xFF && d[5] == 0xFE) || (d[4] == 0xFE && d[5] == 0xFF)) ? 6 : 4;
    return d.size() < at + 2 || (d[at] == 0 && d[at + 1] == 0);
}

std::u32string CodePoints(const std::string& text) {
    std::u32string cps;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        cps.push_back(cp == kInvalidUtf8 ? U'\uFFFD' : cp);
    }
    return cps;
}

// The encoding byte and the bytes of a text. Plain ASCII goes as ISO-8859-1; anything else as
// UTF-16 with a byte order mark (2.3) or UTF-8 (2.4). ISO-8859-1 is kept to ASCII because
// single-byte taggers wrote their own code page's bytes into such frames, and readers of this
// program take them so: a Latin-1 "ñ" would read back as another letter in CP1250.
uint8_t EncodeText(const std::u32string& cps, bool v3, Bytes& out) {
    bool ascii = true;
    for (const char32_t c : cps) ascii = ascii && c < 0x80;
    if (ascii) {
        for (const char32_t c : cps) out.push_back(static_cast<uint8_t>(c));
        return 0;
    }
    if (v3) {
        out.push_back(0xFF);
        out.push_back(0xFE);
        const auto unit = [&](uint32_t u) {
            out.push_back(static_cast<uint8_t>(u & 0xFF));
            out.push_back(static_cast<uint8_t>(u >> 8));
        };
        for (const char32_t c : cps) {
            if (c >= 0x10000) {
                unit(0xD800 + ((c - 0x10000) >> 10));
                unit(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                unit(c);
            }
        }
        return 1;
    }
    std::string utf8;
    for (const char32_t c : cps) AppendUtf8(utf8, c);
    out.insert(out.end(), utf8.begin(), utf8.end());
    return 3;
}

Bytes TextFrameData(const std::string& text, bool v3) {
    Bytes data{0};
    data[0] = EncodeText(CodePoints(text), v3, data);
    return data;
}

Bytes CommentData(const std::string& text, const std::string& language, bool v3) {
    Bytes encoded;
    const uint8_t enc = EncodeText(CodePoints(text), v3, encoded);
    Bytes data{enc};
    data.insert(data.end(), language.begin(), language.end());
    // An empty description, written as mutagen writes one: a byte order mark before a wide
    // terminator.
    if (enc == 1) data.insert(data.end(), {0xFF, 0xFE, 0, 0});
    else data.push_back(0);
    data.insert(data.end(), encoded.begin(), encoded.end());
    return data;
}

void PutFrame(const ParsedTag& t, const std::string& id, uint8_t status, Bytes data, Bytes& out) {
    uint8_t format = 0;
    if (!t.V3() && (t.Flags & kUnsync)) {
        data = Unsynchronise(data);
        format = ffUnsynchronisation;
    }
    out.insert(out.end(), id.begin(), id.end());
    if (t.V3())
        PutBe32(out, static_cast<uint32_t>(data.size()));
    else
        PutSynchsafe(out, static_cast<uint32_t>(data.size()));
    out.push_back(status);
    out.push_back(format);
    out.insert(out.end(), data.begin(), data.end());
}

// The whole tag: header, extended header, frames, `padding` zero bytes, footer.
Bytes Assemble(const ParsedTag& t, const Bytes& frames, size_t padding) {
    Bytes tag;
    tag.reserve(2 * kTagHeaderSize + t.ExtLength + frames.size() + padding);
    tag.insert(tag.end(), {'I', 'D', '3', t.Version, t.Revision, t.Flags, 0, 0, 0, 0});
    tag.insert(tag.end(), t.Body.begin(), t.Body.begin() + static_cast<std::ptrdiff_t>(t.ExtLength));
    if (t.V3() && t.ExtLength) {
        // Version 2.3's extended header counts the padding.
        Bytes size;
        PutBe32(size, static_cast<uint32_t>(padding));
        std::copy(size.begin(), size.end(), tag.begin() + kTagHeaderSize + 6);
    }
    tag.insert(tag.end(), frames.begin(), frames.end());
    if (t.V3() && (t.Flags & kUnsync)) {
        const Bytes plain(tag.begin() + kTagHeaderSize, tag.end());
        tag.resize(kTagHeaderSize);
        const Bytes escaped = Unsynchronise(plain);
        tag.insert(tag.end(), escaped.begin(), escaped.end());
    }
    tag.resize(tag.size() + padding, 0);
    Bytes size;
    PutSynchsafe(size, static_cast<uint32_t>(tag.size() - kTagHeaderSize));
    std::copy(size.begin(), size.end(), tag.begin() + 6);
    if (t.Flags & kFooter) {
        Bytes footer(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(kTagHeaderSize));
        std::memcpy(footer.data(), "3DI", 3);
        tag.insert(tag.end(), footer.begin(), footer.end());
    }
    return tag;
}

struct Target {
    const std::optional<std::string>& Value;
    std::string Id;
    bool Emitted = false;
};

} // namespace

size_t StoredTagLength(const uint8_t* head, size_t size) {
    if (size < kTagHeaderSize || !IsTagHeader(head)) return 0;
    const bool footer = head[3] == 4 && (head[5] & kFooter);
    return kTagHeaderSize + SynchsafeValue(head + 6) + (footer ? kTagHeaderSize : 0);
}

Id3v2Rewrite RewriteId3v2Tag(const Bytes& tag, const Id3v2TextChanges& changes) {
    Id3v2Rewrite result;
    ParsedTag t;
    if ((result.Refusal = Parse(tag, t)) != TagWriteRefusal::None) return result;
    const bool v3 = t.V3();
    Target targets[] = {{changes.Title, "TIT2"},  {changes.Artist, "TPE1"},          {changes.Album, "TALB"},
                        {changes.Year, v3 ? "TYER" : "TDRC"}, {changes.Comment, "COMM"}, {changes.Genre, "TCON"},
                        {changes.Track, "TRCK"}};
    const auto targetOf = [&](const std::string& id) -> Target* {
        for (Target& target : targets)
            if (target.Value && target.Id == id) return &target;
        return nullptr;
    };

    // Which frames give way, and what the comment and track keep of theirs.
    std::vector<bool> replaced(t.Frames.size());
    std::string language = "eng", oldTrack;
    bool languageFound = false, trackFound = false;
    for (size_t i = 0; i < t.Frames.size(); ++i) {
        const StoredFrame& f = t.Frames[i];
        if (!targetOf(f.Id)) continue;
        if (EncryptedOrGrouped(t, f)) {
            result.Refusal = TagWriteRefusal::EncryptedOrGrouped;
            return result;
        }
        if (f.Id == "COMM") {
            std::string frameLanguage;
            const std::optional<bool> empty = HasEmptyDescription(t, f, frameLanguage);
            if (!empty) {
                result.Refusal = TagWriteRefusal::UndecodableFrame;
                return result;
            }
            if (!*empty) continue;  // another program's note, not the comment
            if (!languageFound) language = frameLanguage;
            languageFound = true;
        }
        if (f.Id == "TRCK" && !trackFound) {
            FrameEntry e;
            if (AsEntry(t, f, e)) FrameTextUtf8(e, oldTrack);
            trackFound = true;
        }
        replaced[i] = true;
    }

    const auto newData = [&](const Target& target) {
        if (target.Id == "COMM") return CommentData(*target.Value, language, v3);
        std::string text = *target.Value;
        const size_t slash = oldTrack.find('/');
        if (target.Id == "TRCK" && slash != std::string::npos && text.find('/') == std::string::npos)
            text += oldTrack.substr(slash);
        return TextFrameData(text, v3);
    };
    Bytes frames;
    frames.reserve(t.FramesEnd);
    for (size_t i = 0; i < t.Frames.size(); ++i) {
        const StoredFrame& f = t.Frames[i];
        if (!replaced[i]) {
            frames.insert(frames.end(), t.Body.begin() + static_cast<std::ptrdiff_t>(f.Offset),
                          t.Body.begin() + static_cast<std::ptrdiff_t>(f.Offset + f.Length));
            continue;
        }
        // The first frame of a field takes the new text in its place, keeping its status flags;
        // any later one with the same identifier goes.
        Target& target = *targetOf(f.Id);
        if (!target.Emitted && !target.Value->empty()) PutFrame(t, f.Id, f.Status, newData(target), frames);
        target.Emitted = true;
    }
    for (Target& target : targets)
        if (target.Value && !target.Emitted && !target.Value->empty()) PutFrame(t, target.Id, 0, newData(target), frames);

    const size_t oldFramesStart = t.ExtLength;
    result.Changed = frames.size() != t.FramesEnd - oldFramesStart ||
                     !std::equal(frames.begin(), frames.end(), t.Body.begin() + static_cast<std::ptrdiff_t>(oldFramesStart));
    if (!result.Changed) {
        result.Bytes.assign(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(t.Stored));
        result.InPlace = true;
        return result;
    }
    const size_t room = t.Stored;
    Bytes tight = Assemble(t, frames, 0);
    if (t.Flags & kFooter) {
        // A tag with a footer has no padding: it fits only at its old length.
        result.InPlace = tight.size() == room;
        result.Bytes = std::move(tight);
        return result;
    }
    if (tight.size() <= room) {
        // The padding takes up the difference; under version 2.3's unsynchronisation the padding
        // size in the extended header may itself need a byte more or less, so a few tries.
        size_t padding = room - tight.size();
        for (int attempt = 0; attempt < 4; ++attempt) {
            Bytes fitted = Assemble(t, frames, padding);
            if (fitted.size() == room) {
                result.Bytes = std::move(fitted);
                result.InPlace = true;
                return result;
            }
            if (fitted.size() > room) {
                if (fitted.size() - room > padding) break;
                padding -= fitted.size() - room;
            } else {
                padding += room - fitted.size();
            }
        }
    }
    result.Bytes = Assemble(t, frames, kNewTagPadding);
    return result;
}

Bytes NewId3v2Tag(const Id3v2TextChanges& changes) {
    static const Bytes kEmptyTag{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    Id3v2Rewrite rewrite = RewriteId3v2Tag(kEmptyTag, changes);
    return rewrite.Changed ? std::move(rewrite.Bytes) : Bytes{};
}

} // namespace brindlex
