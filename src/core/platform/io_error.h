// The system's error codes and texts, and the exceptions of the core: all derive from ECoreError,
// so a caller can catch one type and show what() to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace brindlex {

// Codes as the user sees them; errno values map onto these (see SystemCodeFromErrno).
enum IoErrorCode : int {
    ioFileNotFound = 2,
    ioInvalidFilename = 3,
    ioTooManyOpenFiles = 4,
    ioAccessDenied = 5,
    ioReadBeyondEnd = 100,
    ioDiskFull = 101,
    ioInvalidNumericInput = 106,
};

// Not an errno (those are small positive numbers): a step refused a directory, FIFO, socket or
// device because it works on regular files only. Its code is ioAccessDenied, its text "Not a
// regular file".
constexpr int kErrNotRegularFile = 0x10000;

// The base of every exception the core raises. what() is the text for the user.
class ECoreError : public std::runtime_error {
public:
    explicit ECoreError(const std::string& text, int code = 0, int err = 0)
        : std::runtime_error(text), ErrorCode(code), Errno(err) {}
    int ErrorCode;  // the system's code (IoErrorCode or an errno); 0 when the system reported nothing
    int Errno;      // the errno behind it (or kErrNotRegularFile); 0 when there was none
};

// An I/O error that ends the running command; what() is the system's text.
class EInOutError : public ECoreError {
public:
    EInOutError(int code, const std::string& text, int err = 0) : ECoreError(text, code, err) {}
};

// Maps an errno value to the system's code: ENOENT 2, ENAMETOOLONG/EINVAL 3, EMFILE/ENFILE 4,
// EACCES/EPERM/EROFS/ETXTBSY, EISDIR and kErrNotRegularFile 5, ENOSPC/EDQUOT 101, anything else the errno itself.
int SystemCodeFromErrno(int err);

// The text for an errno value: "File not found", ..., "Not a regular file", or "I/O error %d"
// with the errno. The one place where a failure's errno becomes words.
std::string SystemErrorTextFromErrno(int err);

// The text for one of the system's codes (2, 3, 4, 5, 100, 101, 106), else "I/O error %d".
std::string SystemErrorText(int code);

// Builds the exception for an errno value.
EInOutError IoErrorFromErrno(int err);

[[noreturn]] void RaiseIoError(int err);
[[noreturn]] void RaiseShortRead();

} // namespace brindlex
