// The ID3v2 commands for one file: the texts "Copy from ID3v2" puts into the editor, the ID3v1
// trailer made from them, and "Remove ID3v2 tags" for one file.
#pragma once

#include "core/id3v2/id3v2.h"
#include "core/tags/id3v1.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brindlex {

// A frame whose text did not come over whole: cut at a character the code page lacks
// (ftWideChar, with that character), or not read at all (ftUnknownEncoding, ftInvalidText,
// ftEncrypted).
struct TextLoss {
    std::string FrameId;
    FrameTextResult Result = ftOk;
    char32_t CutAt = 0;
};

// The texts of TIT2, TPE1, TALB, COMM, TYER and TRCK as GetFrameText gives them (the comment as
// GetCommentText does): empty for a missing frame or one that cannot be read. Where TYER is
// missing (version 4), the year is the first four digits of TDRC. Losses lists, in that order, the
// frames whose text did not come over whole.
struct Id3v2Texts {
    std::string Title, Artist, Album, Comment, Year, Track;
    std::vector<TextLoss> Losses;
};

// One loss for the user: "TIT2 cut at 'ś'", "TPE1 not read: invalid text".
std::string TextLossText(const TextLoss& loss);

// Reads the six texts from a tag whose load returned 0.
Id3v2Texts ReadId3v2Texts(Tid3v2tag& tag);

// The trailer a file without one gets: "TAG", title, artist and album cut to 30, year to 4 and
// comment to 29 characters, zero-filled; the track as TrackFromText reads it; genre 255 (none).
Id3v1Block TrailerFromId3v2Texts(const Id3v2Texts& texts);

struct Id3v2StripResult {
    uint16_t LoadResult = 0;     // LoadFromFile's word; anything but 0: the file was passed over
    bool TrailerAdded = false;   // the file had no ID3v1 trailer and got one from the ID3v2 texts (with the removal)
    RemoveResult Removal = rrDone; // RemoveTag's result; set only when LoadResult is 0
    int Errno = 0;               // the tag's LastErrno after the load, or after the removal
    bool PartlyDone = false;     // the removal failed while moving data in place
    std::vector<TextLoss> Losses; // texts that did not come whole into the added trailer
    bool Removed() const { return LoadResult == 0 && Removal == rrDone; }
    // The system stopped the load (the file cannot be opened or read), or the removal failed.
    bool Failed() const;
};

// "Remove ID3v2 tags" for one file, with a tag object of its own: loads the file's tag from offset
// 0 (a file whose load does not return 0 is left alone) and removes the ID3v2 tag; a file of 128
// bytes or more without an ID3v1 trailer gets one made from the ID3v2 texts in the same step: the
// new file holds the audio and the trailer and replaces the original in one rename, so a failure
// leaves the original untouched (but for the in-place fallback, see RemoveTag).
// A recorder (the command's journal entry) is told the removal before it happens; `progress`,
// when set, follows the copy.
Id3v2StripResult StripId3v2(const std::string& path, RemovalRecorder* recorder = nullptr,
                            const CopyProgress& progress = {});

// The user's text for a result that Failed(): the system's text ("Disk full", "File access denied",
// "Not a regular file", ...) and what became of the file ("the file is unchanged", ...). Empty for a
// result that did not fail.
std::string StripResultText(const Id3v2StripResult& result);

} // namespace brindlex
