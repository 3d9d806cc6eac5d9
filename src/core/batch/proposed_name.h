// The name the file list proposes for one file of a folder, from its ID3v1 or its ID3v2 tag.
#pragma once

#include "core/tags/id3v1.h"
#include "core/tags/name_pattern.h"
#include "core/tags/unicode_name.h"

#include <string>
#include <string_view>

namespace brindlex {

// Which tag a name is made from first: ID3v1 where the file has one, else ID3v2 (every file an
// ID3v1 tag named keeps its name); or ID3v2 where the file has one, else ID3v1.
enum class NameSource : uint8_t { Id3v1First, Id3v2First };

// The settings' and the command line's words for a source: "v1", "v2".
const char* NameSourceWord(NameSource source);
// False, and `source` untouched, for any other word.
bool ParseNameSource(std::string_view word, NameSource& source);

// The settings key that keeps the source ("v1" or "v2"), for the window and brindlex-cli alike.
inline constexpr const char* kNameSourceKey = "NameSource";
class IniFile;
// The source the settings keep; Id3v1First when the key is missing or holds another word.
NameSource NameSourceSetting(const IniFile& settings);

// The tag a proposed name was made from; None when the file keeps its present name.
enum class NameTag : uint8_t { None, Id3v1, Id3v2 };

// Pattern and protected words as typed (UTF-8): ID3v2 texts meet them as they are, ID3v1 texts
// in the code page.
struct NameRules {
    std::string Pattern = kDefaultNamePattern;
    std::string ProtectedWords = kDefaultProtectedWords;
    NameCaseModes Modes;
    NameSource Source = NameSource::Id3v1First;
};

struct NameProposal {
    std::string Name;  // a file name (UTF-8 bytes, as names are on disk)
    NameTag From = NameTag::None;
};

// Proposes the names of many files under one set of rules (converted once).
class NameProposer {
public:
    explicit NameProposer(const NameRules& rules);

    // The name from the preferred tag the file has: an ID3v1 tag (`id3v1`, when tagged) through
    // BuildFileName in the code page, converted to UTF-8; ID3v2 texts (`id3v2`, null when the file
    // has none) through BuildUnicodeFileName. Either fitted by FitFileName. A file without either,
    // or whose tag leaves nothing of a name, keeps `name`.
    NameProposal Propose(const std::string& name, const Id3v1Tag& id3v1, const Id3v2NameTexts* id3v2) const;

private:
    NameRules rules_;
    std::string codePagePattern_, codePageProtected_;  // for ID3v1 texts
    ProtectedWords protected_;                          // for ID3v2 texts
};

// The proposed name of one file of a folder, its tags read through one open.
std::string ProposedName(const std::string& folder, const std::string& name, const NameRules& rules);

} // namespace brindlex
