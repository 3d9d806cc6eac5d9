// The text CTRL+B pastes into a tag field: a file name without its ".mp3" and its leading track
// number.
#pragma once

#include <string>

namespace brindlex {

// Drops a final ".mp3" (any letter case), turns the leading run of dots, digits and spaces into
// spaces and trims characters 0..32 from both ends: "07. My Song.mp3" -> "My Song",
// "2 Pac - Live.MP3" -> "Pac - Live". Works on bytes, so UTF-8 names pass through unchanged.
std::string FileNameToText(const std::string& name);

} // namespace brindlex
