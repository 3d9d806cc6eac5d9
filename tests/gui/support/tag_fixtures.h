// Tag fixtures for the main window's editor and ID3v2 tests: ID3v2 tags written by an independent
// tagger (mutagen) and the trailer bytes of a file.
#pragma once

#include "support/test_files.h"

#include <string>
#include <utility>
#include <vector>

// identifier, text (UTF-8). The identifier may name the text encoding too: "TIT2@3" is UTF-8, "TIT2@1"
// UTF-16; without it ISO-8859-1.
using FrameTexts = std::vector<std::pair<std::string, std::string>>;

// Puts an ID3v2.3 tag with these text frames ("COMM" too) in front of the file's bytes (mutagen).
// The file must have no ID3v1 trailer, which mutagen would rewrite. Fails the calling test when
// mutagen is missing.
void AddId3v2Tag(const std::string& path, const FrameTexts& frames);

// Real audio (as WriteMp3) behind an ID3v2 tag with these frames, then `trailer` when it is not empty.
void WriteMp3WithId3v2(const std::string& path, const FrameTexts& frames, const Bytes& trailer = {});

// The file's last 128 bytes (fewer for a shorter file).
Bytes TrailerBytes(const std::string& path);

// True when the file starts with an ID3v2 tag header.
bool StartsWithId3v2(const std::string& path);
