// The trailer the single-file editor saves: its fields as they stand, cut to the trailer's widths.
#pragma once

#include "core/tags/id3v1.h"

#include <string>

namespace brindlex {

class JournalEntry;

// Texts are 8-bit code-page text of any length.
struct EditorFields {
    std::string Title, Artist, Album, Comment, Year;
    std::string TrackText;              // read as a decimal integer, low 8 bits; 0 if not a number
    uint8_t Genre = id3v1::kNoGenre;    // genre number; 255 for none
};

// "TAG", title, artist and album cut to 30, comment to 29 and year to 4 characters, each followed
// by zero bytes to the end of its field; the track as TrackFromText reads it; the genre.
Id3v1Block BuildEditorTrailer(const EditorFields& fields);

// Writes the block as the file's trailer under the file's lock, the old trailer journaled first
// (journal may be null). Raises EInOutError with the system's text.
// Returns 0, or the outcome of a file passed over (kErrEmptyFile, kErrTooShortForTag).
int SaveTrailer(const std::string& path, const Id3v1Block& block, JournalEntry* journal);

} // namespace brindlex
