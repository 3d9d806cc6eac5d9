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
