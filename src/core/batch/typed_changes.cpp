/*
 * Reports, field by field, where the multi-file writer would store a typed value other than as
 * typed. Each set text goes to the tag code page and back and is measured against its field's
 * width, and the track is checked as a number. Findings come in field order, with the track last.
 */
#include "core/batch/typed_changes.h"

#include "core/platform/codepage.h"

#include <charconv>

namespace brindlex {

namespace {

// The track as typed is kept when it is a whole number 0..255 (a '+' or leading zeros allowed).
bool TrackKept(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes no '+', so one is skipped first: "+007" parses as 7 and is kept, "256" is
    // not, and a lone "+" leaves nothing to parse and fails.
    if (begin != end && *begin == '+') ++begin;
    long long value = -1;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end && value >= 0 && value <= 255;
}

} // namespace

std::vector<TypedFieldChange> TypedFieldChanges(const MultiTagFields& typed) {
    using namespace id3v1;
    const std::pair<const char*, const std::optional<std::string>*> texts[] = {
        {"title", &typed.Title}, {"artist", &typed.Artist}, {"album", &typed.Album},
        {"comment", &typed.Comment}, {"year", &typed.Year}};
    std::vector<TypedFieldChange> changes;
    for (const auto& [field, value] : texts) {
        if (!*value) continue;
        const std::string stored = FromUtf8(**value);
        const std::string_view name(field);
        const int width = name == "comment" ? kCommentWidth : name == "year" ? kYearWidth : kTextWidth;
        // A text that does not come back unchanged from the round trip held a character the code
        // page lacks.
        if (ToUtf8(stored) != **value) changes.push_back({field, TypedChange::NotInCodePage, "", 0});
        // Spaces alone past the width are no cut: "ab  " in a width of 2 passes.
        if (stored.size() > static_cast<size_t>(width) &&
            stored.find_first_not_of(' ', static_cast<size_t>(width)) != std::string::npos)
            changes.push_back({field, TypedChange::Cut, ToUtf8(stored.substr(0, static_cast<size_t>(width))), width});
    }
    // An absent or empty track is no change; otherwise the number shown is what TrackFromText
    // stores.
    if (typed.TrackText && !typed.TrackText->empty() && !TrackKept(*typed.TrackText))
        changes.push_back({"track", TypedChange::TrackMapped, std::to_string(TrackFromText(*typed.TrackText)), 0});
    return changes;
}

} // namespace brindlex
