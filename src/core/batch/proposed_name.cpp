#include "core/batch/proposed_name.h"

#include "core/batch/folder_scan.h"
#include "core/platform/file_io.h"

namespace brindlex {

std::string ProposedName(const std::string& folder, const std::string& name, const NameRules& rules) {
    ScannedFile file;
    file.Name = name;
    file.Tag = ReadId3v1Tag(JoinPath(folder, name));
    return ProposedNameFromTag(file, rules);
}

} // namespace brindlex
