// The one-line description of a file's audio stream that the window shows for the selected file.
#pragma once

#include "core/mpeg/MPEGUtils.h"

#include <string>

namespace brindlex {

// "Nieznany format pliku." when scanResult (of ScanMpegFile) is not 0, else the stream line,
// e.g. "MPEG 1.0, Layer III, Joint-Stereo, 128kbps, 44100Hz, Czas: 3:05" (the found header's bit
// rate); a stream whose bit rate varies gives its average, marked:
// "MPEG 1.0, Layer III, Joint-Stereo, ~245kbps VBR, 44100Hz, Czas: 3:19"; one whose frames are
// still to be counted (DurationMs -1): "MPEG 1.0, Layer III, Joint-Stereo, VBR, 44100Hz, Czas: ?:??".
std::string MpegInfoLine(int32_t scanResult, const MpegFileInfo& info);

} // namespace brindlex
