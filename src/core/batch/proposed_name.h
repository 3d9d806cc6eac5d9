// The name the file list proposes for one file of a folder.
#pragma once

#include "core/tags/name_pattern.h"

#include <string>

namespace brindlex {

// Pattern and protected words are 8-bit code-page text, like the tag texts.
struct NameRules {
    std::string Pattern = kDefaultNamePattern;
    std::string ProtectedWords = kDefaultProtectedWords;
    NameCaseModes Modes;
};

// The proposed name as a file name (UTF-8 bytes, as names are on disk): BuildFileName over the
// file's ID3v1 tag converted from the code page, or the present name for a file without a tag and
// for one whose tag leaves nothing of a name.
std::string ProposedName(const std::string& folder, const std::string& name, const NameRules& rules);

} // namespace brindlex
