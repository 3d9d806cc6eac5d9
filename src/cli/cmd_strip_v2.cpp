// `strip-v2`: "Remove ID3v2 tags" for the given files.
#include "cli/cli_args.h"
#include "cli/cli_journal.h"
#include "cli/commands.h"
#include "core/commands/remove_id3v2.h"
#include "core/platform/io_error.h"

#include <cstdio>
#include <optional>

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
    std::vector<std::string> files;
    // A returned value means the command ends here, and that value is its exit status. An empty
    // one means files now holds the names to work on.
    if (const std::optional<int> status = ReadFileOperands(a, "strip-v2", kStripHelp, "no file given", files))
        return *status;
    int status = cliDone;
    // Stays empty until the core reaches its first file. The catch below uses it to tell a failure
    // before any file from one during a file.
    std::optional<size_t> at;  // the file being worked on
    CommandProgress progress;
    progress.FileReached = [&](size_t i) { at = i; };
    // Called with each file's index and result. A failed file sets the exit status to
    // cliFileFailed but does not end the command from here.
    const auto told = [&](size_t i, const Id3v2StripResult& r) {
        const char* file = files[i].c_str();
        // What was cut is said whatever became of the removal.
        for (const TextLoss& loss : r.Losses) std::fprintf(stderr, "brindlex-cli: %s: %s\n", file, TextLossText(loss).c_str());
        if (r.Removed()) {
            std::printf("%s: ID3v2 tag removed%s\n", file, r.TrailerAdded ? ", ID3v1 tag added" : "");
        } else if (r.Failed()) {
            std::fprintf(stderr, "brindlex-cli: %s: %s\n", file, StripResultText(r).c_str());
            status = cliFileFailed;
        } else {
            // Neither removed nor failed: the file had no readable ID3v2 tag, and the core's load
            // result is shown in hex.
            std::printf("%s: no ID3v2 tag (result 0x%04X)\n", file, r.LoadResult);
        }
    };
    try {
        RemoveId3v2(CliJournal(), "strip-v2", files, false, progress, told);
    } catch (const ECoreError& e) {
        // An error raised before any file was reached has no file to name, so it goes to the
        // caller unchanged.
        if (!at) throw;  // the journal, before any file
        // A fault the core raises (not a result of this file) ends the command.
        std::fprintf(stderr, "brindlex-cli: %s: %s\n", files[*at].c_str(), e.what());
        return cliFileFailed;
    }
    return status;
}
