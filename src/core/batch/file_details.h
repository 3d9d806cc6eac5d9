// What the window shows for a selected file, and `brindlex-cli info` prints: the three reads of a
// file (ID3v1 trailer, ID3v2 tag, MPEG scan) and the information line.
#pragma once

#include "core/id3v2/id3v2.h"
#include "core/mpeg/MPEGUtils.h"
#include "core/mpeg/stream_length.h"
#include "core/tags/id3v1.h"

#include <atomic>
#include <memory>
#include <string>

namespace brindlex {

struct FileDetails {
    Id3v1Tag Id3v1;
    uint16_t Id3v2Result = loCannotOpen; // LoadFromFile(path, 0); 0: the file has a readable ID3v2 tag
    int32_t MpegResult = -1;             // ScanMpegFile from TagSize when the load returned 0, else from 0
    MpegFileInfo Mpeg;                   // with the stream's length measured (Mpeg.DurationMs -1: not yet)
    std::string InfoLine;                // "MPEG 1.0, Layer III, ..." or "Nieznany format pliku."
    // This file's tag as the load left it, for the commands that follow (frame texts, removal).
    std::unique_ptr<Tid3v2tag> Id3v2 = std::make_unique<Tid3v2tag>();

    bool HasId3v2() const { return Id3v2Result == loRead; }
    // A tag header was found and its version bytes were read: a tag was read, or one whose version
    // or body is wrong. Only then do MajorVersion and Revision come from the file.
    bool Id3v2HeaderRead() const {
        const uint16_t outcome = Id3v2Result & kLoadOutcomeMask;
        return outcome == loRead || outcome >= loBadVersion;
    }
    // Why the ID3v2 tag could not be read, where the system stopped it (LoadFailureText); else empty.
    std::string Id3v2FailureText() const { return LoadFailureText(Id3v2Result, Id3v2->LastErrno); }
};

// Reads the file's details, its ID3v2 tag into a tag object of their own. `counting` and `cancel`
// go to MeasureStreamLength: with FrameCounting::InMemory a stream whose frames would have to be
// counted through the file is left unmeasured.
FileDetails ReadFileDetails(const std::string& path, FrameCounting counting = FrameCounting::All,
                            const std::atomic<bool>* cancel = nullptr);

} // namespace brindlex
