// The file scan: the first frame header that a second one confirms, and the file's properties.
#include "core/mpeg/MPEGUtils.h"

#include "core/platform/byte_source.h"
#include "core/platform/file_io.h"
#include "core/platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace brindlex {

namespace {

constexpr size_t kTitleWidth = 30;
constexpr int kOpenAttempts = 3;  // a full descriptor table is retried this often before giving up
constexpr int64_t kFirstChunkSize = 4096;
constexpr int64_t kChunkSize = 256 * 1024;

// Cuts to at most `width` bytes without splitting a UTF-8 sequence.
std::string CutText(const std::string& text, size_t width) {
    if (text.size() <= width) return text;
    size_t n = width;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

std::string_view NamePart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string AbsoluteName(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<uint32_t>(year - 1980) << 25 | static_cast<uint32_t>(month) << 21 |
           static_cast<uint32_t>(day) << 16 | static_cast<uint32_t>(hour) << 11 |
           static_cast<uint32_t>(minute) << 5 | static_cast<uint32_t>(second / 2);
}

// The local modification time, packed; times outside 1980..2107 are clamped so that an existing
// file never reads as "not filled in" (0).
int32_t DosFileAge(time_t mtime) {
    struct tm t {};
    uint32_t packed;
    if (!::localtime_r(&mtime, &t) || t.tm_year + 1900 < 1980)
        packed = PackDosDateTime(1980, 1, 1, 0, 0, 0);
    else if (t.tm_year + 1900 > 2107)
        packed = PackDosDateTime(2107, 12, 31, 23, 59, 58);
    else
        packed = PackDosDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return static_cast<int32_t>(packed);
}

uint16_t FileAttributes(const std::string& path) {
    uint16_t attr = 0;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) attr |= kFileAttrReadOnly;
    if (NamePart(path).starts_with('.')) attr |= kFileAttrHidden;
    return attr;
}

// The same from the file's status, without asking the system: the permission bits of the class the
// effective user falls in.
uint16_t FileAttributes(const struct stat& st, const std::string& path) {
    uint16_t attr = 0;
    static const uid_t user = ::geteuid();  // this program never changes its user
    static const gid_t group = ::getegid();
    const mode_t writeBit = user == 0 ? 0 : user == st.st_uid ? S_IWUSR : group == st.st_gid ? S_IWGRP : S_IWOTH;
    if (writeBit != 0 && !(st.st_mode & writeBit)) attr |= kFileAttrReadOnly;
    if (NamePart(path).starts_with('.')) attr |= kFileAttrHidden;
    return attr;
}

uint32_t WordAt(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

bool HasSync(const uint8_t* p) { return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0; }

// Opens the file for reading, retrying while the descriptor table is full. Returns -1 when the
// file does not exist, else 0 or the system's error code.
int OpenForScan(const std::string& fileName, FileHandle& file) {
    for (int attempt = 1;; ++attempt) {
        if (!FileExists(fileName)) return -1;
        // O_NONBLOCK so that a FIFO cannot block the open; it is refused below.
        const int err = file.Open(fileName, O_RDONLY | O_NONBLOCK);
        if (err == 0) return 0;
        const int code = SystemCodeFromErrno(err);
        if (code != ioTooManyOpenFiles || attempt == kOpenAttempts) return code;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Slides a four-byte window from `start` to the end of the source, reading in chunks. Each window
// that decodes as a valid header is confirmed by the header FrameLength bytes behind it; that
// second header is decoded into `found`. A confirming read that runs past the end only rejects
// the candidate: frames may still follow it. Returns 0 (found), or -1 (none, or a read failed).
int SearchConfirmedFrame(const ByteSource& source, int64_t start, MpegFileInfo& found) {
    // The first frame usually starts right at `start`: a first small read holds it and the one
    // confirming it; the reads double from there while nothing is found.
    std::unique_ptr<uint8_t[]> buf;
    size_t capacity = 0;
    int64_t chunk = kFirstChunkSize;
    for (int64_t bufStart = start;; chunk = std::min(chunk * 2, kChunkSize)) {
        const size_t size = static_cast<size_t>(std::clamp<int64_t>(found.FileSize - bufStart, 4, chunk));
        // Bytes the source holds in memory are searched where they are.
        const uint8_t* first = source.View(bufStart, size);
        int64_t got = static_cast<int64_t>(size);
        if (!first) {
            if (size > capacity) buf = std::make_unique_for_overwrite<uint8_t[]>(capacity = size);
            got = source.ReadAt(buf.get(), size, bufStart);
            first = buf.get();
        }
        if (got < 4) return -1;
        const uint8_t* const last = first + got - 4;  // the last window that fits
        for (const uint8_t* p = first; p <= last; ++p) {
            p = static_cast<const uint8_t*>(std::memchr(p, 0xFF, static_cast<size_t>(last - p + 1)));
            if (!p) break;
            if (!HasSync(p) || !DecodeFrameHeader(WordAt(p), found)) continue;
            const int64_t next = bufStart + (p - first) + found.FrameLength;
            uint8_t nextBytes[4];
            if (next + 4 <= bufStart + got) {
                std::memcpy(nextBytes, first + (next - bufStart), 4);
            } else {
                const int64_t n = source.ReadAt(nextBytes, 4, next);
                if (n < 0) return -1;
                if (n < 4) continue;
            }
            if (DecodeFrameHeader(WordAt(nextBytes), found)) {
                found.FrameOffset = bufStart + (p - first);
                return 0;
            }
        }
        if (got < static_cast<int64_t>(size)) return -1;
        bufStart += got - 3;  // the next window starts right after the last one checked
    }
}

// The search over an open file whose properties are in `info`; fills `info` when found.
int32_t SearchFrom(const ByteSource& file, int64_t startOffset, MpegFileInfo& info) {
    MpegFileInfo found = info;
    if (SearchConfirmedFrame(file, std::max<int64_t>(startOffset, 0), found) != 0) return -1;
    info = found;
    return 0;
}

} // namespace

void ClearMpegFileInfo(MpegFileInfo& info) { info = MpegFileInfo{}; }

int32_t ScanMpegFile(const std::string& fileName, MpegFileInfo& info, int64_t startOffset) {
    ClearMpegFileInfo(info);
    info.FileName = AbsoluteName(fileName);

    FileHandle file;
    if (const int rc = OpenForScan(fileName, file)) {
        if (rc == -1) info.Title = CutText("[not found: " + std::string(NamePart(fileName)) + "]", kTitleWidth);
        return rc;
    }
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0) return -1;
    // Folders, devices and FIFOs hold no audio file: refused as "File access denied".
    if (!S_ISREG(st.st_mode)) return ioAccessDenied;
    if (st.st_size <= 5) return 0;

    info.FileAge = DosFileAge(st.st_mtime);
    info.FileAttr = FileAttributes(fileName);
    info.FileSize = st.st_size;
    return SearchFrom(FileSource(file), startOffset, info);
}

int32_t ScanMpegFile(const ByteSource& file, const struct stat& st, const std::string& fileName, MpegFileInfo& info,
                     int64_t startOffset) {
    ClearMpegFileInfo(info);
    info.FileName = fileName;
    if (!S_ISREG(st.st_mode)) return ioAccessDenied;
    if (st.st_size <= 5) return 0;
    info.FileAge = DosFileAge(st.st_mtime);
    info.FileAttr = FileAttributes(st, fileName);
    info.FileSize = st.st_size;
    return SearchFrom(file, startOffset, info);
}

int32_t ScanMpegBytes(const uint8_t* data, size_t size, MpegFileInfo& info, int64_t startOffset) {
    MpegFileInfo cleared;
    cleared.FileName = std::move(info.FileName);
    cleared.FileAge = info.FileAge;
    cleared.FileAttr = info.FileAttr;
    info = std::move(cleared);
    if (size <= 5) return 0;
    info.FileSize = static_cast<int64_t>(size);
    MpegFileInfo found = info;
    if (SearchConfirmedFrame(MemorySource(data, size), std::max<int64_t>(startOffset, 0), found) != 0) return -1;
    info = found;
    return 0;
}

} // namespace brindlex
