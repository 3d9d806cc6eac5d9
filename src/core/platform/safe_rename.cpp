/*
 * Renames within one folder without replacing another file. It tries renameat2 with
 * RENAME_NOREPLACE first and falls back to link and unlink where the file system lacks that flag.
 * When the target exists only because a case-insensitive file system sees the source under its new
 * case, the file moves through a temporary name in two steps.
 */
#include "core/platform/safe_rename.h"

#include "core/platform/file_io.h"
#include "core/platform/text_compare.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlex {

namespace {

int RenameAt(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    // Any other error, EEXIST included, is final.
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
    // The file system lacks RENAME_NOREPLACE: link(2) fails on an existing target too.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // If the old name cannot be removed, the new link is taken away so the file keeps only its old
    // name.
    if (::unlink(from.c_str()) != 0) {
        const int unlinkErr = errno;
        ::unlink(to.c_str());
        return unlinkErr;
    }
    return 0;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

int RenameNoReplace(const std::string& folder, const std::string& from, const std::string& to) {
    // Both names must be plain names inside folder, and the target must not be empty.
    if (to.empty() || to.find('/') != std::string::npos || from.find('/') != std::string::npos) return EINVAL;
    const std::string src = JoinPath(folder, from);
    const std::string dst = JoinPath(folder, to);
    if (from == to) {
        struct stat st {};
        // Renaming a name onto itself succeeds if the file exists, and otherwise returns the lstat
        // errno.
        return ::lstat(src.c_str(), &st) == 0 ? 0 : errno;
    }
    const int err = RenameAt(src, dst);
    if (err != EEXIST) return err;
    // On a case-insensitive file system the "existing" target may be the file itself.
    if (CompareTextNoCase(from, to) != 0 || !SameFile(src, dst)) return EEXIST;
    // A temporary name that another file already holds is skipped; once all attempts are taken,
    // the rename gives up with EEXIST.
    for (int n = 0; n < kCaseChangeAttempts; ++n) {
        const std::string tmp = JoinPath(folder, CaseChangeTempName(::getpid(), n));
        const int first = RenameAt(src, tmp);
        if (first == EEXIST) continue;
        if (first != 0) return first;
        const int second = RenameAt(tmp, dst);
        // When the second step fails, the file is moved back to its old name and the error of the
        // second step is returned.
        if (second != 0) RenameAt(tmp, src);
        return second;
    }
    return EEXIST;
}

std::string CaseChangeTempName(long pid, int attempt) {
    return ".brindlex-rename-" + std::to_string(pid) + "-" + std::to_string(attempt);
}

} // namespace brindlex
