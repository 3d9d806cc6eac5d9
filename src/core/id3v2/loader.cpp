// LoadFromFile, LoadFromBytes: the tag header, the extended header of either version, the frames.
#include "core/id3v2/id3v2.h"
#include "core/id3v2/tag_buffer.h"
#include "core/id3v2/tag_header.h"
#include "core/platform/byte_source.h"
#include "core/platform/file_io.h"
#include "core/platform/io_error.h"

#include <fcntl.h>

namespace brindlex {

namespace {

constexpr uint32_t kFrameHeaderSize = 10;
constexpr uint64_t kV3FrameEndLimit = 0x10000000;

// Reads one tag into a Tid3v2tag. Lives for one load: nothing of it outlives the load.
class TagLoader {
public:
    TagLoader(Tid3v2tag& tag, const ByteSource& source, int64_t fileSize, uint32_t start)
        : tag_(tag), source_(source), fileSize_(fileSize), start_(start) {}

    uint16_t ReadTag();

private:
    void ReadFrames(uint8_t headerFlags, uint16_t& result);
    bool ReadExtHeaderV3(TagBuffer& body, uint16_t& result);
    bool ReadExtHeaderV4(TagBuffer& body, uint16_t& result);
    void ReadFrameList(TagBuffer& body, uint16_t& result);
    // Clears the chunk and takes up to n bytes into it; true when all n came.
    bool Take(TagBuffer& body, size_t n) {
        chunk_.clear();
        return body.ReadTagBytes(n, chunk_) == n;
    }
    bool V3() const { return tag_.MajorVersion == 3; }

    Tid3v2tag& tag_;
    const ByteSource& source_;
    int64_t fileSize_;
    uint32_t start_;
    std::vector<uint8_t> chunk_;  // the bytes just taken: headers and extra bytes
};

uint16_t TagLoader::ReadTag() {
    tag_.Loaded = false;
    if (fileSize_ - start_ < static_cast<int64_t>(kTagHeaderSize)) return loNoTag;
    uint8_t header[kTagHeaderSize];
    const int64_t got = source_.ReadAt(header, sizeof header, start_);
    if (got < 0) RaiseIoError(static_cast<int>(-got));
    if (got != static_cast<int64_t>(sizeof header)) throw EReadError();
    if (!IsTagHeader(header)) return loNoTag;

    tag_.MajorVersion = header[3];
    tag_.Revision = header[4];
    tag_.TagStart = start_;
    if (header[3] != 3 && header[3] != 4) return loBadVersion;

    uint16_t result = header[4] != 0 ? lwRevision : 0;
    tag_.TagSize = SynchsafeValue(header + 6);
    ReadFrames(header[5], result);
    tag_.LoadResult = result;
    tag_.Loaded = true;
    return result;
}

void TagLoader::ReadFrames(uint8_t headerFlags, uint16_t& result) {
    const uint8_t known = V3() ? 0xE0 : 0xF0;
    tag_.Flags = headerFlags & known;
    if (headerFlags & ~known) result |= lwUnknownTagFlags;

    if (fileSize_ < static_cast<int64_t>(start_) + tag_.TagSize + kTagHeaderSize) {
        result |= loTagBeyondFile;
        return;
    }
    // Version 4 records whole-tag unsynchronisation but applies it frame by frame (GetFrameText).
    TagBuffer body(source_, static_cast<int64_t>(start_) + kTagHeaderSize, tag_.TagSize,
                   V3() && (headerFlags & tfUnsynchronisation));

    tag_.ExtHeaderSize = tag_.PaddingSize = tag_.Crc = 0;
    tag_.ExtFlags = tag_.Restrictions = 0;
    if (tag_.Flags & tfExtendedHeader) {
        const bool fits = V3() ? ReadExtHeaderV3(body, result) : ReadExtHeaderV4(body, result);
        if (!fits) {
            result |= loCorrupt;
            return;
        }
    }
    tag_.Frames.Clear();
    ReadFrameList(body, result);
}

bool TagLoader::ReadExtHeaderV3(TagBuffer& body, uint16_t& result) {
    if (body.Remaining() <= 10) return true;  // too short to hold one: read as frames
    if (!Take(body, 10)) return false;
    tag_.ExtHeaderSize = BigEndian32(chunk_.data());
    const bool crc = chunk_[4] & 0x80;
    if (crc) tag_.ExtFlags |= efCrc;
    if ((chunk_[4] & 0x7F) || chunk_[5]) result |= lwExtHeaderFlags;
    tag_.PaddingSize = BigEndian32(chunk_.data() + 6);
    if (crc && tag_.ExtHeaderSize == 10) {
        // A CRC cut by the end of the tag keeps the bytes that are there, the missing low ones
        // zero; with nothing left for frames the tag then simply ends.
        Take(body, 4);
        chunk_.resize(4, 0);
        tag_.Crc = BigEndian32(chunk_.data());
    }
    return true;
}

bool TagLoader::ReadExtHeaderV4(TagBuffer& body, uint16_t& result) {
    if (body.Remaining() <= 6) return true;
    const uint64_t remaining = body.Remaining();
    Take(body, 4);
    const uint32_t size = SynchsafeValue(chunk_.data());  // counts its own four bytes
    tag_.ExtHeaderSize = size;
    if (size < 6 || size > remaining) return false;
    if (!Take(body, size - 4)) return false;
    // chunk_[0]: number of flag bytes, chunk_[1]: the flags, then one item per flag set.
    const std::vector<uint8_t>& ext = chunk_;
    const uint8_t flagBytes = ext[0];
    if (flagBytes == 0) return false;
    if (flagBytes > 1) result |= lwExtHeaderFlags;
    const uint8_t flags = ext[1];
    tag_.ExtFlags = flags & (efUpdate | efCrc | efRestrictions);
    if (flags & 0x8F) result |= lwExtHeaderFlags;

    size_t pos = 1 + size_t{flagBytes};
    for (uint8_t bit : {uint8_t{0x80}, uint8_t{efUpdate}, uint8_t{efCrc}, uint8_t{efRestrictions}}) {
        if (!(flags & bit)) continue;
        if (pos >= ext.size()) return false;  // items may not run past the extended header
        const size_t length = ext[pos++];
        if (pos + length > ext.size()) return false;
        if (bit == efCrc) {
            if (length < 5) return false;
            uint64_t crc = 0;
            for (size_t i = 0; i < 5; ++i) crc = (crc << 7) | (ext[pos + i] & 0x7F);
            tag_.Crc = static_cast<uint32_t>(crc);
        } else if (bit == efRestrictions && length > 0) {
            tag_.Restrictions = ext[pos];
        }
        pos += length;
    }
    return true;
}

void TagLoader::ReadFrameList(TagBuffer& body, uint16_t& result) {
    while (body.Remaining() > 0) {
        const uint64_t before = body.Remaining();
        Take(body, kFrameHeaderSize);
        if (IsPaddingStart(chunk_.data(), chunk_.size())) {
            // Everything from here to the end of the tag is padding. When this chunk took the
            // tag's last bytes, they are the padding found, whatever the extended header said.
            if (body.Remaining() == 0) {
                tag_.PaddingSize = static_cast<uint32_t>(chunk_.size());
            } else if (V3() && tag_.PaddingSize != 0) {
                if (tag_.PaddingSize != before) result |= lwPaddingMismatch;
            } else {
                tag_.PaddingSize = static_cast<uint32_t>(before);
            }
            return;
        }
        if (body.Remaining() == 0) {  // the tag ended inside a frame header
            if (tag_.PaddingSize == 0) result |= loCorrupt;
            return;
        }
        const uint32_t index = tag_.Frames.Add(std::string_view(reinterpret_cast<const char*>(chunk_.data()), 4));
        if (index == 0) {
            result |= loBadFrameId;
            return;
        }
        uint32_t size = V3() ? BigEndian32(chunk_.data() + 4) : SynchsafeValue(chunk_.data() + 4);
        const uint64_t remaining = body.Remaining();
        const uint64_t frameEnd = kTagHeaderSize + (tag_.TagSize - remaining) + size;
        if (size > remaining || (V3() && frameEnd > kV3FrameEndLimit)) {
            result |= loCorrupt;
            return;
        }
        uint8_t status = chunk_[8], format = chunk_[9];
        if (V3()) ConvertV3Flags(status, format);
        tag_.Frames.SetFrameFlag(index, kStatusByte, status);
        tag_.Frames.SetFrameFlag(index, kFormatByte, format);
        tag_.Frames.SetStoredFlag(index, kStatusByte, status);
        tag_.Frames.SetStoredFlag(index, kFormatByte, format);

        // Extra bytes behind the frame header, counted in its size.
        FrameEntry& frame = tag_.Frames.Entry(index);
        const bool grouped = format & ffGrouping, encrypted = format & ffEncryption;
        const bool lengthField = V3() ? (format & ffCompression) : (format & ffDataLength);
        const uint32_t extra = FrameExtraBytes(format, V3());
        if (size < extra || !Take(body, extra)) {
            result |= loCorrupt;
            return;
        }
        const uint8_t* p = chunk_.data();
        if (V3()) {  // order: decompressed size, encryption method, group
            if (lengthField) {
                frame.DataLength = BigEndian32(p);
                p += 4;
            }
            if (encrypted) frame.EncryptionMethod = *p++;
            if (grouped) frame.GroupId = *p++;
        } else {  // order: group, encryption method, data length indicator
            if (grouped) frame.GroupId = *p++;
            if (encrypted) frame.EncryptionMethod = *p++;
            if (lengthField) frame.DataLength = SynchsafeValue(p);
        }
        size -= extra;
        body.ReadTagBytes(size, frame.Data);
    }
}

// The size check and the tag, with read failures turned into their result words. FileName is
// set by the caller before.
uint16_t LoadFromSource(Tid3v2tag& tag, const ByteSource& source, int64_t size, uint32_t start) {
    try {
        return TagLoader(tag, source, size, start).ReadTag();
    } catch (const EReadError&) {
        return loReadError;
    } catch (const EInOutError& e) {
        tag.LastErrno = e.Errno;
        return loIoError;
    }
}

} // namespace

uint16_t Tid3v2tag::LoadFromFile(const std::string& fileName, int64_t startOffset) {
    LastErrno = 0;
    FileHandle file;
    if ((LastErrno = OpenRegularFile(file, fileName, O_RDONLY))) return loCannotOpen;
    const FileSource source(file);
    return LoadFromFile(source, source.Size(), fileName, startOffset);
}

uint16_t Tid3v2tag::LoadFromFile(const ByteSource& file, int64_t size, const std::string& fileName,
                                 int64_t startOffset) {
    const uint32_t start = static_cast<uint32_t>(startOffset);
    LastErrno = 0;
    if (size < 0) {
        LastErrno = static_cast<int>(-size);
        return loIoError;
    }
    if (size <= static_cast<int64_t>(start)) return loOffsetBeyondFile;
    FileName = fileName;
    return LoadFromSource(*this, file, size, start);
}

uint16_t Tid3v2tag::LoadFromBytes(const uint8_t* data, size_t size, int64_t startOffset) {
    const uint32_t start = static_cast<uint32_t>(startOffset);
    LastErrno = 0;
    if (static_cast<int64_t>(size) <= static_cast<int64_t>(start)) return loOffsetBeyondFile;
    FileName.clear();
    return LoadFromSource(*this, MemorySource(data, size), static_cast<int64_t>(size), start);
}

} // namespace brindlex
