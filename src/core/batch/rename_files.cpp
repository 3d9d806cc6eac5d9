#include "core/batch/rename_files.h"

#include "core/platform/safe_rename.h"

#include <cerrno>
#include <cstdio>

RenameResult RenameToProposedName(const std::string& folder, const std::string& currentName,
                                  const std::string& proposedName) {
    const std::string base = proposedName.size() > 4 ? proposedName.substr(0, proposedName.size() - 4) : "";
    std::string target = base + ".mp3";
    int err = RenameNoReplace(folder, currentName, target);
    // Only a taken name is worth another try: any other failure (no access, a name the file
    // system refuses, a vanished source) fails the same way for every numbered name.
    for (int n = 1; err == EEXIST && n <= 999; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%3.3d.mp3", n);
        target = base + suffix;
        err = RenameNoReplace(folder, currentName, target);
    }
    if (err) return {currentName, err};
    return {target, 0};
}
