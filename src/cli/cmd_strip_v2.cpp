// `strip-v2`: "Remove ID3v2 tags" for the given files.
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "core/batch/id3v2_transfer.h"
#include "core/platform/io_error.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

const char* kStripHelp =
    "usage: brindlex-cli strip-v2 FILE...\n"
    "Removes the ID3v2 tag at the start of each FILE. A file without an ID3v1 trailer first gets one\n"
    "made from the ID3v2 title, artist, album, year and track. Files without a readable ID3v2 tag are\n"
    "left alone. The audio data is not changed; a removal that fails leaves the file as it was.\n";

std::string RemoveResultText(uint8_t result) {
    switch (result) {
    case rrCannotOpen: return "cannot open the file";
    case rrReadOnly: return "read-only, hidden or not a regular file";
    case rrIoError: return "I/O error; the file is unchanged";
    case rrNoTagHeader: return "the ID3v2 tag header is gone";
    default: return "removal failed (result " + std::to_string(result) + ")";
    }
}

} // namespace

int RunStripV2(const Args& args) {
    CliArgs a(args, {}, {"--help"});
    if (const int status = UsageOrHelp(a, "strip-v2", kStripHelp); status >= 0) return status;
    if (a.operands().empty()) return UsageError("strip-v2", "no file given");
    Tid3v2tag tag;
    int status = cliDone;
    for (const std::string& file : a.operands()) {
        try {
            const Id3v2StripResult r = StripId3v2(file, tag);
            if (r.Removed()) {
                std::printf("%s: ID3v2 tag removed%s\n", file.c_str(), r.TrailerAdded ? ", ID3v1 tag added" : "");
            } else if (r.LoadResult == loCannotOpen) {
                struct stat st {};
                const std::string why = ::stat(file.c_str(), &st) != 0 ? SystemErrorTextFromErrno(errno)
                                                                        : RemoveResultText(rrCannotOpen);
                std::fprintf(stderr, "brindlex-cli: %s: %s\n", file.c_str(), why.c_str());
                status = cliFileFailed;
            } else if (r.LoadResult != loRead) {
                std::printf("%s: no ID3v2 tag (result 0x%04X)\n", file.c_str(), r.LoadResult);
            } else {
                std::fprintf(stderr, "brindlex-cli: %s: %s\n", file.c_str(), RemoveResultText(r.RemoveResult).c_str());
                status = cliFileFailed;
            }
        } catch (const EInOutError& e) {
            std::fprintf(stderr, "brindlex-cli: %s: %s\n", file.c_str(), e.what());
            return cliFileFailed;
        }
    }
    return status;
}
