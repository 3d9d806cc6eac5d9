/*
 * Turns errno values and the two private codes into the user's codes and English texts, and builds
 * the core's exceptions from them. SystemCodeFromErrno maps a value to a code, SystemTextCode
 * chooses which text applies, and SystemErrorTextFromErrno words it. CoreProblemText uses that
 * wording for the problems that carry an errno. The ECoreError constructor takes what() from
 * CoreProblemText and ErrorCode from the same mapping.
 */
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
    case kErrShortRead: return ioReadBeyondEnd;
    case ENOSPC:
    case EDQUOT: return ioDiskFull;
    // An unmapped value comes back unchanged, so the number alone does not tell a code from a raw
    // errno; SystemTextCode makes that distinction.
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

int SystemTextCode(int err) {
    // EISDIR maps to ioAccessDenied in the code table, but here it gets the text "Not a regular
    // file".
    if (err == kErrNotRegularFile || err == EISDIR) return kErrNotRegularFile;
    // ENOENT maps to 2, which equals its own errno, so it is the one mapped value that must still
    // count as a code below.
    const int code = SystemCodeFromErrno(err);
    // An errno outside the table keeps its own number even where it equals one of our codes
    // (EIO is 5): the generic text then names it rather than claiming "File access denied".
    return code == err && err != ENOENT ? 0 : code;
}

std::string SystemErrorTextFromErrno(int err) {
    const int code = SystemTextCode(err);
    if (code == kErrNotRegularFile) return "Not a regular file";
    // A code of 0 means the errno was unmapped, so the text names the errno itself.
    return code ? SystemErrorText(code) : "I/O error " + std::to_string(err);
}

// The System problem carries no subject: what() is the errno's text, and ErrorCode is its mapped
// code.
EInOutError IoErrorFromErrno(int err) {
    return EInOutError(CoreProblem::System, err, {});
}

// An err of 0 leaves ErrorCode 0 instead of passing 0 through the mapping.
ECoreError::ECoreError(CoreProblem problem, int err, std::string subject, uint64_t number)
    : std::runtime_error(CoreProblemText(problem, err, subject, number)),
      ErrorCode(err ? SystemCodeFromErrno(err) : 0),
      Errno(err),
      Problem(problem),
      Subject(std::move(subject)),
      Number(number) {}

std::string CoreProblemText(CoreProblem problem, int err, const std::string& subject, uint64_t number) {
    // Both pieces are built for every problem, although each case uses at most one of them.
    const std::string journal = "the change journal (" + subject + ")";
    const std::string entry = "entry " + std::to_string(number);
    switch (problem) {
    case CoreProblem::Other:
    case CoreProblem::System: return SystemErrorTextFromErrno(err);
    case CoreProblem::JournalUnwritable: return journal + ": " + SystemErrorTextFromErrno(err) + "; no file was changed";
    case CoreProblem::JournalStopped:
        return journal + ": " + SystemErrorTextFromErrno(err) + "; the command stopped before its next file";
    case CoreProblem::JournalNotFolder: return journal + ": Not a directory; it is not used";
    case CoreProblem::JournalOtherOwner: return journal + " belongs to another user; it is not used";
    case CoreProblem::JournalOpenToOthers:
        return journal + " may be written by other users; it is not used (chmod go-w makes it usable)";
    case CoreProblem::NoSuchEntry: return "no entry " + std::to_string(number) + " in the journal";
    case CoreProblem::EntryRunning: return entry + " is still running";
    case CoreProblem::EntryUndone: return entry + " is already undone";
    }
    // Reached only by a value outside the enumerators, which gets an empty text.
    return {};
}

void RaiseIoError(int err) { throw IoErrorFromErrno(err); }

// kErrShortRead maps to ioReadBeyondEnd (100), with the text "Read beyond end of file".
void RaiseShortRead() { RaiseIoError(kErrShortRead); }

} // namespace brindlex
