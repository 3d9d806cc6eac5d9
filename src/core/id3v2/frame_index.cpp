/*
 * Implements the frame index: identifiers are checked and upper-cased on Add, entries are reached
 * by 1-based number through Entry, and the flag accessors go through Entry and FlagByte, so a bad
 * entry number or flag byte number raises ERangeError.
 */
#include "core/id3v2/frame_index.h"

namespace brindlex {

namespace {

uint32_t FlagByte(uint32_t k) {
    if (k < kStatusByte || k > kFormatByte) throw ERangeError();
    // kStatusByte (1) maps to array slot 0 and kFormatByte (2) to slot 1.
    return k - 1;
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

uint32_t TFrameIndex::Add(std::string_view frameId) {
    if (frameId.size() != 4) return 0;
    char id[4];
    for (size_t i = 0; i < 4; ++i) {
        // Upper-casing comes before the check, so "tit2" is stored as "TIT2"; any other character
        // rejects the whole identifier.
        const char c = id[i] = UpperAscii(frameId[i]);
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return 0;
    }
    // A tag holds a handful of frames as a rule: room for them at once.
    if (Items.capacity() == 0) Items.reserve(8);
    Items.emplace_back().FrameId.assign(id, 4);
    // The new count is also the 1-based number of the entry just added.
    return Count();
}

FrameEntry& TFrameIndex::Entry(uint32_t i) {
    if (i == 0 || i > Items.size()) throw ERangeError();
    return Items[i - 1];
}

const FrameEntry& TFrameIndex::Entry(uint32_t i) const {
    if (i == 0 || i > Items.size()) throw ERangeError();
    return Items[i - 1];
}

uint8_t TFrameIndex::FrameFlag(uint32_t i, uint32_t k) const { return Entry(i).FrameFlags[FlagByte(k)]; }

void TFrameIndex::SetFrameFlag(uint32_t i, uint32_t k, uint8_t value) { Entry(i).FrameFlags[FlagByte(k)] = value; }

uint8_t TFrameIndex::StoredFlag(uint32_t i, uint32_t k) const { return Entry(i).StoredFlags[FlagByte(k)]; }

void TFrameIndex::SetStoredFlag(uint32_t i, uint32_t k, uint8_t value) { Entry(i).StoredFlags[FlagByte(k)] = value; }

} // namespace brindlex
