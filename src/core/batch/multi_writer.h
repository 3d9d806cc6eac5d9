// The multi-file writer: the trailer image of one file from the checked fields and its own tag.
#pragma once

#include "core/tags/id3v1.h"

#include <optional>
#include <string>

namespace brindlex {

// A field that is set (std::nullopt: its box is unchecked) replaces the file's value.
struct MultiTagFields {
    std::optional<std::string> Title, Artist, Album, Comment, Year;
    std::optional<uint8_t> Genre;         // genre number; 255 for none
    std::optional<std::string> TrackText; // read as a decimal integer, low 8 bits; 0 if not a number
};

// The track byte for a typed text: '300' -> 44, '-1' -> 255, '' or '5a' -> 0.
uint8_t TrackFromText(const std::string& text);

// The trailer image for a file whose present tag is `fileTag` (unused when not "TAG").
Id3v1Block BuildMultiTrailer(const Id3v1Tag& fileTag, const MultiTagFields& fields);

// Reads the file's tag, builds the image and writes it, all under the file's lock (raises
// EInOutError on a write error).
void WriteMultiTag(const std::string& path, const MultiTagFields& fields);

} // namespace brindlex
