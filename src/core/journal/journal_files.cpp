/*
 * Guards the journal's own files and folder, and turns the paths an entry records into absolute
 * ones. OpenJournalFile and CheckJournalFolder refuse a final symbolic link, a non-regular file,
 * and a folder another user owns or others may write. RaiseJournalError picks its problem by
 * whether files were already changed. AbsolutePath joins a relative path to a working folder taken
 * once by WorkingFolder.
 */
#include "core/journal/journal_files.h"

#include "core/platform/io_error.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlex {

int OpenJournalFile(FileHandle& file, const std::string& path, int flags, unsigned mode) {
    // O_NOFOLLOW makes the open fail with ELOOP when the last component is a link, and that is
    // reported as kErrNotRegularFile. O_NONBLOCK keeps a FIFO from holding the open.
    if (const int err = file.Open(path, flags | O_NOFOLLOW | O_NONBLOCK, mode)) return err == ELOOP ? kErrNotRegularFile : err;
    struct stat st {};
    // The descriptor is checked, not the path, so the type tested is that of the file actually
    // opened.
    if (::fstat(file.Fd(), &st) != 0) {
        const int err = errno;
        file.Close();
        return err;
    }
    if (!S_ISREG(st.st_mode)) {
        file.Close();
        return kErrNotRegularFile;
    }
    return 0;
}

void CheckJournalFolder(const std::string& folder) {
    struct stat st {};
    // Any stat failure returns without raising, not only a missing folder.
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) throw ECoreError(CoreProblem::JournalNotFolder, ENOTDIR, folder);
    // Whoever may write into the folder decides what an undo does to this user's files.
    if (st.st_uid != ::geteuid()) throw ECoreError(CoreProblem::JournalOtherOwner, EPERM, folder);
    if (st.st_mode & (S_IWGRP | S_IWOTH)) throw ECoreError(CoreProblem::JournalOpenToOthers, EPERM, folder);
}

void RaiseJournalError(const std::string& folder, int err, bool filesChanged) {
    throw EInOutError(filesChanged ? CoreProblem::JournalStopped : CoreProblem::JournalUnwritable, err, folder);
}

std::string WorkingFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string AbsolutePath(const std::string& path, const std::string& cwd) {
    // With path "a/./b//c" and cwd "/home/u", whole is "/home/u/a/./b//c" and the loop below
    // yields "/home/u/a/b/c". A relative path with an empty cwd comes back unchanged.
    const std::string whole = path.empty() || path[0] == '/' || cwd.empty() ? path : cwd + "/" + path;
    if (whole.empty() || whole[0] != '/') return whole;
    std::string out;
    for (size_t at = 0; at < whole.size();) {
        size_t end = whole.find('/', at);
        if (end == std::string::npos) end = whole.size();
        const std::string_view part(whole.data() + at, end - at);
        if (!part.empty() && part != ".") out.append("/").append(part);
        at = end + 1;
    }
    // Only slashes and dots, as in "/./", leave out empty, so the root is returned.
    return out.empty() ? "/" : out;
}

} // namespace brindlex
