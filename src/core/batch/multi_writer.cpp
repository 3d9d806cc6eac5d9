#include "core/batch/multi_writer.h"

#include "core/batch/trailer_batch.h"

#include <charconv>
#include <cstring>

namespace brindlex {

uint8_t TrackFromText(const std::string& text) {
    long long value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // One sign at most: from_chars takes '-' but not '+', so "+-5" must not get past it.
    if (begin != end && *begin == '+') ++begin;
    if (begin != text.data() && begin != end && *begin == '-') return 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) return 0;
    return static_cast<uint8_t>(value & 0xFF);
}

Id3v1Block BuildMultiTrailer(const Id3v1Tag& fileTag, const MultiTagFields& f) {
    using namespace id3v1;
    const bool tagged = fileTag.IsTagged();
    auto settle = [&](const std::optional<std::string>& field, const std::string& own, const std::string& untagged,
                      size_t cut) { return field ? field->substr(0, cut) : tagged ? own : untagged; };

    Id3v1Block b{};
    std::memcpy(b.data(), "TAG", 3);
    // The title alone is padded with spaces, the other texts with zero bytes. This is the layout
    // this command has always written; trailers are compared byte for byte against it, so a
    // tidier zero fill here would change every file the command touches.
    PutField(b, kTitle, kTextWidth, settle(f.Title, fileTag.Title, "", 30), ' ');
    PutField(b, kArtist, kTextWidth, settle(f.Artist, fileTag.Artist, "", 30));
    PutField(b, kAlbum, kTextWidth, settle(f.Album, fileTag.Album, "", 30));
    PutField(b, kYear, kYearWidth, settle(f.Year, fileTag.Year, "", 4));
    // An untagged file's comment starts as spaces, the same layout as the title's padding.
    PutField(b, kComment, kCommentWidth, settle(f.Comment, fileTag.Comment, std::string(30, ' '), 29));
    b[kTrack] = f.TrackText ? TrackFromText(*f.TrackText) : tagged ? fileTag.Track : 0;
    b[kGenre] = f.Genre ? *f.Genre : tagged ? fileTag.Genre : kNoGenre;
    return b;
}

Id3v1WriteResult WriteMultiTag(const std::string& path, const MultiTagFields& fields) {
    return UpdateId3v1Block(path, [&](const Id3v1Tag& present) { return BuildMultiTrailer(present, fields); });
}

void WriteMultiTags(const std::vector<std::string>& paths, const MultiTagFields& fields, JournalEntry* journal,
                    std::string* failedPath, const std::function<void(size_t)>& progress,
                    std::vector<std::pair<std::string, int>>* passedOver, const std::atomic<bool>* stop) {
    const auto build = [&](size_t, const FileStamp&, const std::optional<Id3v1Block>& present) {
        const Id3v1Tag tag = present ? DecodeId3v1Block(*present) : Id3v1Tag{};
        return TrailerPlan{TrailerAction::Write, BuildMultiTrailer(tag, fields), {}};
    };
    const std::vector<TrailerOutcome> outcomes = ChangeTrailers(paths, build, journal, true, progress, stop);
    if (passedOver)
        for (size_t i = 0; i < outcomes.size(); ++i)
            if (outcomes[i].PassedOver()) passedOver->emplace_back(paths[i], outcomes[i].Error);
    RaiseFirstTrailerFailure(outcomes, paths, failedPath);
}

} // namespace brindlex
