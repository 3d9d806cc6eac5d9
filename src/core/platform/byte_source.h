// Where a reader takes its bytes from: an open file, or bytes already in memory. The ID3v2 loader
// and the MPEG scan read through this, so tests and fuzzers can hand them bytes without a file.
#pragma once

#include "core/platform/file_io.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace brindlex {

// A source gives counts, not errnos: a negative count is the errno of a failed read, which the
// readers meet as a short one.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Total bytes, or -errno.
    virtual int64_t Size() const = 0;
    // Reads up to n bytes at offset; fewer only at the end. Returns the bytes read, or -errno.
    virtual int64_t ReadAt(void* buf, size_t n, int64_t offset) const = 0;
    // The n bytes at offset where they already are in memory, to be read there without a copy;
    // nullptr when they are not all in memory (then ReadAt reads them).
    virtual const uint8_t* View(int64_t /*offset*/, size_t /*n*/) const { return nullptr; }
};

// A file's read as a source counts it: the bytes read, or -errno.
int64_t ReadCount(const FileHandle& file, void* buf, size_t n, int64_t offset);

// An open file; the handle must outlive the source.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const FileHandle& file) : file_(file) {}
    int64_t Size() const override;
    int64_t ReadAt(void* buf, size_t n, int64_t offset) const override { return ReadCount(file_, buf, n, offset); }

private:
    const FileHandle& file_;
};

// An open file whose first bytes are read once, in one call: the reads that fall within them (a
// tag's header and body, the first frames) are served from memory, the others from the file.
// Its last 4 KiB (the ID3v1 trailer and the tags before it) are read once too, by the first read
// that falls within them, and serve the reads there; View shows the first bytes only. The handle
// must outlive the source, which one thread uses at a time.
class HeadCachedSource final : public ByteSource {
public:
    HeadCachedSource(const FileHandle& file, int64_t size, size_t headSize);
    int64_t Size() const override { return size_; }
    int64_t ReadAt(void* buf, size_t n, int64_t offset) const override;
    const uint8_t* View(int64_t offset, size_t n) const override;

private:
    static constexpr int64_t kTailSize = 4096;
    const FileHandle& file_;
    int64_t size_;
    std::unique_ptr<uint8_t[]> head_;
    int64_t headBytes_ = 0;  // bytes in head_; a failed read leaves none, and the file answers
    mutable std::unique_ptr<uint8_t[]> tail_;  // the last bytes, once read
    mutable int64_t tailStart_ = 0;
};

// An open file whose first bytes the caller read already: reads within them are served from
// there, the others from the file. The handle and the bytes must outlive the source.
class PrefetchedSource final : public ByteSource {
public:
    PrefetchedSource(const FileHandle& file, int64_t size, const uint8_t* head, size_t headBytes)
        : file_(file), size_(size), head_(head), headBytes_(headBytes) {}
    int64_t Size() const override { return size_; }
    int64_t ReadAt(void* buf, size_t n, int64_t offset) const override;
    const uint8_t* View(int64_t offset, size_t n) const override;

private:
    const FileHandle& file_;
    int64_t size_;
    const uint8_t* head_;
    size_t headBytes_;
};

// Bytes in memory, not copied: they must outlive the source.
class MemorySource final : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int64_t Size() const override { return static_cast<int64_t>(size_); }
    int64_t ReadAt(void* buf, size_t n, int64_t offset) const override;
    const uint8_t* View(int64_t offset, size_t n) const override;

private:
    const uint8_t* data_;
    size_t size_;
};

} // namespace brindlex
