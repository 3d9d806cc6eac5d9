#include "core/platform/file_io.h"

#include "core/platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlex {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

int FileHandle::Open(const std::string& path, int flags, unsigned mode) {
    Close();
    do {
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd_ < 0 && errno == EINTR);
    return fd_ < 0 ? errno : 0;
}

int FileHandle::Close() {
    if (fd_ < 0) return 0;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
}

int FileHandle::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int FileHandle::Size(int64_t& size) const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errno;
    size = st.st_size;
    return 0;
}

int FileHandle::ReadAt(void* buf, size_t n, int64_t offset, size_t& got) const {
    got = 0;
    auto* p = static_cast<char*>(buf);
    while (got < n) {
        const ssize_t read = ::pread(fd_, p + got, n - got, offset + static_cast<int64_t>(got));
        if (read < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (read == 0) break;
        got += static_cast<size_t>(read);
    }
    return 0;
}

int FileHandle::ReadAll(void* buf, size_t n, int64_t offset) const {
    size_t got = 0;
    if (const int err = ReadAt(buf, n, offset, got)) return err;
    return got == n ? 0 : kErrShortRead;
}

int FileHandle::WriteAt(const void* buf, size_t n, int64_t offset) const {
    size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    while (done < n) {
        const ssize_t put = ::pwrite(fd_, p + done, n - done, offset + static_cast<int64_t>(done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (put == 0) return ENOSPC;
        done += static_cast<size_t>(put);
    }
    return 0;
}

int FileHandle::Truncate(int64_t length) const {
    while (::ftruncate(fd_, length) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int OpenRegularFile(FileHandle& file, const std::string& path, int flags) {
    // A path handle opens nothing: no device driver, no FIFO end. Only once it is known to name a
    // regular file is that same file opened, through the handle, with the flags asked for.
    FileHandle probe;
    if (const int err = probe.Open(path, O_PATH)) return err;
    struct stat st {};
    if (::fstat(probe.Fd(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return kErrNotRegularFile;
    int err = file.Open("/proc/self/fd/" + std::to_string(probe.Fd()), flags | O_NONBLOCK);
    // Without /proc the name is opened again and must still be that file.
    if (err == ENOENT) err = file.Open(path, flags | O_NONBLOCK);
    if (err) return err;
    struct stat opened {};
    err = ::fstat(file.Fd(), &opened) != 0                              ? errno
          : opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ? kErrNotRegularFile
                                                                      : 0;
    if (err) file.Close();
    return err;
}

int OpenRegularFileForReading(FileHandle& file, const std::string& path, struct stat& st) {
    // No look at the name first: that would cost a second path lookup for every file. Opened
    // non-blocking, a FIFO or device cannot hold the open up; it is refused once seen.
    if (const int err = file.Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY)) return err;
    int err = ::fstat(file.Fd(), &st) != 0 ? errno : 0;
    if (!err && !S_ISREG(st.st_mode)) err = kErrNotRegularFile;
    if (err) file.Close();
    return err;
}

int OpenLockedRegularFile(FileHandle& file, const std::string& path, int flags, bool wait, struct stat* status) {
    // Each round that finds the name moved on means another command finished a replacement; a
    // few rounds are plenty, the bound only keeps a pathological loop from running forever.
    for (int round = 0; round < 16; ++round) {
        if (const int err = OpenRegularFile(file, path, flags)) return err;
        bool locked = true;
        while (::flock(file.Fd(), wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) {
                locked = false;
                break;
            }
            const int err = errno;
            file.Close();
            return err;
        }
        struct stat opened {}, named {};
        if (::fstat(file.Fd(), &opened) != 0) {
            const int err = errno;
            file.Close();
            return err;
        }
        // Without a lock there was no wait during which the name could move on.
        if (!locked ||
            (::stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)) {
            if (status) *status = opened;
            return 0;
        }
        file.Close();
    }
    return EAGAIN;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, 8192);
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = wanted;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace brindlex
