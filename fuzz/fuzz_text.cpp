// The text helpers over arbitrary bytes; the first byte chooses which (from 0xF0 on: the names from
// ID3v2 texts, checked for what a file name must be). Where a second answer
// exists it is asked: iconv for the code page conversion, nlohmann::json and a JSON string reader
// for the JSON writer, a plain decimal reading for the track number, the trailer decoder for the
// multi-file writer, a model of getopt_long for the option parser. The rest is checked for the
// properties callers rely on (orderings, the folder listing).
#include "cli/cli_args.h"
#include "cli/json_writer.h"
#include "core/batch/file_list.h"
#include "core/batch/multi_writer.h"
#include "core/platform/codepage.h"
#include "core/platform/text_compare.h"
#include "core/tags/genres.h"
#include "core/platform/unicode_text.h"
#include "core/platform/utf8.h"
#include "core/tags/id3v1.h"
#include "core/tags/unicode_name.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace brindlex;

namespace {

const char* const kCodePages[] = {"CP1250", "CP1251", "CP1252", "ISO-8859-2"};

void UseCodePage(int which) {
    static int current = -1;
    if (which == current) return;
    if (!SetCodePage(kCodePages[which])) __builtin_trap();
    current = which;
}

// Converts with iconv; false when the input is not valid in `from` or a character is missing in `to`.
bool Iconv(const char* to, const char* from, std::string_view in, std::string& out) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) __builtin_trap();
    out.assign(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    ::iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return rc != static_cast<size_t>(-1) && srcLeft == 0;
}

// Code page bytes to UTF-8 and back, each character against iconv's own tables.
void CheckCodePage(std::string_view in) {
    if (in.empty()) return;
    UseCodePage(static_cast<uint8_t>(in[0]) % 4);
    const std::string text(in.substr(1));
    const char* const cp = kCodePages[static_cast<uint8_t>(in[0]) % 4];

    const std::string utf8 = ToUtf8(text);
    std::string expected, back;
    for (char c : text) {
        std::string one;
        if (static_cast<unsigned char>(c) < 0x80 || !Iconv("UTF-8", cp, std::string_view(&c, 1), one)) {
            one = static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "\xEF\xBF\xBD";
            back += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        } else {
            back += c;
        }
        expected += one;
    }
    if (utf8 != expected) __builtin_trap();
    if (FromUtf8(utf8) != back) __builtin_trap();

    // The input as UTF-8 text: each character iconv can decode is mapped through iconv's tables.
    std::string u32;
    if (Iconv("UTF-32LE", "UTF-8", text, u32)) {
        std::string want;
        for (size_t i = 0; i + 4 <= u32.size(); i += 4) {
            std::string one;
            const bool ascii = static_cast<unsigned char>(u32[i]) < 0x80 && !u32[i + 1] && !u32[i + 2] && !u32[i + 3];
            if (ascii) want += u32[i];
            else want += Iconv(cp, "UTF-32LE", std::string_view(u32).substr(i, 4), one) && one.size() == 1 ? one : "?";
        }
        if (FromUtf8(text) != want) __builtin_trap();
    }
    if (UpperCase(text).size() != text.size() || LowerCase(text).size() != text.size()) __builtin_trap();
}

int Sign(int v) { return (v > 0) - (v < 0); }

// The case-insensitive order: antisymmetric, consistent with its keys and with FileNameLess.
void CheckCompare(std::string_view in) {
    const size_t split = in.find('\n');
    const std::string_view a = in.substr(0, split);
    const std::string_view b = split == std::string_view::npos ? std::string_view() : in.substr(split + 1);
    const int ab = Sign(CompareTextNoCase(a, b));
    if (ab != -Sign(CompareTextNoCase(b, a)) || CompareTextNoCase(a, a) != 0) __builtin_trap();
    std::string ka, kb;
    AppendFoldedKey(ka, a);
    AppendFoldedKey(kb, b);
    if (Sign(ka.compare(kb)) != ab) __builtin_trap();
    if (FileNameLess(a, a) || (FileNameLess(a, b) && FileNameLess(b, a))) __builtin_trap();
    if (ab < 0 && !FileNameLess(a, b)) __builtin_trap();
    if (a != b && !FileNameLess(a, b) && !FileNameLess(b, a)) __builtin_trap();
}

// Reads a JSON string literal back; false when it is not one.
bool ReadJsonString(const std::string& json, std::string& out) {
    if (json.size() < 2 || json.front() != '"' || json.back() != '"') return false;
    for (size_t i = 1; i + 1 < json.size(); ++i) {
        const unsigned char c = json[i];
        if (c < 0x20 || c == '"') return false;
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        if (++i + 1 >= json.size()) return false;
        switch (json[i]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            if (i + 5 >= json.size()) return false;
            const unsigned long v = std::strtoul(json.substr(i + 1, 4).c_str(), nullptr, 16);
            if (v >= 0x20) return false;  // only control characters are escaped
            out += static_cast<char>(v);
            i += 4;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// A name as the JSON output gives it: valid UTF-8 (iconv's judgement), read back unchanged when
// it was valid UTF-8, and otherwise its exact bytes in the hex field beside it. The string is
// written as nlohmann::json writes it, byte for byte.
void CheckJson(std::string_view in) {
    std::string line;
    JsonLineWriter(line).Object().Name("file", in).Key("n").Number(static_cast<int64_t>(in.size()) - 7).End();
    const std::string text = nlohmann::json(ValidUtf8(in)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string back, u32;
    if (!Iconv("UTF-32LE", "UTF-8", line, u32)) __builtin_trap();
    if (!ReadJsonString(text, back)) __builtin_trap();
    const std::string tail = ", \"n\": " + std::to_string(static_cast<int64_t>(in.size()) - 7) + "}";
    if (Iconv("UTF-32LE", "UTF-8", in, u32)) {
        if (back != in || line != "{\"file\": " + text + tail) __builtin_trap();
        return;
    }
    const std::string prefix = "{\"file\": " + text + ", \"file_bytes\": \"";
    if (line.compare(0, prefix.size(), prefix) != 0) __builtin_trap();
    std::string hex;
    if (!ReadJsonString(line.substr(prefix.size() - 1, in.size() * 2 + 2), hex)) __builtin_trap();
    if (hex.size() != in.size() * 2 || line.substr(prefix.size() + hex.size() + 1) != tail) __builtin_trap();
    for (size_t i = 0; i < in.size(); ++i)
        if (std::strtoul(hex.substr(i * 2, 2).c_str(), nullptr, 16) != static_cast<unsigned char>(in[i])) __builtin_trap();
}

// The track byte: a whole decimal number with an optional sign, its low 8 bits; else 0.
void CheckTrack(std::string_view in) {
    const std::string text(in);
    int expected = 0;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digits = i;
    unsigned low = 0;
    bool overflow = false;
    unsigned long long whole = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        low = (low * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFF;
        if (whole > (~0ULL >> 1) / 10) overflow = true;
        whole = whole * 10 + static_cast<unsigned>(text[i] - '0');
        if (whole > (1ULL << 63)) overflow = true;
    }
    if (i == text.size() && i > digits && !overflow && !(whole == (1ULL << 63) && !negative))
        expected = static_cast<int>(negative ? (256 - low) & 0xFF : low);
    if (text.size() > 1 && text[0] == '+' && text[1] == '-') expected = 0;
    if (TrackFromText(text) != expected) __builtin_trap();
}

// A genre by name or number: each number 0..255 written plainly, and every name in any case.
void CheckGenre(std::string_view in) {
    const std::string text(in);
    const int g = ParseGenre(text);
    if (g < -1 || g > 255) __builtin_trap();
    // A name must be the genre's name; anything else that gives a genre is its number.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0) == std::string::npos;
    if (g >= 0 && !digits && (g >= kGenreCount || CompareTextNoCase(text, GenreNames[static_cast<size_t>(g)]) != 0))
        __builtin_trap();
    if (g >= 0 && digits && std::strtol(text.c_str(), nullptr, 10) != g) __builtin_trap();
    if (!in.empty()) {
        const int number = static_cast<uint8_t>(in[0]);
        if (ParseGenre(std::to_string(number)) != number) __builtin_trap();
        if (number < kGenreCount) {
            std::string name = GenreNames[static_cast<size_t>(number)];
            for (size_t i = 1; i < in.size() && i <= name.size(); ++i)
                if (in[i] & 1) name[i - 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i - 1])));
            const int found = ParseGenre(name);
            if (found < 0 || CompareTextNoCase(GenreNames[static_cast<size_t>(found)], name) != 0) __builtin_trap();
        }
    }
}

// The multi-file trailer decodes to the checked fields (cut to their widths) and the file's own
// values elsewhere.
void CheckMultiTrailer(std::string_view in) {
    if (in.size() < 130) return;
    Id3v1Block own{};
    std::memcpy(own.data(), in.data() + 2, own.size());
    const Id3v1Tag fileTag = DecodeId3v1Block(own);
    const uint8_t mask = static_cast<uint8_t>(in[0]);
    std::vector<std::string> parts;
    std::string rest(in.substr(130));
    for (size_t at; (at = rest.find('\n')) != std::string::npos; rest.erase(0, at + 1)) parts.push_back(rest.substr(0, at));
    parts.push_back(rest);
    parts.resize(6);
    for (std::string& p : parts) p = p.substr(0, p.find('\0'));

    MultiTagFields f;
    if (mask & 1) f.Title = parts[0];
    if (mask & 2) f.Artist = parts[1];
    if (mask & 4) f.Album = parts[2];
    if (mask & 8) f.Comment = parts[3];
    if (mask & 16) f.Year = parts[4];
    if (mask & 32) f.TrackText = parts[5];
    if (mask & 64) f.Genre = static_cast<uint8_t>(in[1]);
    const Id3v1Tag out = DecodeId3v1Block(BuildMultiTrailer(fileTag, f));
    if (!out.IsTagged()) __builtin_trap();

    // What the decoder makes of a text written into a field of `width` bytes.
    auto stored = [](const std::string& s, size_t width) {
        std::string t = s.substr(0, width);
        while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.pop_back();
        return t;
    };
    const bool tagged = fileTag.IsTagged();
    auto expect = [&](const std::optional<std::string>& set, const std::string& own, const std::string& got, size_t width) {
        const std::string want = set ? stored(*set, width) : tagged ? own : std::string();
        if (got != want) __builtin_trap();
    };
    expect(f.Title, fileTag.Title, out.Title, 30);
    expect(f.Artist, fileTag.Artist, out.Artist, 30);
    expect(f.Album, fileTag.Album, out.Album, 30);
    expect(f.Comment, fileTag.Comment, out.Comment, 29);
    expect(f.Year, fileTag.Year, out.Year, 4);
    const uint8_t track = f.TrackText ? TrackFromText(*f.TrackText) : tagged ? fileTag.Track : 0;
    if (out.Track != (track == 32 ? 0 : track)) __builtin_trap();
    if (out.Genre != (f.Genre ? *f.Genre : tagged ? fileTag.Genre : id3v1::kNoGenre)) __builtin_trap();
}

// getopt_long's rules over "--x" (takes a value), "--f" and "--help" (-h) (take none): long
// options by a unique prefix, "=value" or the next argument as the value, clusters of short
// options, "--" ending the options; anything else starting with '-' is an error.
void CheckCliArgs(std::string_view in) {
    std::vector<std::string> args;
    std::string rest(in);
    for (size_t at; (at = rest.find('\n')) != std::string::npos; rest.erase(0, at + 1)) args.push_back(rest.substr(0, at));
    args.push_back(rest);
    for (std::string& a : args) a = a.substr(0, a.find('\0'));  // as a real argv holds them
    const CliArgs parsed(args, {"--x"}, {"--f", "--help"});
    std::vector<std::string> operands;
    std::optional<std::string> x;
    bool flag = false, help = false, ok = true, only = false;
    for (size_t i = 0; i < args.size() && ok; ++i) {
        const std::string& a = args[i];
        if (only) {
            operands.push_back(a);
        } else if (a == "--") {
            only = true;
        } else if (a.starts_with("--")) {
            const std::string body = a.substr(2);
            const size_t eq = body.find('=');
            const std::string name = body.substr(0, eq);
            std::vector<std::string> matches;
            for (const char* n : {"x", "f", "help"})
                if (std::string_view(n).starts_with(name)) matches.push_back(n);
            const bool exact = std::find(matches.begin(), matches.end(), name) != matches.end();
            if (!exact && matches.size() != 1) {
                ok = false;
            } else if ((exact ? name : matches[0]) == "x") {
                if (eq != std::string::npos) x = body.substr(eq + 1);
                else if (i + 1 < args.size()) x = args[++i];
                else ok = false;
            } else if (eq != std::string::npos) {
                ok = false;
            } else {
                ((exact ? name : matches[0]) == "f" ? flag : help) = true;
            }
        } else if (a.size() >= 2 && a[0] == '-') {
            ok = a.find_first_not_of('h', 1) == std::string::npos;
            help = help || ok;
        } else {
            operands.push_back(a);
        }
    }
    if (parsed.ok() != ok) __builtin_trap();
    if (!ok) return;
    if (parsed.operands() != operands || parsed.value("--x") != x || parsed.has("--f") != flag ||
        parsed.has("--help") != help)
        __builtin_trap();
}

// The folder listing over names from the input: exactly the entries ending in ".mp3" (any case),
// each once, in the case-insensitive order.
void CheckListing(std::string_view in) {
    static const std::string folder = [] {
        std::string templ = "/tmp/fuzz_text-XXXXXX";
        if (!::mkdtemp(templ.data())) std::abort();
        static std::string keep = templ;
        std::atexit([] { std::string cmd = keep; ::rmdir(cmd.c_str()); });
        return templ;
    }();
    std::vector<std::string> created;
    std::string rest(in);
    for (size_t n = 0; n < 16 && !rest.empty(); ++n) {
        const size_t at = rest.find('\n');
        std::string name = rest.substr(0, at);
        rest.erase(0, at == std::string::npos ? rest.size() : at + 1);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
            name.size() > 200)
            continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        ::close(fd);
        created.push_back(name);
    }
    std::vector<std::string> want;
    for (const std::string& name : created) {
        if (name.size() < 4) continue;
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".mp3") want.push_back(name);
    }
    std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    const std::vector<std::string> listed = ListFiles(folder, "mp3");
    for (const std::string& name : created) ::unlink((folder + "/" + name).c_str());
    if (listed != want) __builtin_trap();
}

// A name from ID3v2 texts over the input's lines (the modes' byte, pattern, protected words,
// artist, title, album, track): empty or a name that ends in ".mp3", fits with a numbered suffix
// in 255 bytes, is valid UTF-8 in normalization form C, holds none of the nine characters nor a
// control character and does not start with a dot.
void CheckUnicodeName(std::string_view in) {
    std::vector<std::string> part;
    for (size_t from = 0; part.size() < 7;) {
        const size_t end = std::min(in.find('\n', from), in.size());
        part.emplace_back(in.substr(std::min(from, in.size()), end - std::min(from, in.size())));
        from = end + 1;
    }
    const auto mode = [&](int shift) {
        return static_cast<CaseMode>((static_cast<unsigned char>(part[0].empty() ? 0 : part[0][0]) >> shift) % 5);
    };
    const NameCaseModes modes{mode(0), mode(3), mode(5)};
    const std::string name =
        BuildUnicodeFileName({part[3], part[4], part[5], part[6]}, part[1], part[2], modes);
    if (name.empty()) return;
    if (name.size() > kMaxFileNameBytes - kNumberedSuffixBytes || !name.ends_with(".mp3") || name[0] == '.')
        __builtin_trap();
    const std::string_view base(name.data(), name.size() - 4);
    if (base.find_first_not_of(' ') == std::string_view::npos) __builtin_trap();
    for (size_t i = 0; i < base.size();) {
        const char32_t c = DecodeUtf8(base, i);
        if (c == kInvalidUtf8 || c < 0x20 || (c >= 0x7F && c <= 0x9F) || std::u32string_view(U"\"*/:<>?\\|").find(c) != std::u32string_view::npos)
            __builtin_trap();
    }
    if (NfcUtf8(name) != name) __builtin_trap();
    std::string same = part[4];
    ChangeCaseUtf8(same, CaseMode::Unchanged, part[2]);
    if (same != part[4]) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] >= 0xF0) {
        CheckUnicodeName(in);
        return 0;
    }
    switch (data[0] % 8) {
    case 0: CheckCodePage(in); break;
    case 1: CheckCompare(in); break;
    case 2: CheckJson(in); break;
    case 3: CheckTrack(in); break;
    case 4: CheckGenre(in); break;
    case 5: CheckMultiTrailer(in); break;
    case 6: CheckCliArgs(in); break;
    case 7: CheckListing(in); break;
    }
    return 0;
}
