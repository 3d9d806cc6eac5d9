#include "core/id3v2/tag_buffer.h"

#include "core/platform/io_error.h"

#include <algorithm>
#include <cstring>

namespace brindlex {

TagBuffer::TagBuffer(const ByteSource& source, int64_t bodyStart, uint32_t bodySize, bool resynchronise)
    : source_(source), fileNext_(bodyStart), fileEnd_(bodyStart + bodySize), resync_(resynchronise) {
    if (!resync_ && (view_ = source.View(bodyStart, bodySize))) return;
    buf_.reset(new uint8_t[kSize]);
    Refill();
}

void TagBuffer::ReadSource(uint8_t* dest, uint32_t count) {
    const int64_t got = source_.ReadAt(dest, count, fileNext_);
    if (got < 0) RaiseIoError(static_cast<int>(-got));
    if (got != count) throw EReadError();
    fileNext_ += count;
}

void TagBuffer::Refill() {
    const uint32_t space = kSize - fill_ - (held_ ? 1 : 0);
    uint32_t want = static_cast<uint32_t>(std::min<int64_t>(space, fileEnd_ - fileNext_));
    uint32_t write = (read_ + fill_ + (held_ ? 1 : 0)) & kMask;
    while (want > 0) {
        const uint32_t piece = std::min(want, kSize - write);  // up to the end of the ring
        ReadSource(buf_.get() + write, piece);
        if (resync_)
            ResyncBuffer(write, piece);
        else
            fill_ += piece;
        write = (write + piece) & kMask;
        want -= piece;
    }
    if (held_ && fileNext_ == fileEnd_) {  // the body's last byte is never dropped
        held_ = false;
        ++fill_;
    }
}

void TagBuffer::ResyncBuffer(uint32_t first, uint32_t count) {
    uint8_t* const buf = buf_.get();
    // Output goes to read_ + fill_, at or behind the input: bytes only ever move down.
    uint32_t out = (read_ + fill_) & kMask;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t b = buf[(first + i) & kMask];
        if (held_) {
            held_ = false;
            if (b != 0x00 && b < 0xE0) {  // not a false sync: the zero stays
                ++fill_;
                out = (out + 1) & kMask;
            }
            // The byte behind a zero can never be dropped itself: its predecessor is no 0xFF.
        } else if (lastWasFF_ && b == 0x00) {
            buf[out] = b;
            held_ = true;
            lastWasFF_ = false;
            continue;
        }
        buf[out] = b;
        out = (out + 1) & kMask;
        ++fill_;
        lastWasFF_ = b == 0xFF;
    }
}

size_t TagBuffer::ReadTagBytes(size_t count, std::vector<uint8_t>& dest) {
    count = static_cast<size_t>(std::min<uint64_t>(count, Remaining()));
    if (view_) {
        dest.insert(dest.end(), view_, view_ + count);
        view_ += count;
        fileNext_ += static_cast<int64_t>(count);
        return count;
    }
    const size_t start = dest.size();
    dest.resize(start + count);
    uint8_t* const out = dest.data() + start;
    size_t taken = 0;
    while (taken < count) {
        if (fill_ == 0) {
            if (fileNext_ == fileEnd_ && !held_) break;  // resynchronisation made the body shorter
            const size_t wanted = count - taken;
            if (!resync_ && wanted >= kSize) {
                // Large frame data goes straight from the source into its place.
                ReadSource(out + taken, static_cast<uint32_t>(wanted));
                taken += wanted;
                break;
            }
            Refill();
            continue;
        }
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>({count - taken, fill_, kSize - read_}));
        std::memcpy(out + taken, buf_.get() + read_, piece);
        read_ = (read_ + piece) & kMask;
        fill_ -= piece;
        taken += piece;
    }
    dest.resize(start + taken);
    return taken;
}

} // namespace brindlex
