// Renaming one file of a folder to its proposed name, with numbered suffixes on a clash.
#pragma once

#include <string>

struct RenameResult {
    std::string NewName; // the name the file has now (the old one when every attempt failed)
    int Error = 0;       // 0, or the errno of the last failed attempt
};

// Renames folder/currentName to the proposed name's base (all but its last 4 characters) + ".mp3";
// when that name is taken, to base + "_001.mp3" ... "_999.mp3", the first that is free. Never
// replaces another file; renaming a file onto its own name succeeds.
RenameResult RenameToProposedName(const std::string& folder, const std::string& currentName,
                                  const std::string& proposedName);
