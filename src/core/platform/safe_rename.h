// Renaming within one folder that never replaces another file.
#pragma once

#include <string>

namespace brindlex {

// Renames folder/from to folder/to. Fails with EEXIST, touching neither file, when another file
// named `to` exists. Renaming a file onto itself succeeds. A change of letter case alone works
// also on case-insensitive file systems (through a temporary name). Returns 0 or the errno.
int RenameNoReplace(const std::string& folder, const std::string& from, const std::string& to);

// The temporary names a case change goes through: attempt 0 .. kCaseChangeAttempts - 1 of the
// process `pid`. An undo looks for a file a crash left under one of them.
inline constexpr int kCaseChangeAttempts = 100;
std::string CaseChangeTempName(long pid, int attempt);

} // namespace brindlex
