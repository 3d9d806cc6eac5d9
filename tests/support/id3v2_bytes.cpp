/*
 * Builds ID3v2 byte sequences by concatenation. The tag and frame builders place a Synchsafe or
 * Be32 size in front of a payload joined from parts.
 */
#include "support/id3v2_bytes.h"

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Synchsafe(uint32_t v) {
    // Keeps 7 bits per byte, most significant first: 300 gives 00 00 02 2C. Values above 2^28 - 1
    // lose their top bits.
    return {uint8_t(v >> 21 & 0x7F), uint8_t(v >> 14 & 0x7F), uint8_t(v >> 7 & 0x7F), uint8_t(v & 0x7F)};
}

Bytes Be32(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

Bytes Id3v2TagBytes(uint8_t version, const Bytes& body, uint8_t flags, uint8_t revision) {
    // The size counts the body only, not the ten header bytes.
    return Joined({Bytes{'I', 'D', '3', version, revision, flags}, Synchsafe(uint32_t(body.size())), body});
}

Bytes Id3v2FrameBytes(uint8_t version, const std::string& id, const Bytes& data, uint8_t status, uint8_t format) {
    const uint32_t n = uint32_t(data.size());
    // Version 3 gets a big-endian size; any other version gets a synchsafe one.
    return Joined({ToBytes(id), version == 3 ? Be32(n) : Synchsafe(n), Bytes{status, format}, data});
}

Bytes Utf16Text(const std::u16string& s) {
    // The encoding byte 1, then the FF FE mark; each unit is written low byte first, with no
    // terminator.
    Bytes b{1, 0xFF, 0xFE};
    for (const char16_t c : s) b.insert(b.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8)});
    return b;
}

Bytes Utf8Text(const std::string& s) {
    return Joined({Bytes{3}, ToBytes(s)});
}

Bytes Unsynchronised(const Bytes& body) {
    Bytes escaped;
    for (size_t i = 0; i < body.size(); ++i) {
        escaped.push_back(body[i]);
        // FF E0 becomes FF 00 E0, and a final FF gets a 00 after it; FF 41 stays as is.
        if (body[i] == 0xFF && (i + 1 == body.size() || body[i + 1] == 0 || body[i + 1] >= 0xE0)) escaped.push_back(0);
    }
    return escaped;
}
