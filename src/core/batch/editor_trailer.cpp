/*
 * Builds the single-file editor's ID3v1 trailer from its fields and saves it through the batch
 * trailer writer, given a one-file list.
 */
#include "core/batch/editor_trailer.h"

#include "core/batch/multi_writer.h"
#include "core/batch/trailer_batch.h"

#include <cstring>

namespace brindlex {

Id3v1Block BuildEditorTrailer(const EditorFields& f) {
    using namespace id3v1;
    Id3v1Block b{};
    std::memcpy(b.data(), "TAG", 3);
    PutField(b, kTitle, kTextWidth, f.Title);
    PutField(b, kArtist, kTextWidth, f.Artist);
    PutField(b, kAlbum, kTextWidth, f.Album);
    PutField(b, kYear, kYearWidth, f.Year);
    PutField(b, kComment, kCommentWidth, f.Comment);
    b[kTrack] = TrackFromText(f.TrackText);
    b[kGenre] = f.Genre;
    return b;
}

int SaveTrailer(const std::string& path, const Id3v1Block& block, JournalEntry* journal) {
    const std::vector<std::string> paths{path};
    // The plan ignores the file's present trailer and always writes the given block.
    const auto write = [&](size_t, const FileStamp&, const std::optional<Id3v1Block>&) {
        return TrailerPlan{TrailerAction::Write, block, {}};
    };
    const std::vector<TrailerOutcome> outcomes = ChangeTrailers(paths, write, journal, true);
    RaiseFirstTrailerFailure(outcomes, paths);
    // Failures have already been raised by RaiseFirstTrailerFailure; what remains is a passed-over
    // file's code, or 0.
    return outcomes.front().PassedOver() ? outcomes.front().Error : 0;
}

} // namespace brindlex
