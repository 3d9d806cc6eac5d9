// The user's texts for a load or a removal that failed: the system's text of the failing step,
// and what became of the file.
#include "core/id3v2/id3v2.h"
#include "core/platform/io_error.h"

#include <cerrno>

namespace brindlex {

std::string RemoveFailureReason(RemoveResult result, int err) {
    switch (result) {
    case rrDone: break;
    case rrCannotOpen: return SystemErrorTextFromErrno(err ? err : ENOENT);
    case rrReadOnly: return err ? SystemErrorTextFromErrno(err) : "Hidden file";
    case rrIoError: return err ? SystemErrorTextFromErrno(err) : SystemErrorText(ioReadBeyondEnd);
    case rrNoTagHeader: return "No ID3v2 tag header at the tag's place any more";
    case rrChangedMeanwhile: return "The file was changed by another program";
    case rrNotLoaded:
    case rrLoadFailed: return "No readable ID3v2 tag";
    }
    return {};
}

std::string RemoveResultText(RemoveResult result, int err, bool partlyDone) {
    if (result == rrDone) return {};
    // Only the in-place move can fail after it changed the file; every other failure comes before
    // the new file replaces the old one.
    if (result == rrChangedMeanwhile) return RemoveFailureReason(result, err) + "; the tag stays and that change is kept";
    return RemoveFailureReason(result, err) +
           (partlyDone ? "; the file is damaged: its audio data was partly moved" : "; the file is unchanged");
}

std::string LoadFailureText(uint16_t loadResult, int err) {
    switch (loadResult & kLoadOutcomeMask) {
    case loCannotOpen: return SystemErrorTextFromErrno(err ? err : ENOENT);
    case loReadError: return SystemErrorText(ioReadBeyondEnd);
    case loIoError: return err ? SystemErrorTextFromErrno(err) : SystemErrorText(ioReadBeyondEnd);
    default: return {};
    }
}

} // namespace brindlex
