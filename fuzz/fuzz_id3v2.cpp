// The ID3v2 loader over arbitrary file contents, read from memory. Every frame's text, each frame
// on its own so that later frames of an identifier are reached too, is compared with a plain
// decode of its bytes in all four encodings, carried into CP1250 (and asked twice: undoing
// unsynchronisation and compression happens once).
// A tag read cleanly is then loaded from a file as well, by name and through the details' one open
// file, which must agree, and removed, by RemoveTag or by StripId3v2 as the last byte chooses: the
// file left must be the input minus the tag (plus the trailer StripId3v2 adds to a file without one).
// Inputs starting with 'R' instead check the tag buffer on bodies larger than its ring: the input
// repeated to over 64 KiB, resynchronised in pieces of input-chosen sizes, against the whole-body rule.
#include "core/batch/file_details.h"
#include "core/batch/id3v2_transfer.h"
#include "core/id3v2/frame_text.h"
#include "core/id3v2/id3v2.h"
#include "core/id3v2/tag_buffer.h"
#include "core/mpeg/mpeg_info_line.h"
#include "core/mpeg/stream_length.h"
#include "core/platform/codepage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace brindlex;

namespace {

using Bytes = std::vector<uint8_t>;

// One folder per process, in memory where possible since removal syncs its file. The file in
// "ro" sits in a folder without write permission, where removal has to move the data in place
// (unless the fuzzer runs as root, for whom the folder stays writable).
struct Scratch {
    std::string folder, file, lockedFile;
    Scratch() {
        struct stat st {};
        std::string templ = (::stat("/dev/shm", &st) == 0 ? "/dev/shm" : "/tmp") + std::string("/fuzz_id3v2-XXXXXX");
        if (!::mkdtemp(templ.data())) std::abort();
        folder = templ;
        file = folder + "/input.mp3";
        lockedFile = folder + "/ro/input.mp3";
        if (::mkdir((folder + "/ro").c_str(), 0700) != 0) std::abort();
    }
    ~Scratch() {
        ::chmod((folder + "/ro").c_str(), 0700);
        ::unlink(file.c_str());
        ::unlink(lockedFile.c_str());
        ::rmdir((folder + "/ro").c_str());
        ::rmdir(folder.c_str());
    }
};

const Scratch& Paths() {
    static const Scratch scratch;
    return scratch;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

Bytes ReadFile(const std::string& path) {
    Bytes out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    uint8_t buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.insert(out.end(), buf, buf + n);
    ::close(fd);
    return out;
}

// Drops each 0x00 that follows 0xFF and precedes 0x00 or a byte of 0xE0 or more, never the last.
Bytes ResyncWhole(const Bytes& s) {
    Bytes out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(i > 0 && i + 1 < s.size() && s[i] == 0 && s[i - 1] == 0xFF && (s[i + 1] == 0 || s[i + 1] >= 0xE0)))
            out.push_back(s[i]);
    return out;
}

void CheckTagBuffer(const uint8_t* data, size_t size) {
    if (size < 3) return;
    Bytes body(TagBuffer::kSize + size_t{data[1]} * 1024);
    for (size_t i = 0; i < body.size(); ++i) body[i] = data[2 + i % (size - 2)];
    const MemorySource source(body.data(), body.size());
    TagBuffer buffer(source, 0, static_cast<uint32_t>(body.size()), true);
    Bytes out;
    for (size_t i = 0; buffer.Remaining() > 0; ++i) {
        const size_t piece = 1 + size_t{data[2 + i % (size - 2)]} * 97;
        if (buffer.ReadTagBytes(piece, out) == 0) break;
    }
    if (out != ResyncWhole(body)) __builtin_trap();
}

// Frame-level unsynchronisation: a 0x00 behind 0xFF goes when 0x00, a byte of 0xE0 or more, or
// the end of the data follows it.
Bytes ResyncFrameData(const Bytes& s) {
    Bytes out;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool falseSync =
            i > 0 && s[i] == 0 && s[i - 1] == 0xFF && (i + 1 == s.size() || s[i + 1] == 0 || s[i + 1] >= 0xE0);
        if (!falseSync) out.push_back(s[i]);
    }
    return out;
}

struct ExpectedText {
    uint8_t result;
    std::string text;
};

// The tag code page of every run, and what iconv alone says each of its characters is.
const std::map<char32_t, char>& CodePageBytes() {
    static const std::map<char32_t, char> bytes = [] {
        if (!SetCodePage("CP1250")) std::abort();
        std::map<char32_t, char> m;
        const iconv_t cd = iconv_open("UTF-32LE", "CP1250");
        if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b), out[4];
            char* ip = &in;
            char* op = out;
            size_t inLeft = 1, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &inLeft, &op, &outLeft) == 0 && outLeft == 0)
                m[static_cast<char32_t>(static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8 |
                                        static_cast<uint8_t>(out[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(out[3])) << 24)] =
                    in;
        }
        iconv_close(cd);
        return m;
    }();
    return bytes;
}

constexpr int64_t kBad = -1;  // a control character or a malformed sequence

// The characters in order, up to the text's end; kBad where the text is broken.
std::vector<int64_t> Utf16Chars(const Bytes& d, size_t from, bool little) {
    std::u16string units;
    for (size_t i = from; i + 1 < d.size(); i += 2) units += static_cast<char16_t>(little ? d[i] | d[i + 1] << 8 : d[i] << 8 | d[i + 1]);
    units = units.substr(0, units.find(u'\0'));
    std::vector<int64_t> chars;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            chars.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            chars.push_back(u < 0x20 ? kBad : u);
        }
    }
    return chars;
}

// Well-formed UTF-8 by the table of lead bytes and the ranges of their second byte.
std::vector<int64_t> Utf8Chars(const Bytes& d, size_t from) {
    std::vector<int64_t> chars;
    for (size_t i = from; i < d.size() && d[i] != 0;) {
        const uint8_t b = d[i];
        if (b < 0x80) {
            chars.push_back(b < 0x20 ? kBad : b);
            ++i;
            continue;
        }
        size_t n = 0;
        uint8_t lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) n = 1;
        else if (b == 0xE0) n = 2, lo = 0xA0;
        else if (b == 0xED) n = 2, hi = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF) n = 2;
        else if (b == 0xF0) n = 3, lo = 0x90;
        else if (b == 0xF4) n = 3, hi = 0x8F;
        else if (b >= 0xF1 && b <= 0xF3) n = 3;
        if (n == 0 || i + n >= d.size()) {  // no lead byte, or cut by the end
            chars.push_back(kBad);
            return chars;
        }
        int64_t cp = b & (0x3F >> n);
        for (size_t k = 1; k <= n; ++k) {
            const uint8_t c = d[i + k];
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) {
                chars.push_back(kBad);
                return chars;
            }
            cp = cp << 6 | (c & 0x3F);
        }
        chars.push_back(cp);
        i += n + 1;
    }
    return chars;
}

// The text of plain frame data by encoding, carried into the code page: the first broken
// character gives 8, the first one the code page lacks ends the text with 4. ISO-8859-1 frames
// give their bytes as they stand, checked whole for control characters and 0xFF.
ExpectedText PlainDecode(const Bytes& d) {
    if (d.empty()) return {ftNoText, ""};
    std::vector<int64_t> chars;
    switch (d[0]) {
    case 0: {  // the bytes themselves, already in the code page
        if (d.size() == 1) return {ftNoText, ""};
        std::string text;
        for (size_t i = 1; i < d.size() && d[i] != 0; ++i) {
            if (d[i] < 0x20 || d[i] == 0xFF) return {ftInvalidText, ""};
            text += static_cast<char>(d[i]);
        }
        return {ftOk, text};
    }
    case 1: {
        if (d.size() <= 4) return {ftNoText, ""};
        const bool little = d[1] == 0xFF && d[2] == 0xFE, big = d[1] == 0xFE && d[2] == 0xFF;
        if (!little && !big) return {ftInvalidText, ""};
        chars = Utf16Chars(d, 3, little);
        break;
    }
    case 2:
        if (d.size() <= 2) return {ftNoText, ""};
        chars = Utf16Chars(d, d[1] == 0xFE && d[2] == 0xFF ? 3 : 1, false);
        break;
    case 3:
        if (d.size() == 1) return {ftNoText, ""};
        chars = Utf8Chars(d, d.size() >= 4 && d[1] == 0xEF && d[2] == 0xBB && d[3] == 0xBF ? 4 : 1);
        break;
    default: return {ftUnknownEncoding, ""};
    }
    std::string text;
    for (const int64_t c : chars) {
        if (c == kBad) return {ftInvalidText, ""};
        const auto it = CodePageBytes().find(static_cast<char32_t>(c));
        if (it == CodePageBytes().end()) return {ftWideChar, text};
        text += it->second;
    }
    return {ftOk, text};
}

// Asks for the text of frame `index` alone, twice, and compares it with the plain decode where
// the frame's bytes need no inflating.
void CheckFrameText(const Tid3v2tag& loaded, uint32_t index) {
    const FrameEntry& entry = loaded.Frames.Entry(index);
    Tid3v2tag single;
    single.MajorVersion = loaded.MajorVersion;
    single.LoadResult = loaded.LoadResult;
    if (single.Frames.Add(entry.FrameId) != 1) __builtin_trap();
    single.Frames.Entry(1) = entry;

    std::string first, second;
    const uint8_t r1 = single.GetFrameText(entry.FrameId, first);
    const uint8_t r2 = single.GetFrameText(entry.FrameId, second);
    if (r1 != r2 || first != second) __builtin_trap();
    if (!first.empty() && r1 != ftOk && r1 != ftWideChar) __builtin_trap();

    const std::string& id = entry.FrameId;
    if (id[0] != 'T' || id == "TXXX") {
        if (r1 != ftNotTextFrame) __builtin_trap();
        return;
    }
    const uint8_t format = entry.StoredFlags[1];
    if (format & ffEncryption) {
        if (r1 != ftEncrypted) __builtin_trap();
        return;
    }
    if (format & ffCompression) return;  // inflating has no second implementation here
    const ExpectedText expected = PlainDecode(format & ffUnsynchronisation ? ResyncFrameData(entry.Data) : entry.Data);
    if (r1 != expected.result || first != expected.text) __builtin_trap();
}

// The input with [start, start + length) cut out.
Bytes Without(const uint8_t* data, size_t size, size_t start, size_t length) {
    Bytes out(data, data + start);
    out.insert(out.end(), data + start + length, data + size);
    return out;
}

void CheckRemoval(const uint8_t* data, size_t size, const Tid3v2tag& fromMemory) {
    const bool locked = size > 0 && (data[size - 1] & 2);
    const std::string& path = locked ? Paths().lockedFile : Paths().file;
    const std::string roFolder = Paths().folder + "/ro";
    ::chmod(roFolder.c_str(), 0700);
    WriteFile(path, data, size);
    if (locked) ::chmod(roFolder.c_str(), 0500);

    // The file gives what memory gave.
    Tid3v2tag tag;
    if (tag.LoadFromFile(path, 0) != 0 || tag.TagSize != fromMemory.TagSize ||
        tag.PaddingSize != fromMemory.PaddingSize || tag.Frames.Count() != fromMemory.Frames.Count())
        __builtin_trap();
    for (uint32_t i = 1; i <= tag.Frames.Count(); ++i)
        if (tag.Frames.Entry(i).Data != fromMemory.Frames.Entry(i).Data) __builtin_trap();
    // So do the details, which read the trailer, the tag and the stream through one open file.
    const FileDetails details = ReadFileDetails(path);
    if (details.Id3v2Result != 0 || details.Id3v2->TagSize != tag.TagSize ||
        details.Id3v2->Frames.Count() != tag.Frames.Count() ||
        details.Id3v1.Header != ReadId3v1Tag(path).Header || details.Id3v1.Title != ReadId3v1Tag(path).Title)
        __builtin_trap();
    MpegFileInfo byName;
    if (ScanMpegFile(path, byName, tag.TagSize) != details.MpegResult) __builtin_trap();
    if (details.MpegResult == 0) {
        FileHandle file;
        if (file.Open(path, O_RDONLY) != 0) __builtin_trap();
        MeasureStreamLength(FileSource(file), tag.TagSize, byName);
    }
    if (MpegInfoLine(details.MpegResult, byName) != details.InfoLine) __builtin_trap();

    const Bytes expected = Without(data, size, 0, size_t{tag.TagSize} + 10);
    if (size > 0 && (data[size - 1] & 1)) {
        if (tag.RemoveTag() != rrDone) __builtin_trap();
        if (ReadFile(path) != expected) __builtin_trap();
    } else {
        Tid3v2tag texts;
        texts.LoadFromBytes(data, size, 0);
        // Files under 128 bytes get no trailer.
        const bool hadTrailer = size >= 128 && std::memcmp(data + size - 128, "TAG", 3) == 0;
        const Id3v2StripResult r = StripId3v2(path);
        if (!r.Removed() || r.TrailerAdded != (!hadTrailer && size >= 128)) __builtin_trap();
        Bytes want = expected;
        if (r.TrailerAdded) {
            const Id3v1Block trailer = TrailerFromId3v2Texts(ReadId3v2Texts(texts));
            want.insert(want.end(), trailer.begin(), trailer.end());
        }
        if (ReadFile(path) != want) __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == 'R') {
        CheckTagBuffer(data, size);
        return 0;
    }
    CodePageBytes();
    Tid3v2tag tag;
    const uint16_t result = tag.LoadFromBytes(data, size, 0);
    if (result == 0 && uint64_t{tag.TagSize} + 10 > size) __builtin_trap();

    for (uint32_t i = 1; i <= tag.Frames.Count(); ++i) CheckFrameText(tag, i);

    if (result == 0) CheckRemoval(data, size, tag);
    return 0;
}
