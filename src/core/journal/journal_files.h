// The journal's own files and folder, opened so that nothing planted in the folder can turn the
// journal against its user: entries are regular files reached without following a link, the folder
// belongs to the user and nobody else may write to it, and the paths the records name are absolute.
#pragma once

#include "core/platform/file_io.h"

#include <string>

namespace brindlex {

// Opens a file of the journal with Open(2) flags, never through a symbolic link and never
// blocking (a FIFO planted in the folder is refused, not waited on). Returns 0, the errno, or
// kErrNotRegularFile for anything but a regular file.
int OpenJournalFile(FileHandle& file, const std::string& path, int flags, unsigned mode = 0600);

// Raises ECoreError, naming the folder, when `folder` exists but is not a folder, is not owned
// by the user running this program, or others may write to it. A folder that does not exist yet
// passes: it is made with mode 0700 when the first entry begins.
void CheckJournalFolder(const std::string& folder);

// The text of a journal failure: "the change journal (FOLDER): Disk full", followed by what became
// of the command's files.
[[noreturn]] void RaiseJournalError(const std::string& folder, int err, bool filesChanged);

// `path` made absolute against the working folder `cwd` once, so an entry names the same files
// from any folder; "." components and doubled slashes go, ".." and symbolic links stay as given.
std::string AbsolutePath(const std::string& path, const std::string& cwd);
// The working folder, or "" when it cannot be told.
std::string WorkingFolder();

} // namespace brindlex
