// The ID3v2 commands for one file: the texts "Copy from ID3v2" puts into the editor, the ID3v1
// trailer made from them, and "Remove ID3v2 tags" for one file.
#pragma once

#include "core/id3v2/id3v2.h"
#include "core/tags/id3v1.h"

#include <cstdint>
#include <string>

// The texts of TIT2, TPE1, TALB, COMM, TYER and TRCK, whole, as GetFrameText gives them: empty for
// a missing frame or one that cannot be read. COMM is no text frame, so Comment is always empty
// (the editor's comment is emptied by "Copy from ID3v2").
struct Id3v2Texts {
    std::string Title, Artist, Album, Comment, Year, Track;
};

// Reads the six texts from a tag whose load returned 0.
Id3v2Texts ReadId3v2Texts(Tid3v2tag& tag);

// The trailer a file without one gets: "TAG", title, artist and album cut to 30, year to 4 and
// comment to 29 characters, zero-filled; the track as TrackFromText reads it; genre 255 (none).
Id3v1Block TrailerFromId3v2Texts(const Id3v2Texts& texts);

struct Id3v2StripResult {
    uint16_t LoadResult = 0;     // LoadFromFile's word; anything but 0: the file was passed over
    bool TrailerAdded = false;   // the file had no ID3v1 trailer and got one from the ID3v2 texts
    uint8_t RemoveResult = 0;    // RemoveTag's RemoveResult; set only when LoadResult is 0
    bool Removed() const { return LoadResult == 0 && RemoveResult == rrDone; }
};

// "Remove ID3v2 tags" for one file: loads its tag from offset 0 into `tag` (a file whose load does
// not return 0 is left alone), appends a trailer made from the ID3v2 texts when the file has no
// ID3v1 trailer, then removes the ID3v2 tag. A trailer that cannot be written raises EInOutError
// before the ID3v2 tag is touched; a removal that fails after the trailer was added keeps both tags.
Id3v2StripResult StripId3v2(const std::string& path, Tid3v2tag& tag);
