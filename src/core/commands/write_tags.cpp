/*
 * Opens a journal entry and hands the files to WriteFileTags with it, either many files sharing
 * one field set or the single file the editor saves; SaveTag turns a failed write into an
 * exception instead of a result field.
 */
#include "core/commands/write_tags.h"

#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/platform/io_error.h"

namespace brindlex {

WriteTagsResult WriteTags(Journal& journal, const std::string& command, const std::vector<std::string>& paths,
                          const FileTagFields& fields, V2WriteMode mode, const CommandProgress& progress) {
    // No entry when the journal is switched off (no home folder): the files are written all the same.
    const std::unique_ptr<JournalEntry> entry = journal.Begin(command, paths);
    // WriteFileTags takes one field set per path, so the same fields are copied once for each
    // path.
    return WriteFileTags(paths, std::vector<FileTagFields>(paths.size(), fields), mode, entry.get(), progress.FileReached,
                         progress.Stop);
}

SaveTagResult SaveTag(Journal& journal, const std::string& path, const EditorFields& fields,
                      const Id3v2TextChanges& v2, V2WriteMode mode) {
    const std::unique_ptr<JournalEntry> entry = journal.Begin("Save tag", {path});
    FileTagFields f;
    f.V1Block = BuildEditorTrailer(fields);
    f.V2 = v2;
    const FileTagsResult r = WriteFileTags({path}, {f}, mode, entry.get());
    // Unlike WriteTags, a failure here is raised with its errno rather than left in the result.
    if (!r.FailedPath.empty()) RaiseIoError(r.FailedErrno);
    SaveTagResult result;
    if (!r.PassedOver.empty()) result.PassedOver = r.PassedOver.front().second;
    result.V2 = r.V2.front();
    return result;
}

} // namespace brindlex
