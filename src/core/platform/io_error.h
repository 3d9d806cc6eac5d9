// The system's error codes and texts, and the one exception type that file writes raise.
#pragma once

#include <stdexcept>
#include <string>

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

// An I/O error that ends the running command; what() is the text shown to the user.
class EInOutError : public std::runtime_error {
public:
    EInOutError(int code, const std::string& text) : std::runtime_error(text), ErrorCode(code) {}
    int ErrorCode;
};

// Maps an errno value to the system's code: ENOENT 2, ENAMETOOLONG/EINVAL 3, EMFILE/ENFILE 4,
// EACCES/EPERM/EROFS/ETXTBSY 5, ENOSPC/EDQUOT 101, anything else the errno itself.
int SystemCodeFromErrno(int err);

// The text for an errno value: "File not found", ..., or "I/O error %d" with the errno.
std::string SystemErrorTextFromErrno(int err);

// The text for one of the system's codes (2, 3, 4, 5, 100, 101, 106), else "I/O error %d".
std::string SystemErrorText(int code);

// Builds the exception for an errno value.
EInOutError IoErrorFromErrno(int err);

[[noreturn]] void RaiseIoError(int err);
[[noreturn]] void RaiseShortRead();
