// What the window shows for a selected file, and `brindlex-cli info` prints: the three reads of a
// file (ID3v1 trailer, ID3v2 tag, MPEG scan) and the information line.
#pragma once

#include "core/id3v2/id3v2.h"
#include "core/mpeg/MPEGUtils.h"
#include "core/tags/id3v1.h"

#include <string>

struct FileDetails {
    Id3v1Tag Id3v1;
    uint16_t Id3v2Result = loCannotOpen; // LoadFromFile(path, 0); 0: the file has a readable ID3v2 tag
    int32_t MpegResult = -1;             // ScanMpegFile from TagSize when the load returned 0, else from 0
    MpegFileInfo Mpeg;
    std::string InfoLine;                // "MPEG 1.0, Layer III, ..." or "Nieznany format pliku."

    bool HasId3v2() const { return Id3v2Result == loRead; }
};

// Reads the file's details; the ID3v2 tag is loaded into `tag`, which then holds it for the
// commands that follow (frame texts, removal).
FileDetails ReadFileDetails(const std::string& path, Tid3v2tag& tag);
