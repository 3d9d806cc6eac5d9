/*
 * Implements the byte sources, each serving what it holds in memory and handing other reads to the
 * file through ReadCount. HeadCachedSource reads its head in the constructor and its tail on the
 * first read inside it; PrefetchedSource uses a head the caller owns; MemorySource reads the
 * caller's buffer where it is.
 */
#include "core/platform/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brindlex {

// FileHandle::ReadAt gives a positive errno and the byte count apart; here they fold into one
// signed count, so EIO becomes -EIO.
int64_t ReadCount(const FileHandle& file, void* buf, size_t n, int64_t offset) {
    size_t got = 0;
    const int err = file.ReadAt(buf, n, offset, got);
    return err ? -err : static_cast<int64_t>(got);
}

int64_t FileSource::Size() const {
    int64_t size = 0;
    const int err = file_.Size(size);
    return err ? -err : size;
}

int64_t MemorySource::ReadAt(void* buf, size_t n, int64_t offset) const {
    if (offset < 0) return -EINVAL;
    // An offset at or past the end reads 0 bytes, as the end of data, not as an error.
    if (static_cast<uint64_t>(offset) >= size_) return 0;
    const size_t count = std::min(n, size_ - static_cast<size_t>(offset));
    if (count > 0) std::memcpy(buf, data_ + offset, count);
    return static_cast<int64_t>(count);
}

const uint8_t* MemorySource::View(int64_t offset, size_t n) const {
    // offset equal to size_ with n 0 gives the end pointer; the subtraction runs only once offset
    // is within size_, so it cannot wrap.
    if (offset < 0 || static_cast<uint64_t>(offset) > size_ || n > size_ - static_cast<size_t>(offset)) return nullptr;
    return data_ + offset;
}

HeadCachedSource::HeadCachedSource(const FileHandle& file, int64_t size, size_t headSize)
    : file_(file), size_(size) {
    // A 3000-byte file with headSize 65536 reads 3000 bytes; a negative size, an errno from Size,
    // reads none.
    const size_t want = static_cast<size_t>(std::clamp<int64_t>(size, 0, static_cast<int64_t>(headSize)));
    head_ = std::make_unique_for_overwrite<uint8_t[]>(want);
    headBytes_ = std::max<int64_t>(ReadCount(file, head_.get(), want, 0), 0);
}

const uint8_t* HeadCachedSource::View(int64_t offset, size_t n) const {
    if (offset < 0 || offset > headBytes_ || n > static_cast<size_t>(headBytes_ - offset)) return nullptr;
    return head_.get() + offset;
}

int64_t HeadCachedSource::ReadAt(void* buf, size_t n, int64_t offset) const {
    const uint8_t* bytes = View(offset, n);
    // The tail starts no earlier than the head ends: size 10000 and head 8192 give a 1808-byte
    // tail from 8192, and a 128-byte read at 9872 comes from tail_ at 1680.
    const int64_t tailStart = std::max<int64_t>(size_ - kTailSize, headBytes_);
    // Only reads wholly inside the tail use it; one that straddles head and tail, or runs past the
    // end, goes to the file.
    if (!bytes && tailStart < size_ && offset >= tailStart && static_cast<int64_t>(n) <= size_ - offset) {
        if (!tail_) {
            auto tail = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size_ - tailStart));
            // A failed tail read leaves tail_ empty, so a later read tries again.
            if (file_.ReadAll(tail.get(), static_cast<size_t>(size_ - tailStart), tailStart) != 0)
                return ReadCount(file_, buf, n, offset);
            tail_ = std::move(tail);
            tailStart_ = tailStart;
        }
        bytes = tail_.get() + (offset - tailStart_);
    }
    if (!bytes) return ReadCount(file_, buf, n, offset);
    if (n > 0) std::memcpy(buf, bytes, n);
    return static_cast<int64_t>(n);
}

const uint8_t* PrefetchedSource::View(int64_t offset, size_t n) const {
    if (offset < 0 || static_cast<uint64_t>(offset) > headBytes_ || n > headBytes_ - static_cast<size_t>(offset))
        return nullptr;
    return head_ + offset;
}

int64_t PrefetchedSource::ReadAt(void* buf, size_t n, int64_t offset) const {
    if (const uint8_t* bytes = View(offset, n)) {
        if (n > 0) std::memcpy(buf, bytes, n);
        return static_cast<int64_t>(n);
    }
    return ReadCount(file_, buf, n, offset);
}

} // namespace brindlex
