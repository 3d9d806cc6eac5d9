#include "core/platform/io_error.h"

#include <cerrno>

namespace brindlex {

int SystemCodeFromErrno(int err) {
    switch (err) {
    case ENOENT: return ioFileNotFound;
    case ENAMETOOLONG:
    case EINVAL: return ioInvalidFilename;
    case EMFILE:
    case ENFILE: return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
    case kErrNotRegularFile: return ioAccessDenied;
    case ENOSPC:
    case EDQUOT: return ioDiskFull;
    default: return err;
    }
}

std::string SystemErrorText(int code) {
    switch (code) {
    case ioFileNotFound: return "File not found";
    case ioInvalidFilename: return "Invalid filename";
    case ioTooManyOpenFiles: return "Too many open files";
    case ioAccessDenied: return "File access denied";
    case ioReadBeyondEnd: return "Read beyond end of file";
    case ioDiskFull: return "Disk full";
    case ioInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

std::string SystemErrorTextFromErrno(int err) {
    if (err == kErrNotRegularFile || err == EISDIR) return "Not a regular file";
    const int code = SystemCodeFromErrno(err);
    // An errno outside the table keeps its own number even where it equals one of our codes
    // (EIO is 5): the generic text then names it rather than claiming "File access denied".
    if (code == err && err != ENOENT) return "I/O error " + std::to_string(err);
    return SystemErrorText(code);
}

EInOutError IoErrorFromErrno(int err) {
    return EInOutError(SystemCodeFromErrno(err), SystemErrorTextFromErrno(err), err);
}

void RaiseIoError(int err) { throw IoErrorFromErrno(err); }

void RaiseShortRead() { throw EInOutError(ioReadBeyondEnd, SystemErrorText(ioReadBeyondEnd)); }

} // namespace brindlex
