// Byte-level file access over POSIX descriptors. Every handle closes itself on every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace brindlex {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle() { Close(); }

    // Opens with Open(2) flags (O_CLOEXEC is added); returns 0 or the errno.
    int Open(const std::string& path, int flags, unsigned mode = 0644);
    // Closes; returns 0 or the errno of Close(2).
    int Close();
    int Release();

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    // Like every call here, these return 0 or the errno (never a negative number); what they
    // read comes back through their arguments.
    // The size of the open file.
    int Size(int64_t& size) const;
    // Reads up to n bytes at offset, retrying on EINTR and short reads until n or end of file;
    // `got` gets how many were read.
    int ReadAt(void* buf, size_t n, int64_t offset, size_t& got) const;
    // Reads exactly n bytes at offset: kErrShortRead when the file ends before them.
    int ReadAll(void* buf, size_t n, int64_t offset) const;
    // Writes all n bytes at offset; returns 0 or the errno.
    int WriteAt(const void* buf, size_t n, int64_t offset) const;
    // ftruncate(2); returns 0 or the errno.
    int Truncate(int64_t length) const;

private:
    int fd_ = -1;
};

// Opens a regular file with Open(2) flags. The name is first looked at through a path handle
// (O_PATH), which opens nothing: a FIFO, socket or device is refused without being opened, and a
// regular file is then opened through that handle (O_NONBLOCK added). Returns 0, the errno, or
// kErrNotRegularFile.
int OpenRegularFile(FileHandle& file, const std::string& path, int flags);

// A regular file opened for reading with one open and one fstat, the open file's status in `st`.
// Unlike OpenRegularFile the name is opened straight away, non-blocking and without taking a
// controlling terminal: a FIFO or device named here is opened (its open cannot block) and refused
// at once. For the readers that only look at a file; the commands that change files use
// OpenRegularFile. Returns 0, the errno, or kErrNotRegularFile.
int OpenRegularFileForReading(FileHandle& file, const std::string& path, struct stat& st);

// OpenRegularFile, then an exclusive advisory lock (flock) on the file, held until the handle
// closes: every command that changes a file takes it, so two never change one file at once. When
// the name was given to a new file while we waited (a removal renamed its copy over it), that new
// file is opened and locked instead, so a change never goes to a file that no name leads to any
// more. A file system without flock leaves the file unlocked. Returns as OpenRegularFile does.
// With wait false a file another command holds is not waited for: EWOULDBLOCK. `status`, when
// given, gets the open file's status.
int OpenLockedRegularFile(FileHandle& file, const std::string& path, int flags, bool wait = true,
                          struct stat* status = nullptr);

// Joins a folder and a name with exactly one '/' between them.
std::string JoinPath(const std::string& folder, const std::string& name);

// Raises this process's soft limit of open files towards its hard limit, up to 8192. Desktop
// sessions start programs at 1024; commands over many files hold a quarter of the limit open at
// once, one journal flush per such batch, so a higher limit means fewer flushes.
void RaiseOpenFileLimit();

} // namespace brindlex
