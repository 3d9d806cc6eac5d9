#include "core/batch/proposed_name.h"

#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/tags/id3v1.h"

namespace brindlex {

std::string ProposedName(const std::string& folder, const std::string& name, const NameRules& rules) {
    const Id3v1Tag tag = ReadId3v1Tag(JoinPath(folder, name));
    const std::string built = BuildFileName(tag, rules.Pattern, rules.ProtectedWords, rules.Modes);
    // Without a tag, or with nothing of a name left, the file keeps the one it has.
    return built.empty() ? name : ToUtf8(built);
}

} // namespace brindlex
