// The MPEG frame decoder over every four-byte window of the input, and the scan over the input in
// memory, from the start and from an offset that the first two bytes choose. The scan reads in
// chunks; its answer must be that of a plain walk over the whole input, which knows no chunks.
// Inputs whose last byte is odd are also written to a file and scanned there: the file scan
// must give the memory scan's answer, and so must the scan over the file opened beforehand.
// A found stream is measured too (its headers, the frame walk, the trailing tags): in memory in
// either counting mode the same length; over the file, read in chunks behind its first bytes, the
// length of the same bytes in memory that show only those first bytes as held there; a count
// left undone or cancelled says so and nothing else.
#include "core/mpeg/MPEGUtils.h"
#include "core/mpeg/mpeg_info_line.h"
#include "core/mpeg/stream_length.h"
#include "core/platform/byte_source.h"
#include "core/platform/file_io.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace brindlex;

namespace {

uint32_t WordAt(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// The first window at or behind `start` that decodes and is confirmed one FrameLength on, decoded
// into `found`; false when there is none.
bool PlainSearch(const uint8_t* data, size_t size, int64_t start, MpegFileInfo& found) {
    for (size_t p = static_cast<size_t>(std::max<int64_t>(start, 0)); p + 4 <= size; ++p) {
        if (data[p] != 0xFF || !DecodeFrameHeader(WordAt(data + p), found)) continue;
        const size_t next = p + found.FrameLength;
        if (next + 4 <= size && DecodeFrameHeader(WordAt(data + next), found)) return true;
    }
    return false;
}

bool SameLength(const MpegFileInfo& a, const MpegFileInfo& b) {
    return a.DurationMs == b.DurationMs && a.Duration == b.Duration && a.Frames == b.Frames &&
           a.AverageBitRate == b.AverageBitRate && a.Vbr == b.Vbr;
}

// A measure that returned `measured`: a length, or the mark of a count left undone.
void CheckLength(bool measured, const MpegFileInfo& info) {
    if (measured) {
        if (info.DurationMs < 0 || info.Frames < 0 || info.AverageBitRate < 0 || info.Duration != info.DurationMs / 1000)
            __builtin_trap();
    } else if (info.DurationMs != -1 || info.Duration != -1 || !info.Vbr || info.Frames != 0 || info.AverageBitRate != 0) {
        __builtin_trap();
    }
    if (MpegInfoLine(0, info).empty()) __builtin_trap();
}

// The length of a stream found in memory, in both counting modes (memory holds every byte).
void CheckMemoryLength(const uint8_t* data, size_t size, int64_t start, MpegFileInfo& info) {
    const MemorySource source(data, size);
    MpegFileInfo inMemory = info;
    CheckLength(MeasureStreamLength(source, start, info), info);
    if (!MeasureStreamLength(source, start, inMemory, FrameCounting::InMemory) || !SameLength(info, inMemory))
        __builtin_trap();
    const int64_t audioEnd = AudioEnd(source, static_cast<int64_t>(size), start);
    if (audioEnd < std::max<int64_t>(start, 0) && audioEnd != static_cast<int64_t>(size)) __builtin_trap();
    if (audioEnd > static_cast<int64_t>(size)) __builtin_trap();
}

void CheckScan(const uint8_t* data, size_t size, int64_t start) {
    MpegFileInfo info;
    info.FileAge = 1;
    const int32_t rc = ScanMpegBytes(data, size, info, start);
    if (rc != 0 && rc != -1) __builtin_trap();
    // A found frame is valid, except in a file too small to hold one (all stream fields 0).
    if (rc == 0 && !IsMpegInfoValid(info) && (info.FileSize != 0 || info.Version != 0)) __builtin_trap();
    if (rc == 0 && info.FileSize > 5 && info.FrameLength == 0) __builtin_trap();
    if (MpegInfoLine(rc, info).empty()) __builtin_trap();
    if (rc == 0) {
        MpegFileInfo measured = info;
        CheckMemoryLength(data, size, start, measured);
    }
    if (size <= 5) return;

    MpegFileInfo plain;
    plain.FileAge = 1;
    plain.FileSize = static_cast<int64_t>(size);
    const bool found = PlainSearch(data, size, start, plain);
    if (found != (rc == 0)) __builtin_trap();
    if (found && MpegInfoLine(0, plain) != MpegInfoLine(0, info)) __builtin_trap();
    if (found && plain.FrameLength != info.FrameLength) __builtin_trap();
}

// Bytes in memory that show only their first `head` bytes as held there, as HeadCachedSource
// does: the rest is copied out by ReadAt.
class HeadViewSource final : public ByteSource {
public:
    HeadViewSource(const uint8_t* data, size_t size, size_t head) : all_(data, size), head_(data, std::min(head, size)) {}
    int64_t Size() const override { return all_.Size(); }
    int64_t ReadAt(void* buf, size_t n, int64_t offset) const override { return all_.ReadAt(buf, n, offset); }
    const uint8_t* View(int64_t offset, size_t n) const override { return head_.View(offset, n); }

private:
    MemorySource all_, head_;
};

// One scratch file for the process, in the temporary folder.
const std::string& ScratchFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/brindlex-fuzz-mpeg-XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0) __builtin_trap();
        ::close(fd);
        return name;
    }();
    return path;
}

void CheckFileScan(const uint8_t* data, size_t size) {
    const std::string& path = ScratchFile();
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) __builtin_trap();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) __builtin_trap();
        done += static_cast<size_t>(n);
    }
    ::close(fd);

    MpegFileInfo fromFile;
    const int32_t rc = ScanMpegFile(path, fromFile, 0);
    MpegFileInfo fromMemory;
    fromMemory.FileAge = fromFile.FileAge;
    const int32_t memoryRc = ScanMpegBytes(data, size, fromMemory, 0);
    if (rc != memoryRc || MpegInfoLine(rc, fromFile) != MpegInfoLine(memoryRc, fromMemory)) __builtin_trap();
    if (fromFile.FileSize != fromMemory.FileSize || fromFile.FrameLength != fromMemory.FrameLength) __builtin_trap();

    // The scan over a file already open (as the details read it) gives the same answer.
    FileHandle file;
    struct stat st {};
    if (OpenRegularFileForReading(file, path, st) != 0) __builtin_trap();
    MpegFileInfo fromHandle;
    const int32_t handleRc = ScanMpegFile(HeadCachedSource(file, st.st_size, 1000), st, path, fromHandle, 0);
    if (handleRc != rc || MpegInfoLine(handleRc, fromHandle) != MpegInfoLine(rc, fromFile)) __builtin_trap();
    if (fromHandle.FileSize != fromFile.FileSize || fromHandle.FrameLength != fromFile.FrameLength ||
        fromHandle.FileAge != fromFile.FileAge)
        __builtin_trap();
    if (rc != 0) return;

    // Measured over the file, in chunks: the length of the same bytes in memory that hold only
    // the head there. Bytes all in memory are all looked at: a rate that varies only where a
    // stream without header is not looked into is seen there alone.
    constexpr size_t kHead = 1000;
    const HeadCachedSource head(file, st.st_size, kHead);
    const HeadViewSource headView(data, size, kHead);
    CheckMemoryLength(data, size, 0, fromMemory);
    for (const FrameCounting counting : {FrameCounting::All, FrameCounting::InMemory}) {
        MpegFileInfo fromFile = fromHandle, inMemory = fromHandle;
        const bool measured = MeasureStreamLength(head, 0, fromFile, counting);
        CheckLength(measured, fromFile);
        if (MeasureStreamLength(headView, 0, inMemory, counting) != measured || !SameLength(fromFile, inMemory))
            __builtin_trap();
        if (counting == FrameCounting::All &&
            (!measured || !(SameLength(fromFile, fromMemory) || (!fromFile.Vbr && fromMemory.Vbr))))
            __builtin_trap();
    }
    // Cancelled: the length, or the mark of a count left undone.
    MpegFileInfo whole = fromHandle, cancelled = fromHandle;
    MeasureStreamLength(head, 0, whole);
    const std::atomic<bool> cancel{true};
    const bool counted = MeasureStreamLength(head, 0, cancelled, FrameCounting::All, &cancel);
    CheckLength(counted, cancelled);
    if (counted && !SameLength(cancelled, whole)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MpegFileInfo info;
    info.FileSize = static_cast<int64_t>(size);
    info.FileAge = 1;
    for (size_t i = 0; i + 4 <= size && i < 4096; ++i) {
        const bool valid = DecodeFrameHeader(WordAt(data + i), info);
        if (valid != IsMpegInfoValid(info)) __builtin_trap();
        if (valid && info.FrameLength == 0) __builtin_trap();
        if (MpegInfoLine(0, info).empty()) __builtin_trap();
    }
    if (size >= 9) {
        int32_t sampleRate, bitRate;
        std::memcpy(&sampleRate, data, 4);
        std::memcpy(&bitRate, data + 4, 4);
        GetFrameLength(data[8], sampleRate, bitRate, (data[8] & 0x80) != 0);
    }

    CheckScan(data, size, 0);
    if (size >= 2) CheckScan(data, size, static_cast<int64_t>(data[0] << 8 | data[1]) - 16);
    if (size > 0 && (data[size - 1] & 1)) CheckFileScan(data, size);
    return 0;
}
