// Where the multi-file writer stores a value other than as it was typed, so that a caller can
// tell the user before (or instead of) writing.
#pragma once

#include "core/batch/multi_writer.h"

#include <string>
#include <vector>

namespace brindlex {

enum class TypedChange {
    Cut,           // the text is longer than its field
    NotInCodePage, // a character the tag code page lacks, stored as '?'
    TrackMapped,   // not a number 0..255: stored as its low 8 bits, or 0
};

struct TypedFieldChange {
    std::string Field;  // "title", "artist", "album", "comment", "year" or "track"
    TypedChange Change;
    std::string Stored; // Cut: the text kept (UTF-8); TrackMapped: the number stored
    int Width = 0;      // Cut: the field's width in characters
};

// The changes to the checked fields of `typed`, whose texts and TrackText are as the user typed
// them, in UTF-8 (before FromUtf8), in field order. An empty track means none and is no change;
// a cut counts only when something other than spaces falls beyond the field.
std::vector<TypedFieldChange> TypedFieldChanges(const MultiTagFields& typed);

} // namespace brindlex
