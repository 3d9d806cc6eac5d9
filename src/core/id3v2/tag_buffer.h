// The body of a tag as the loader takes it: read from its source in large pieces into one 64 KiB
// cyclic buffer, with the whole-body unsynchronisation of version-3 tags undone on the way in.
#pragma once

#include "core/platform/byte_source.h"
#include "core/platform/io_error.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace brindlex {

// The file ended before the bytes its size promised (it was changed while being read).
class EReadError : public ECoreError {
public:
    EReadError() : ECoreError("Stream read error", ioReadBeyondEnd) {}
};

class TagBuffer {
public:
    static constexpr uint32_t kSize = 65536;

    // Reads the first fill of the body [bodyStart, bodyStart + bodySize) of `source`, which must
    // outlive the buffer. With `resynchronise`, a 0x00 that follows 0xFF and is followed
    // by 0x00 or a byte of 0xE0 or more is dropped (never the body's last byte), exactly as if the
    // whole body were processed at once. Read errors raise EInOutError, a short file EReadError.
    TagBuffer(const ByteSource& source, int64_t bodyStart, uint32_t bodySize, bool resynchronise);

    // Takes up to `count` bytes, cut to what remains, appends them to `dest` and returns their number.
    size_t ReadTagBytes(size_t count, std::vector<uint8_t>& dest);

    // Bytes not yet taken: those still in the source plus those waiting in the buffer. While
    // resynchronising, the ones in the source are counted as stored, so this is an upper bound.
    uint64_t Remaining() const { return static_cast<uint64_t>(fileEnd_ - fileNext_) + fill_ + (held_ ? 1 : 0); }

private:
    static constexpr uint32_t kMask = kSize - 1;

    void Refill();
    void ReadSource(uint8_t* dest, uint32_t count);
    // Undoes unsynchronisation in place over `count` new bytes stored from `first` on.
    void ResyncBuffer(uint32_t first, uint32_t count);

    const ByteSource& source_;
    int64_t fileNext_;  // next body byte to read from the source
    int64_t fileEnd_;
    bool resync_;
    // A body to take as it stands that the source holds in memory is taken from there: no ring
    // buffer, no copy into it. view_ then points at the next byte to take.
    const uint8_t* view_ = nullptr;
    std::unique_ptr<uint8_t[]> buf_;
    uint32_t read_ = 0;  // position of the next byte to take
    uint32_t fill_ = 0;  // bytes ready to take, from read_ on
    // A 0x00 behind 0xFF whose fate depends on the byte that follows: it sits at read_ + fill_
    // and is not counted in fill_ until that byte has arrived.
    bool held_ = false;
    bool lastWasFF_ = false;  // the last stored byte examined was 0xFF
};

} // namespace brindlex
