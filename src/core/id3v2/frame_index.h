// The frame list of one ID3v2 tag: entries addressed 1..Count, each owning its frame's data.
#pragma once

#include "core/platform/io_error.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brindlex {

// Raised by TFrameIndex for an entry index outside 1..Count or a flag byte index outside 1..2.
class ERangeError : public ECoreError {
public:
    ERangeError() : ECoreError("Array range out of bounds.") {}
};

// Flag bytes of a frame, always in version-4 layout (version-3 flags are converted when loading).
constexpr uint32_t kStatusByte = 1, kFormatByte = 2;

enum FrameStatusFlag : uint8_t {
    fsTagAlterPreservation = 0x40,
    fsFileAlterPreservation = 0x20,
    fsReadOnly = 0x10,
};

enum FrameFormatFlag : uint8_t {
    ffGrouping = 0x40,
    ffCompression = 0x08,
    ffEncryption = 0x04,
    ffUnsynchronisation = 0x02,
    ffDataLength = 0x01,
};

// Version-3 frame flags in the version-4 layout (status, format).
inline void ConvertV3Flags(uint8_t& status, uint8_t& format) {
    const uint8_t stored = format;
    status = static_cast<uint8_t>(status >> 1);
    format = 0;
    if (stored & 0x80) format |= ffCompression | ffDataLength;
    if (stored & 0x40) format |= ffEncryption;
    if (stored & 0x20) format |= ffGrouping;
}

// The bytes between a frame's header and its data, counted in its size, by its format flags in
// the version-4 layout: the group, the encryption method and the length (version 3: the
// decompressed size of a compressed frame; version 4: the data length indicator).
inline uint32_t FrameExtraBytes(uint8_t format, bool v3) {
    const bool lengthField = v3 ? (format & ffCompression) : (format & ffDataLength);
    return (format & ffGrouping ? 1 : 0) + (format & ffEncryption ? 1 : 0) + (lengthField ? 4 : 0);
}

// Four letters or digits once a-z are upper-cased: a frame identifier as the index takes it.
inline bool IsFrameId(const uint8_t* id) {
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = id[i] >= 'a' && id[i] <= 'z' ? static_cast<uint8_t>(id[i] - 32) : id[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

struct FrameEntry {
    std::string FrameId;                   // four letters or digits, upper case
    std::array<uint8_t, 2> FrameFlags{};   // status, format as they apply now: the compression and
                                           // unsynchronisation bits go once Data has been undone
    std::array<uint8_t, 2> StoredFlags{};  // status, format as read from the tag
    uint32_t DataLength = 0;               // v3: decompressed size; v4: data length indicator
    uint8_t EncryptionMethod = 0;
    uint8_t GroupId = 0;
    std::vector<uint8_t> Data;             // the frame behind its header and extra bytes
};

class TFrameIndex {
public:
    uint32_t Count() const { return static_cast<uint32_t>(Items.size()); }

    // Appends an entry and returns the new Count, or returns 0 and adds nothing unless the
    // identifier is exactly four characters that are letters or digits after upper-casing.
    uint32_t Add(std::string_view frameId);
    void Clear() { Items.clear(); }

    // Entry i, 1-based; ERangeError when i is 0 or above Count.
    FrameEntry& Entry(uint32_t i);
    const FrameEntry& Entry(uint32_t i) const;

    // Byte k (kStatusByte or kFormatByte) of the entry's flags; ERangeError for a bad i or k.
    uint8_t FrameFlag(uint32_t i, uint32_t k) const;
    void SetFrameFlag(uint32_t i, uint32_t k, uint8_t value);
    uint8_t StoredFlag(uint32_t i, uint32_t k) const;
    void SetStoredFlag(uint32_t i, uint32_t k, uint8_t value);

private:
    std::vector<FrameEntry> Items;
};

} // namespace brindlex
