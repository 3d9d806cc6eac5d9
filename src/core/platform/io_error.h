// The system's error codes and texts, and the exceptions of the core: all derive from ECoreError,
// so a caller can catch one type and show what() to the user.
#pragma once

#include <cstdint>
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
// Not an errno either: a file ended before a read got the bytes it needed (it is shorter than it
// was, or another program cut it meanwhile). Its code is ioReadBeyondEnd.
constexpr int kErrShortRead = 0x10001;

// What an exception of the core is about, for a front end that words it itself; what() is the
// English text of it (CoreProblemText).
enum class CoreProblem : uint8_t {
    Other,                // what() alone says it (a fault inside a tag's data)
    System,               // the system's error: Errno
    JournalUnwritable,    // the change journal (Subject) cannot be written (Errno); no file was changed
    JournalStopped,       // the same once files changed: the command stopped before its next file
    JournalNotFolder,     // the change journal's path (Subject) is no folder: it is not used
    JournalOtherOwner,    // the change journal (Subject) belongs to another user: it is not used
    JournalOpenToOthers,  // the change journal (Subject) may be written by other users: it is not used
    NoSuchEntry,          // no entry Number in the journal
    EntryRunning,         // entry Number is still running
    EntryUndone,          // entry Number is already undone
};

// The base of every exception the core raises. what() is the text for the user.
class ECoreError : public std::runtime_error {
public:
    explicit ECoreError(const std::string& text, int code = 0, int err = 0)
        : std::runtime_error(text), ErrorCode(code), Errno(err) {}
    // An error of one of the kinds above but Other, with its English text.
    ECoreError(CoreProblem problem, int err, std::string subject, uint64_t number = 0);
    int ErrorCode;  // the system's code (IoErrorCode or an errno); 0 when the system reported nothing
    int Errno;      // the errno behind it (or kErrNotRegularFile); 0 when there was none
    CoreProblem Problem = CoreProblem::Other;
    std::string Subject;  // the journal folder of a journal problem
    uint64_t Number = 0;  // the entry of an entry problem
};

// The English text of a problem (what() of the error made from it).
std::string CoreProblemText(CoreProblem problem, int err, const std::string& subject, uint64_t number);

// An I/O error that ends the running command; what() is the system's text.
class EInOutError : public ECoreError {
public:
    EInOutError(int code, const std::string& text, int err = 0) : ECoreError(text, code, err) {}
    EInOutError(CoreProblem problem, int err, std::string subject) : ECoreError(problem, err, std::move(subject)) {}
};

// Maps an errno value to the system's code: ENOENT 2, ENAMETOOLONG/EINVAL 3, EMFILE/ENFILE 4,
// EACCES/EPERM/EROFS/ETXTBSY, EISDIR and kErrNotRegularFile 5, kErrShortRead 100, ENOSPC/EDQUOT 101,
// anything else the errno itself.
int SystemCodeFromErrno(int err);

// Which text an errno value gets: one of the system's codes (IoErrorCode), kErrNotRegularFile
// ("Not a regular file"), or 0 for "I/O error %d" with the errno itself.
int SystemTextCode(int err);
// The text for an errno value: "File not found", ..., "Not a regular file", or "I/O error %d"
// with the errno. The one place where a failure's errno becomes English words.
std::string SystemErrorTextFromErrno(int err);

// The text for one of the system's codes (2, 3, 4, 5, 100, 101, 106), else "I/O error %d".
std::string SystemErrorText(int code);

// Builds the exception for an errno value.
EInOutError IoErrorFromErrno(int err);

[[noreturn]] void RaiseIoError(int err);
[[noreturn]] void RaiseShortRead();

} // namespace brindlex
