#include "core/mpeg/mpeg_info_line.h"

#include <cinttypes>
#include <cstdio>

namespace brindlex {

namespace {

const char* NameOf(const char* const (&names)[4], uint8_t code) { return code < 4 ? names[code] : "Unknown"; }

} // namespace

std::string MpegInfoLine(int32_t scanResult, const MpegFileInfo& info) {
    if (scanResult != 0) return "Nieznany format pliku.";
    char line[160];
    // "%.2d": the seconds with at least two digits.
    std::snprintf(line, sizeof line, "MPEG %s, Layer %s, %s, %dkbps, %dHz, Czas: %" PRId64 ":%.2" PRId64,
                  NameOf(MpegVersionNames, info.Version), NameOf(MpegLayerNames, info.Layer),
                  NameOf(ChannelModeNames, info.ChannelMode), info.BitRate, info.SampleRate, info.Duration / 60,
                  info.Duration % 60);
    return line;
}

} // namespace brindlex
