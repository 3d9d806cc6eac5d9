/*
 * Proposes a file's new name from its ID3v1 tag or its ID3v2 texts, and reads the setting that
 * says which tag comes first. NameProposer converts the pattern and protected words to the code
 * page once, for ID3v1 names, and keeps the UTF-8 forms for ID3v2 names. ProposedName reads one
 * file's tags and runs a single proposer on them.
 */
#include "core/batch/proposed_name.h"

#include "core/batch/folder_scan.h"
#include "core/platform/codepage.h"
#include "core/platform/ini_file.h"
#include "core/platform/settings_location.h"

#include <algorithm>

namespace brindlex {

const char* NameSourceWord(NameSource source) { return source == NameSource::Id3v2First ? "v2" : "v1"; }

bool ParseNameSource(std::string_view word, NameSource& source) {
    if (word == "v1")
        source = NameSource::Id3v1First;
    else if (word == "v2")
        source = NameSource::Id3v2First;
    else
        return false;
    return true;
}

NameSource NameSourceSetting(const IniFile& settings) {
    NameSource source = NameSource::Id3v1First;
    // The parse result is ignored: on a missing key or another word, source keeps its Id3v1First
    // default.
    ParseNameSource(settings.ReadString(kSettingsSection, kNameSourceKey, ""), source);
    return source;
}

NameProposer::NameProposer(const NameRules& rules)
    : rules_(rules), codePagePattern_(FromUtf8(rules.Pattern)), codePageProtected_(FromUtf8(rules.ProtectedWords)),
      protected_(rules.ProtectedWords) {}

NameProposal NameProposer::Propose(const std::string& name, const Id3v1Tag& id3v1, const Id3v2NameTexts* id3v2) const {
    // ID3v2 wins when its texts exist and are preferred, or when the file has no ID3v1 tag; e.g.
    // Id3v1First with an untagged file and ID3v2 texts still gives an ID3v2 name.
    const bool useId3v2 = id3v2 && (rules_.Source == NameSource::Id3v2First || !id3v1.IsTagged());
    NameProposal p;
    if (useId3v2) {
        p.Name = BuildUnicodeFileName(*id3v2, rules_.Pattern, protected_, rules_.Modes);
        p.From = NameTag::Id3v2;
    } else if (id3v1.IsTagged()) {
        // Built in the code page, then converted only when a byte is 0x80 or above.
        p.Name = BuildFileName(id3v1, codePagePattern_, codePageProtected_, rules_.Modes);
        // Plain ASCII is the same in every code page and in UTF-8.
        if (!std::all_of(p.Name.begin(), p.Name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            p.Name = ToUtf8(p.Name);
        p.Name = FitFileName(std::move(p.Name));
        p.From = NameTag::Id3v1;
    }
    // Without a tag, or with nothing of a name left, the file keeps the one it has.
    if (p.Name.empty()) p = {name, NameTag::None};
    return p;
}

std::string ProposedName(const std::string& folder, const std::string& name, const NameRules& rules) {
    const ScannedFile file = ReadFileTags(folder, name, rules.Source == NameSource::Id3v2First);
    return NameProposer(rules).Propose(name, file.Tag, file.Id3v2.get()).Name;
}

} // namespace brindlex
