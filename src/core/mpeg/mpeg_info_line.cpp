/*
 * Builds the single descriptive text line for a scanned stream. MpegInfoLine maps the version,
 * layer and channel-mode codes to names through NameOf, then appends the bit rate, sample rate and
 * playing time in minutes and seconds. LineBuilder writes into a fixed buffer.
 */
#include "core/mpeg/mpeg_info_line.h"

#include <charconv>
#include <cstring>

namespace brindlex {

namespace {

// Codes of 4 and above, which the tables do not cover, read as "Unknown".
const char* NameOf(const char* const (&names)[4], uint8_t code) { return code < 4 ? names[code] : "Unknown"; }

// The line is built by hand rather than by snprintf: the window and `info` build one per file.
class LineBuilder {
public:
    LineBuilder& Text(const char* text) {
        const size_t n = std::strlen(text);
        std::memcpy(p_, text, n);
        p_ += n;
        return *this;
    }
    // As printf's "%.<minDigits>d": the sign, then at least minDigits digits.
    LineBuilder& Number(int64_t value, size_t minDigits = 1) {
        if (value < 0) *p_++ = '-';
        // The magnitude is negated as unsigned, so even INT64_MIN gives its true magnitude without
        // signed overflow.
        const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        char digits[24];
        const char* const end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
        const size_t n = static_cast<size_t>(end - digits);
        // Zeros fill the gap up to minDigits, e.g. 5 with minDigits 2 gives "05".
        if (n < minDigits) {
            std::memset(p_, '0', minDigits - n);
            p_ += minDigits - n;
        }
        std::memcpy(p_, digits, n);
        p_ += n;
        return *this;
    }
    std::string Line() const { return std::string(line_, static_cast<size_t>(p_ - line_)); }

private:
    char line_[160];  // the longest names and numbers take 124
    char* p_ = line_;
};

} // namespace

std::string MpegInfoLine(int32_t scanResult, const MpegFileInfo& info) {
    // Any nonzero scan result, whether -1, a system code or access denied, gives the same text.
    if (scanResult != 0) return "Nieznany format pliku.";
    LineBuilder b;
    b.Text("MPEG ").Text(NameOf(MpegVersionNames, info.Version)).Text(", Layer ").Text(NameOf(MpegLayerNames, info.Layer));
    b.Text(", ").Text(NameOf(ChannelModeNames, info.ChannelMode)).Text(", ");
    // A negative DurationMs means the frames are still to be counted, so neither the rate nor the
    // time is known yet.
    const bool counting = info.DurationMs < 0;
    if (counting)
        b.Text("VBR, ");
    else if (info.Vbr)
        b.Text("~").Number(info.AverageBitRate).Text("kbps VBR, ");
    else
        b.Number(info.BitRate).Text("kbps, ");
    b.Number(info.SampleRate).Text("Hz, Czas: ");
    if (counting)
        b.Text("?:??");
    else
        b.Number(info.Duration / 60).Text(":").Number(info.Duration % 60, 2);
    return b.Line();
}

} // namespace brindlex
