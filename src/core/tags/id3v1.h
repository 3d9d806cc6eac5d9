// The 128-byte ID3v1 trailer: reading it into a record and writing a block in its place.
#pragma once

#include "core/platform/byte_source.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace brindlex {

// Offsets and widths of the trailer's fields.
namespace id3v1 {
constexpr int kSize = 128;
constexpr int kTitle = 3, kArtist = 33, kAlbum = 63, kYear = 93, kComment = 97, kTrack = 126, kGenre = 127;
constexpr int kTextWidth = 30, kYearWidth = 4, kCommentWidth = 29;
constexpr uint8_t kNoGenre = 255;
} // namespace id3v1

using Id3v1Block = std::array<uint8_t, id3v1::kSize>;

// One decoded trailer. Texts are 8-bit in the code page.
struct Id3v1Tag {
    std::string Header;  // the first three bytes; "TAG" when the file is tagged
    std::string Title;   // <= 30
    std::string Artist;  // <= 30
    std::string Album;   // <= 30
    std::string Year;    // <= 4
    std::string Comment; // <= 29
    uint8_t Track = 0;   // 0: none
    uint8_t Genre = id3v1::kNoGenre;

    bool IsTagged() const { return Header == "TAG"; }
    bool operator==(const Id3v1Tag&) const = default;
};

// Decodes a trailer block (a track byte of 32 reads as 0; texts end at the first zero byte and
// lose trailing characters 0..32).
Id3v1Tag DecodeId3v1Block(const Id3v1Block& block);

// Reads the last 128 bytes of a regular file. Never fails: a file that cannot be opened or read, and
// anything but a regular file, give a record whose Header is not "TAG". A file shorter than 128
// bytes is read from its first byte.
Id3v1Tag ReadId3v1Tag(const std::string& path);

// The same from the bytes of a regular file already open for reading (FileSource,
// HeadCachedSource), whose size the caller has (fstat).
Id3v1Tag ReadId3v1Tag(const ByteSource& file, int64_t size);

// Replaces the file's trailer with the block, or appends it when the last 128 bytes do not start
// with "TAG". An empty file and a file of 1..127 bytes are left alone, which the result tells (the
// front ends show "???" for an empty one).
// Errors of the file system raise EInOutError ("Not a regular file" for a directory, FIFO or
// device, which is never written); nothing is written when open, read or seek fail.
enum class Id3v1WriteResult { Written, EmptyFile, TooShort };
Id3v1WriteResult WriteId3v1Block(const std::string& path, const Id3v1Block& block);

// WriteId3v1Block with the block built from the file's trailer as it stands once the file is
// locked: a change another command made after the caller looked is built upon, not overwritten.
Id3v1WriteResult UpdateId3v1Block(const std::string& path, const std::function<Id3v1Block(const Id3v1Tag&)>& build);

// Copies text into block[offset..offset+width), cut to width; the rest of the field is `fill`.
void PutField(Id3v1Block& block, int offset, int width, const std::string& text, uint8_t fill = 0);

} // namespace brindlex
