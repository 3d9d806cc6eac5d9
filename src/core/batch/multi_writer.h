// The multi-file writer: the trailer image of one file from the checked fields and its own tag.
#pragma once

#include "core/tags/id3v1.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brindlex {

class JournalEntry;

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
Id3v1WriteResult WriteMultiTag(const std::string& path, const MultiTagFields& fields);

// Save Tags over many files in order, each built under its lock from its own tag, the old
// trailers journaled first (journal may be null). Stops at the first file that cannot be written,
// raising EInOutError with its path in *failedPath; the files before it keep their new trailers.
// `progress` is told each file's index as it is reached; once `stop` is set no further file is.
// The files passed over for being too short to take a tag go into *passedOver, with the outcome
// of each (kErrEmptyFile, kErrTooShortForTag), also when a later file ends the command.
void WriteMultiTags(const std::vector<std::string>& paths, const MultiTagFields& fields, JournalEntry* journal,
                    std::string* failedPath = nullptr, const std::function<void(size_t)>& progress = {},
                    std::vector<std::pair<std::string, int>>* passedOver = nullptr,
                    const std::atomic<bool>* stop = nullptr);

} // namespace brindlex
