#include "core/commands/tags_from_names.h"

#include "core/batch/trailer_batch.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/platform/codepage.h"

namespace brindlex {

namespace {

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The fields in the tag code page, as the trailer stores them.
MultiTagFields StoredTagFields(const NameFields& name) {
    MultiTagFields fields = TypedTagFields(name);
    for (std::optional<std::string>* text : {&fields.Title, &fields.Artist, &fields.Album})
        if (*text) *text = FromUtf8(**text);
    return fields;
}

} // namespace

std::vector<NameReading> PlanTagsFromNames(const std::vector<std::string>& paths, const NameTagsRequest& request) {
    std::vector<NameReading> plan;
    plan.reserve(paths.size());
    for (const std::string& path : paths)
        plan.push_back(ReadNameFields(NameWithoutMp3(FileNameOf(path)), request.Pattern, request.Options));
    return plan;
}

MultiTagFields TypedTagFields(const NameFields& name) {
    MultiTagFields fields;
    fields.Title = name.Title;
    fields.Artist = name.Artist;
    fields.Album = name.Album;
    fields.TrackText = name.Track;
    return fields;
}

std::vector<NameTagsFile> TagsFromNames(Journal& journal, const std::string& command,
                                        const std::vector<std::string>& paths, const NameTagsRequest& request,
                                        const CommandProgress& progress) {
    std::vector<NameTagsFile> result(paths.size());
    std::vector<size_t> matched;  // indexes into paths
    std::vector<std::string> files;
    std::vector<MultiTagFields> fields;
    std::vector<NameReading> plan = PlanTagsFromNames(paths, request);
    for (size_t i = 0; i < paths.size(); ++i) {
        result[i].Reading = std::move(plan[i]);
        if (!result[i].Reading.Matched()) {
            result[i].Outcome = NameTagsOutcome::NoMatch;
            continue;
        }
        matched.push_back(i);
        files.push_back(paths[i]);
        fields.push_back(StoredTagFields(result[i].Reading.Fields));
    }
    if (files.empty()) return result;

    const std::unique_ptr<JournalEntry> entry = journal.Begin(command, files);
    const auto reached = [&](size_t n) {
        if (progress.FileReached) progress.FileReached(matched[n]);
    };
    // Each file's trailer is built under its lock from its own tag and its own name's fields.
    const auto build = [&](size_t n, const FileStamp&, const std::optional<Id3v1Block>& present) {
        const Id3v1Tag tag = present ? DecodeId3v1Block(*present) : Id3v1Tag{};
        return TrailerPlan{TrailerAction::Write, BuildMultiTrailer(tag, fields[n]), {}};
    };
    const std::vector<TrailerOutcome> outcomes = ChangeTrailers(files, build, entry.get(), true, reached, progress.Stop);
    for (size_t n = 0; n < outcomes.size(); ++n) {
        const TrailerOutcome& o = outcomes[n];
        NameTagsFile& file = result[matched[n]];
        file.Error = o.Error;
        if (o.Changed)
            file.Outcome = NameTagsOutcome::Written;
        else if (o.PassedOver())
            file.Outcome = NameTagsOutcome::PassedOver;
        else if (o.Error)
            file.Outcome = NameTagsOutcome::Failed;
    }
    return result;
}

} // namespace brindlex
