// Tags read out of a file name by a name pattern: the pattern of BuildFileName read backwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindlex {

// The fields a pattern names, as the name gives them (UTF-8 as the name is); a field the pattern
// does not name stays nullopt.
struct NameFields {
    std::optional<std::string> Artist, Title, Album;
    std::optional<std::string> Track;  // decimal digits without leading zeros ("07" -> "7", "00" -> "0")

    bool operator==(const NameFields&) const = default;
};

// Why a name did not match; the first of these that holds is given.
enum class NameMismatch {
    None,            // the name matched
    TextNotFound,    // the text the pattern puts between, before or after the fields is not in the name so
    FieldEmpty,      // it is, but only with a field of nothing but spaces
    TrackNotNumber,  // it is, but only with a track (%4) that is not all digits
};

struct NameReading {
    NameMismatch Mismatch = NameMismatch::None;
    NameFields Fields;  // empty unless the name matched

    bool Matched() const { return Mismatch == NameMismatch::None; }
};

struct NameReadOptions {
    bool UnderscoresAsSpaces = false;  // "_" in the name and the pattern reads as a space
};

// Reads `name` (a file name without ".mp3") by `pattern`: %1 artist, %2 title, %3 album, %4 track,
// %% a percent sign; any other text must stand in the name as it stands in the pattern (another
// code and a final '%' stand for no text, as BuildFileName reads them). Each field takes as few
// characters as it can while the rest of the name still matches, the last one the rest; spaces
// (characters 0..32) around a field are trimmed off it; a field is never empty, and the track is
// all digits. A code given twice matches a field of its own; the first one's text is kept.
// Fields never split a UTF-8 character.
NameReading ReadNameFields(std::string_view name, std::string_view pattern, const NameReadOptions& options = {});

// True when the pattern names at least one field (%1 to %4).
bool PatternNamesField(std::string_view pattern);

// `fileName` without a final ".mp3" in any letter case.
std::string_view NameWithoutMp3(std::string_view fileName);

} // namespace brindlex
