// The trailer the single-file editor saves: its fields as they stand, cut to the trailer's widths.
#pragma once

#include "core/tags/id3v1.h"

#include <string>

namespace brindlex {

// Texts are 8-bit code-page text of any length.
struct EditorFields {
    std::string Title, Artist, Album, Comment, Year;
    std::string TrackText;              // read as a decimal integer, low 8 bits; 0 if not a number
    uint8_t Genre = id3v1::kNoGenre;    // genre number; 255 for none
};

// "TAG", title, artist and album cut to 30, comment to 29 and year to 4 characters, each followed
// by zero bytes to the end of its field; the track as TrackFromText reads it; the genre.
Id3v1Block BuildEditorTrailer(const EditorFields& fields);

} // namespace brindlex
