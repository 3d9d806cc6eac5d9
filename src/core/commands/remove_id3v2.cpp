/*
 * Strips the ID3v2 tag of each path in turn under one journal entry. Each file is announced before
 * it is touched and reported after. Copy progress is forwarded with the file's index.
 */
#include "core/commands/remove_id3v2.h"

#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"

namespace brindlex {

std::vector<Id3v2StripResult> RemoveId3v2(Journal& journal, const std::string& command,
                                          const std::vector<std::string>& paths, bool stopAtFailure,
                                          const CommandProgress& progress,
                                          const std::function<void(size_t, const Id3v2StripResult&)>& fileDone) {
    const std::unique_ptr<JournalEntry> entry = journal.Begin(command, paths);
    std::vector<Id3v2StripResult> results;
    for (size_t i = 0; i < paths.size(); ++i) {
        // Checked before the file is announced, so a stop leaves fewer results than paths.
        if (progress.Stop && *progress.Stop) break;
        if (progress.FileReached) progress.FileReached(i);
        CopyProgress copy;
        // Tags copy progress with this file's index.
        if (progress.FileCopy) copy = [&](int64_t done, int64_t total) { progress.FileCopy(i, done, total); };
        results.push_back(StripId3v2(paths[i], entry.get(), copy));
        if (fileDone) fileDone(i, results.back());
        // The file's result is kept before any break, so a failing file is the last one in the
        // results.
        const Id3v2StripResult& r = results.back();
        // A file without a readable tag, or whose tag went meanwhile, is no failure that stops it.
        if (stopAtFailure && r.LoadResult == loRead && r.Removal != rrDone && r.Removal != rrNoTagHeader) break;
    }
    return results;
}

} // namespace brindlex
