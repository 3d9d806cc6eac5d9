/*
 * Holds one single-byte code page's tables (byte to code point, byte to upper and lower case byte)
 * and converts and cases 8-bit texts through them. BuildTables derives the tables from iconv and a
 * C.UTF-8 locale. SetCodePage builds and checks new tables, and Install publishes them through an
 * atomic pointer. Tables builds the default page on first use. Installed tables are never freed,
 * so a reference taken from Tables stays valid across a later SetCodePage.
 */
#include "core/platform/codepage.h"

#include "core/platform/utf8.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <iconv.h>
#include <locale.h>
#include <memory>
#include <mutex>
#include <vector>

namespace brindlex {

namespace {

// Lies above U+10FFFF, so no real code point equals it.
constexpr char32_t kNoMapping = 0xFFFFFFFF;

// Everything derived from one code page: byte -> code point, and the case tables.
struct CodePageTables {
    std::string name;
    std::array<char32_t, 256> toUnicode{};
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
};

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts one unit; returns false when it has no mapping.
    bool convert(const char* in, size_t inLen, char* out, size_t outCap, size_t& outLen) {
        // Resets the shift state so each unit converts from the initial state, whatever the last
        // call left.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inp = const_cast<char*>(in);
        char* outp = out;
        size_t inLeft = inLen, outLeft = outCap;
        // Input left unconsumed counts as unmapped too.
        if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
        outLen = outCap - outLeft;
        return true;
    }

private:
    iconv_t cd_;
};

bool BuildTables(const std::string& name, CodePageTables& t) {
    Iconv toU("UTF-32LE", name.c_str());
    Iconv fromU(name.c_str(), "UTF-32LE");
    if (!toU.ok() || !fromU.ok()) return false;
    // Case comes from this fixed locale, not the process one; when it cannot be made, bytes above
    // 127 keep their own case.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    t.name = name;
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        char out[16];
        size_t outLen = 0;
        t.toUnicode[b] = kNoMapping;
        // Only exactly four output bytes, one UTF-32 code point, are taken; a byte incomplete or
        // invalid on its own stays kNoMapping.
        if (toU.convert(&in, 1, out, sizeof out, outLen) && outLen == 4) {
            char32_t cp = 0;
            // Little-endian: out AC 20 00 00 gives cp 0x000020AC.
            for (int i = 3; i >= 0; --i) cp = (cp << 8) | static_cast<unsigned char>(out[i]);
            t.toUnicode[b] = cp;
        }
    }
    // Case tables: map through Unicode and back; keep the byte when the other case is not
    // in the code page.
    auto back = [&](char32_t cp, unsigned char fallback) -> unsigned char {
        char in[4];
        for (int i = 0; i < 4; ++i) in[i] = static_cast<char>((cp >> (8 * i)) & 0xFF);
        char out[8];
        size_t outLen = 0;
        // Taken only when the code point converts to exactly one byte of this code page.
        if (fromU.convert(in, 4, out, sizeof out, outLen) && outLen == 1) return static_cast<unsigned char>(out[0]);
        return fallback;
    };
    for (int b = 0; b < 256; ++b) {
        const auto ub = static_cast<unsigned char>(b);
        t.upper[b] = t.lower[b] = ub;
        // ASCII is cased directly: 'a' (97) becomes 'A' (65) whatever the page or locale.
        if (b < 128) {
            if (b >= 'a' && b <= 'z') t.upper[b] = static_cast<unsigned char>(b - 32);
            if (b >= 'A' && b <= 'Z') t.lower[b] = static_cast<unsigned char>(b + 32);
            continue;
        }
        const char32_t cp = t.toUnicode[b];
        if (cp == kNoMapping || utf8 == static_cast<locale_t>(nullptr)) continue;
        const auto up = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), utf8));
        const auto low = static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), utf8));
        // Only a code point whose case changes is mapped back, so a byte already upper case maps
        // to itself in upper.
        if (up != cp) t.upper[b] = back(up, ub);
        if (low != cp) t.lower[b] = back(low, ub);
    }
    if (utf8 != static_cast<locale_t>(nullptr)) freelocale(utf8);
    return true;
}

// The window builds names on a worker thread while its own thread converts texts, so the current
// tables are reached through an atomic pointer. Tables once built stay alive until the program ends
// (the code page changes a few times a run at most), so a reader never sees them freed under it.
std::mutex gTablesMutex;
// Holds every table ever installed, under gTablesMutex; nothing here removes one, which keeps old
// tables alive for readers.
std::vector<std::unique_ptr<CodePageTables>> gBuiltTables;
std::atomic<const CodePageTables*> gTables{nullptr};

// Caller holds gTablesMutex. Moving the unique_ptr leaves the tables where they are, so the
// pointer just published stays valid.
void Install(std::unique_ptr<CodePageTables> t) {
    gTables.store(t.get(), std::memory_order_release);
    gBuiltTables.push_back(std::move(t));
}

const CodePageTables& Tables() {
    if (const CodePageTables* t = gTables.load(std::memory_order_acquire)) return *t;
    std::lock_guard<std::mutex> lock(gTablesMutex);
    // Checked again under the lock, so two threads arriving first install only one default table.
    if (!gTables.load(std::memory_order_acquire)) {
        auto t = std::make_unique<CodePageTables>();
        // Falls back to CP1252 when iconv does not know the locale's page.
        if (!BuildTables(DefaultCodePage(), *t)) BuildTables("CP1252", *t);
        Install(std::move(t));
    }
    return *gTables.load(std::memory_order_acquire);
}

} // namespace

bool SetCodePage(const std::string& iconvName) {
    auto t = std::make_unique<CodePageTables>();
    if (!BuildTables(iconvName, *t)) return false;
    // A multi-byte encoding maps hardly any byte above 127 to a character on its own.
    int mapped = 0;
    for (char32_t cp : t->toUnicode) mapped += cp != kNoMapping;
    // In an ASCII-based page the 128 low bytes map, so 224 needs at least 96 of the 128 high
    // bytes; a page mapping only ASCII gets 128 and is refused.
    if (mapped < 224) return false;
    // Tables are built outside the lock; only publishing is serialized with the first build in
    // Tables.
    std::lock_guard<std::mutex> lock(gTablesMutex);
    Install(std::move(t));
    return true;
}

const std::string& CurrentCodePage() { return Tables().name; }

namespace {

// Languages whose Windows code page is not CP1252, with that code page.
struct LanguageCodePage {
    const char* Language;
    const char* CodePage;
};
constexpr LanguageCodePage kLanguageCodePages[] = {
    {"pl", "CP1250"}, {"cs", "CP1250"}, {"sk", "CP1250"}, {"hu", "CP1250"}, {"hr", "CP1250"},
    {"sl", "CP1250"}, {"ro", "CP1250"}, {"ru", "CP1251"}, {"uk", "CP1251"}, {"bg", "CP1251"},
    {"sr", "CP1251"}, {"be", "CP1251"}, {"el", "CP1253"}, {"tr", "CP1254"},
};
constexpr const char* kOtherLanguages = "CP1252";

} // namespace

std::string CodePageForLocale(const std::string& locale) {
    // The language is the part before the first '_', '.' or '@': "sr@latin" gives "sr". With none,
    // the whole name stays, so "C" gets CP1252.
    const std::string lang = locale.substr(0, locale.find_first_of("_.@"));
    for (const LanguageCodePage& l : kLanguageCodePages)
        if (lang == l.Language) return l.CodePage;
    return kOtherLanguages;
}

const std::vector<std::string>& LocaleCodePages() {
    // Built on the first call: CP1252 first, then each page not yet present, so repeated pages
    // appear once; then sorted by name.
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> all{kOtherLanguages};
        for (const LanguageCodePage& l : kLanguageCodePages)
            if (std::find(all.begin(), all.end(), l.CodePage) == all.end()) all.emplace_back(l.CodePage);
        std::sort(all.begin(), all.end());
        return all;
    }();
    return pages;
}

std::string DefaultCodePage() {
    // The first variable set and non-empty decides, even if it names a locale that maps to CP1252.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return CodePageForLocale(v);
    }
    return "CP1252";
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendToUtf8(out, text);
    return out;
}

void AppendToUtf8(std::string& out, std::string_view text) {
    // Tables are read once for the whole text; output can exceed text.size(), which ToUtf8
    // reserves only as a start.
    const auto& t = Tables();
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        const char32_t cp = t.toUnicode[b];
        AppendUtf8(out, cp == kNoMapping ? U'\uFFFD' : cp);
    }
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // The loop advances i only for ASCII; for other bytes it depends on DecodeUtf8 moving i past
    // the sequence.
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // CodePageChar leaves found untouched when it returns false, so an unknown character or
        // broken sequence becomes '?'.
        char found = '?';
        CodePageChar(DecodeUtf8(utf8, i), found);
        out += found;
    }
    return out;
}

bool CodePageChar(char32_t cp, char& byte) {
    if (cp < 0x80) {
        byte = static_cast<char>(cp);
        return true;
    }
    // A broken sequence (kInvalidUtf8) is no character, not even one of the code page's unmapped bytes.
    if (cp == kInvalidUtf8) return false;
    const auto& t = Tables();
    // Linear search; when two bytes map to one code point, the lower byte wins.
    for (int b = 128; b < 256; ++b) {
        if (t.toUnicode[b] == cp) {
            byte = static_cast<char>(b);
            return true;
        }
    }
    return false;
}

char UpperChar(char c) { return static_cast<char>(Tables().upper[static_cast<unsigned char>(c)]); }
char LowerChar(char c) { return static_cast<char>(Tables().lower[static_cast<unsigned char>(c)]); }

std::string UpperCase(std::string_view text) {
    // The tables are fetched once, so a SetCodePage during the loop cannot mix two pages in one
    // result.
    const auto& t = Tables();
    std::string out(text);
    for (char& c : out) c = static_cast<char>(t.upper[static_cast<unsigned char>(c)]);
    return out;
}

std::string LowerCase(std::string_view text) {
    const auto& t = Tables();
    std::string out(text);
    for (char& c : out) c = static_cast<char>(t.lower[static_cast<unsigned char>(c)]);
    return out;
}

void UpperCaseInPlace(char* text, size_t n) {
    const auto& t = Tables();
    // Embedded zero bytes map to themselves; text needs no terminator.
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(t.upper[static_cast<unsigned char>(text[i])]);
}

void LowerCaseInPlace(char* text, size_t n) {
    const auto& t = Tables();
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(t.lower[static_cast<unsigned char>(text[i])]);
}

} // namespace brindlex
