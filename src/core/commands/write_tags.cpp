#include "core/commands/write_tags.h"

#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/platform/io_error.h"

namespace brindlex {

WriteTagsResult WriteTags(Journal& journal, const std::string& command, const std::vector<std::string>& paths,
                          const MultiTagFields& fields, const CommandProgress& progress) {
    WriteTagsResult result;
    const std::unique_ptr<JournalEntry> entry = journal.Begin(command, paths);
    const auto reached = [&](size_t i) {
        result.Reached = i + 1;
        if (progress.FileReached) progress.FileReached(i);
    };
    try {
        WriteMultiTags(paths, fields, entry.get(), &result.FailedPath, reached, &result.PassedOver, progress.Stop);
    } catch (const ECoreError& e) {
        if (result.FailedPath.empty()) throw;  // the journal, not a file
        result.FailedErrno = e.Errno ? e.Errno : EIO;
    }
    return result;
}

int SaveTag(Journal& journal, const std::string& path, const EditorFields& fields) {
    const std::unique_ptr<JournalEntry> entry = journal.Begin("Save tag", {path});
    return SaveTrailer(path, BuildEditorTrailer(fields), entry.get());
}

} // namespace brindlex
