// `strip-v2`: "Remove ID3v2 tags" for the given files.
#include "cli/cli_args.h"
#include "cli/cli_journal.h"
#include "cli/commands.h"
#include "core/batch/id3v2_transfer.h"
#include "core/platform/io_error.h"

#include <cstdio>

using namespace brindlex;

namespace {

const char* kStripHelp =
    "usage: brindlex-cli strip-v2 [-0] [--files-from LIST] FILE...\n"
    "Removes the ID3v2 tag at the start of each FILE. A file without an ID3v1 trailer first gets one\n"
    "made from the ID3v2 title, artist, album, year and track. Files without a readable ID3v2 tag are\n"
    "left alone. A text the code page cannot hold whole is cut, and said on stderr (\"TIT2 cut at 'x'\").\n"
    "The audio data is not changed. A file that fails is named on stderr with the system's\n"
    "reason and what became of it; the new ID3v1 tag comes with the removal or not at all.\n"
    "A FILE of - or --files-from LIST reads names one per line (-0, --null: NUL-terminated).\n";

} // namespace

int RunStripV2(const Args& args) {
    CliArgs a(args, {"--files-from"}, {"--null", "--help"});
    if (const int status = UsageOrHelp(a, "strip-v2", kStripHelp); status >= 0) return status;
    if (a.operands().empty() && !a.has("--files-from")) return UsageError("strip-v2", "no file given");
    std::vector<std::string> files;
    if (const std::string err = ExpandFileOperands(a, files); !err.empty()) {
        std::fprintf(stderr, "brindlex-cli: %s\n", err.c_str());
        return cliFileFailed;
    }
    int status = cliDone;
    const std::unique_ptr<JournalEntry> journal = BeginCliEntry("strip-v2", files);
    for (const std::string& file : files) {
        try {
            const Id3v2StripResult r = StripId3v2(file, journal.get());
            // What was cut is said whatever became of the removal.
            for (const TextLoss& loss : r.Losses)
                std::fprintf(stderr, "brindlex-cli: %s: %s\n", file.c_str(), TextLossText(loss).c_str());
            if (r.Removed()) {
                std::printf("%s: ID3v2 tag removed%s\n", file.c_str(), r.TrailerAdded ? ", ID3v1 tag added" : "");
            } else if (r.Failed()) {
                std::fprintf(stderr, "brindlex-cli: %s: %s\n", file.c_str(), StripResultText(r).c_str());
                status = cliFileFailed;
            } else {
                std::printf("%s: no ID3v2 tag (result 0x%04X)\n", file.c_str(), r.LoadResult);
            }
        } catch (const ECoreError& e) {
            // A fault the core raises (not a result of this file) ends the command.
            std::fprintf(stderr, "brindlex-cli: %s: %s\n", file.c_str(), e.what());
            return cliFileFailed;
        }
    }
    return status;
}
