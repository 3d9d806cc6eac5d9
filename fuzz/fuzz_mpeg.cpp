// The MPEG frame decoder over every four-byte window of the input, and the file scan over the
// input written to a scratch file (one per process), from the start and from an offset that the
// first two bytes choose.
#include "core/mpeg/MPEGUtils.h"
#include "core/mpeg/mpeg_info_line.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

char scratchPath[] = "/tmp/fuzz_mpeg-XXXXXX";

void RemoveScratch() { ::unlink(scratchPath); }

bool WriteScratch(const uint8_t* data, size_t size) {
    static const bool created = [] {
        const int fd = ::mkstemp(scratchPath);
        if (fd < 0) return false;
        ::close(fd);
        std::atexit(RemoveScratch);
        return true;
    }();
    if (!created) return false;
    const int fd = ::open(scratchPath, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    return ok;
}

uint32_t WordAt(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

void CheckScan(int64_t start) {
    MpegFileInfo info;
    const int32_t rc = ScanMpegFile(scratchPath, info, start);
    if (rc != 0 && rc != -1) __builtin_trap();
    // A found frame is valid, except in a file too small to hold one (all stream fields 0).
    if (rc == 0 && !IsMpegInfoValid(info) && (info.FileSize != 0 || info.Version != 0)) __builtin_trap();
    if (rc == 0 && info.FileSize > 5 && info.FrameLength == 0) __builtin_trap();
    if (MpegInfoLine(rc, info).empty()) __builtin_trap();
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

    if (!WriteScratch(data, size)) return 0;
    CheckScan(0);
    if (size >= 2) CheckScan(static_cast<int64_t>(data[0] << 8 | data[1]) - 16);
    return 0;
}
