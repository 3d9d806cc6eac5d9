// What a proposed file name needs of an ID3v2 tag, read without loading the whole tag: the
// texts of TPE1, TIT2, TALB and TRCK. Large frames such as pictures are stepped over unread.
#pragma once

#include "core/platform/byte_source.h"
#include "core/tags/unicode_name.h"

#include <cstdint>

namespace brindlex {

// The frames a name takes its texts from, and the largest of them read (a text that long is no
// name; the frame counts as one without text).
constexpr uint32_t kNameFrameLimit = 1u << 20;

// Reads the tag at the start of `source` (`size` bytes): its header, then frame header after frame
// header, the data only of the first TPE1, TIT2, TALB and TRCK, until all four are found or the
// frames end (padding, the tag's end, or bytes that are no frame). The texts are decoded as
// FrameTextUtf8 decodes them; a frame that cannot be read gives an empty text. A version-3 tag
// unsynchronised as a whole is loaded whole (its frames' places are known only once it is undone).
// Returns true when the file starts with a tag of version 3 or 4 that lies within the file and
// holds a text in TPE1, TIT2 or TALB; `texts` is then filled, otherwise left empty.
bool ReadId3v2NameTexts(const ByteSource& source, int64_t size, Id3v2NameTexts& texts);

// The same texts from a tag loaded whole (its load's outcome loRead); the same result.
class Tid3v2tag;
bool NameTextsOfLoadedTag(Tid3v2tag& tag, Id3v2NameTexts& texts);

} // namespace brindlex
