#include "core/tags/id3v1.h"

#include "core/platform/file_io.h"
#include "core/platform/io_error.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brindlex {

namespace {

std::string Field(const Id3v1Block& b, int offset, int width) {
    const auto* start = reinterpret_cast<const char*>(b.data()) + offset;
    const auto* zero = static_cast<const char*>(std::memchr(start, 0, static_cast<size_t>(width)));
    std::string s(start, zero ? static_cast<size_t>(zero - start) : static_cast<size_t>(width));
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.pop_back();
    return s;
}

} // namespace

Id3v1Tag DecodeId3v1Block(const Id3v1Block& block) {
    using namespace id3v1;
    Id3v1Tag t;
    t.Header.assign(reinterpret_cast<const char*>(block.data()), 3);
    t.Title = Field(block, kTitle, kTextWidth);
    t.Artist = Field(block, kArtist, kTextWidth);
    t.Album = Field(block, kAlbum, kTextWidth);
    t.Year = Field(block, kYear, kYearWidth);
    t.Comment = Field(block, kComment, kCommentWidth);
    // Writers that pad the comment with spaces to its full 30 characters leave a space (32) in
    // the track byte; it means "no track", not track 32.
    t.Track = block[kTrack] == 32 ? 0 : block[kTrack];
    t.Genre = block[kGenre];
    return t;
}

Id3v1Tag ReadId3v1Tag(const std::string& path) {
    FileHandle f;
    int64_t size = 0;
    if (OpenRegularFile(f, path, O_RDONLY) != 0 || f.Size(size) != 0) return DecodeId3v1Block(Id3v1Block{});
    return ReadId3v1Tag(FileSource(f), size);
}

Id3v1Tag ReadId3v1Tag(const ByteSource& file, int64_t size) {
    Id3v1Block block{};
    // A file shorter than the trailer is read from its first byte.
    if (size >= 0) file.ReadAt(block.data(), block.size(), size < id3v1::kSize ? 0 : size - id3v1::kSize);
    return DecodeId3v1Block(block);
}

Id3v1WriteResult UpdateId3v1Block(const std::string& path, const std::function<Id3v1Block(const Id3v1Tag&)>& build) {
    FileHandle f;
    // Locked, so a removal running meanwhile either finishes before this write or starts after it.
    if (const int err = OpenLockedRegularFile(f, path, O_RDWR)) RaiseIoError(err);
    int64_t size = 0;
    if (const int err = f.Size(size)) RaiseIoError(err);
    if (size == 0) return Id3v1WriteResult::EmptyFile;
    if (size < id3v1::kSize) return Id3v1WriteResult::TooShort;
    Id3v1Block old{};
    if (const int err = f.ReadAll(old.data(), old.size(), size - id3v1::kSize)) RaiseIoError(err);
    const Id3v1Tag present = DecodeId3v1Block(old);
    const bool tagged = present.IsTagged();
    const Id3v1Block block = build(present);
    if (const int err = f.WriteAt(block.data(), block.size(), tagged ? size - id3v1::kSize : size)) {
        // An append that failed part way is cut back, so the file keeps its old length.
        if (!tagged) f.Truncate(size);
        RaiseIoError(err);
    }
    if (const int err = f.Close()) RaiseIoError(err);
    return Id3v1WriteResult::Written;
}

Id3v1WriteResult WriteId3v1Block(const std::string& path, const Id3v1Block& block) {
    return UpdateId3v1Block(path, [&](const Id3v1Tag&) { return block; });
}

void PutField(Id3v1Block& block, int offset, int width, const std::string& text, uint8_t fill) {
    const size_t n = std::min(text.size(), static_cast<size_t>(width));
    std::memcpy(block.data() + offset, text.data(), n);
    std::memset(block.data() + offset + n, fill, static_cast<size_t>(width) - n);
}

} // namespace brindlex
