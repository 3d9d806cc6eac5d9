// The 10-byte header that starts every ID3v2 tag, as both the loader and the removal read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brindlex {

constexpr uint32_t kTagHeaderSize = 10;

// Four bytes of 7 bits each, most significant first. The high bits are added in as found, so
// frame sizes of version 4 read as they always have when a writer set them.
inline uint32_t SynchsafeValue(const uint8_t* b) {
    return (uint32_t{b[0]} << 21) + (uint32_t{b[1]} << 14) + (uint32_t{b[2]} << 7) + b[3];
}

inline uint32_t BigEndian32(const uint8_t* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// "ID3", version and revision below 0xFF, and a synchsafe size.
inline bool IsTagHeader(const uint8_t* h) {
    return std::memcmp(h, "ID3", 3) == 0 && h[3] < 0xFF && h[4] < 0xFF && h[6] < 0x80 && h[7] < 0x80 &&
           h[8] < 0x80 && h[9] < 0x80;
}

// The frame header place of a padding: all zero bytes, or "MP3e" (n bytes, those left in the tag).
inline bool IsPaddingStart(const uint8_t* h, size_t n) {
    if (n >= 4 && std::memcmp(h, "MP3e", 4) == 0) return true;
    for (size_t i = 0; i < n; ++i)
        if (h[i] != 0) return false;
    return true;
}

} // namespace brindlex
