// Undoing what a frame's flags record, in place and at most once per load.
#pragma once

#include "core/id3v2/frame_index.h"
#include "core/id3v2/id3v2.h"

#include <string>

namespace brindlex {

// Drops every 0x00 that follows 0xFF and is followed by 0x00, by a byte of 0xE0 or more, or by
// nothing (the end of the data), when the frame's current format flags still have
// ffUnsynchronisation; then clears that flag.
void ResyncFrame(FrameEntry& frame);

// Inflates the data when the current format flags have ffCompression but neither ffEncryption nor
// ffUnsynchronisation, then clears ffCompression. A stream that fails to inflate (or would exceed
// kInflateLimit) leaves the frame as stored. Returns true when the data was inflated.
bool DecompressFrame(FrameEntry& frame);

// The text of a text frame in UTF-8, every encoding read and every character kept (a lone UTF-16
// surrogate becomes U+FFFD); ISO-8859-1 bytes are taken as the tag code page's, as GetFrameText
// takes them. Undoes the frame's unsynchronisation and compression first, once, in place.
// Results as GetFrameText's, but never ftWideChar.
FrameTextResult FrameTextUtf8(FrameEntry& frame, std::string& text);

} // namespace brindlex
