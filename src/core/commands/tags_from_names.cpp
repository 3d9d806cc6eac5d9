/*
 * Reads tag fields out of file names by a pattern and writes them with the multi-file writer under
 * one journal entry. Planning reads names only. TagsFromNames plans every path and passes the
 * matching ones to WriteFileTags. It then maps the writer's report (the failed path, the
 * passed-over files, each ID3v2 outcome) back to one outcome per path.
 */
#include "core/commands/tags_from_names.h"

#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/platform/codepage.h"

namespace brindlex {

namespace {

std::string_view FileNameOf(std::string_view path) {
    // Only '/' separates: "a/b.mp3" gives "b.mp3", and a path with no slash is its own name.
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

NameReading PlanTagsFromName(std::string_view path, const NameTagsRequest& request) {
    return ReadNameFields(NameWithoutMp3(FileNameOf(path)), request.Pattern, request.Options);
}

std::vector<NameReading> PlanTagsFromNames(const std::vector<std::string>& paths, const NameTagsRequest& request) {
    std::vector<NameReading> plan;
    plan.reserve(paths.size());
    for (const std::string& path : paths) plan.push_back(PlanTagsFromName(path, request));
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

FileTagFields NameTagFields(const NameFields& name) {
    FileTagFields fields;
    fields.V1 = TypedTagFields(name);
    // Only the ID3v1 texts go to the code page; the track stays as typed and ID3v2 keeps UTF-8.
    for (std::optional<std::string>* text : {&fields.V1.Title, &fields.V1.Artist, &fields.V1.Album})
        if (*text) *text = FromUtf8(**text);
    fields.V2.Title = name.Title;
    fields.V2.Artist = name.Artist;
    fields.V2.Album = name.Album;
    fields.V2.Track = name.Track;
    return fields;
}

std::vector<NameTagsFile> TagsFromNames(Journal& journal, const std::string& command,
                                        const std::vector<std::string>& paths, const NameTagsRequest& request,
                                        const CommandProgress& progress) {
    std::vector<NameTagsFile> result(paths.size());
    // files, fields and matched share one index, and matched[n] is the n-th written file's index
    // in paths.
    std::vector<size_t> matched;  // indexes into paths
    std::vector<std::string> files;
    std::vector<FileTagFields> fields;
    std::vector<NameReading> plan = PlanTagsFromNames(paths, request);
    for (size_t i = 0; i < paths.size(); ++i) {
        result[i].Reading = std::move(plan[i]);
        if (!result[i].Reading.Matched()) {
            result[i].Outcome = NameTagsOutcome::NoMatch;
            continue;
        }
        matched.push_back(i);
        files.push_back(paths[i]);
        fields.push_back(NameTagFields(result[i].Reading.Fields));
    }
    // No name matched: every outcome is NoMatch and no entry is opened.
    if (files.empty()) return result;

    const std::unique_ptr<JournalEntry> entry = journal.Begin(command, files);
    std::vector<bool> reached(files.size(), false);
    // Marks which files the writer got to, and tells progress the path's index rather than the
    // writer's.
    const auto reach = [&](size_t n) {
        reached[n] = true;
        if (progress.FileReached) progress.FileReached(matched[n]);
    };
    const FileTagsResult written = WriteFileTags(files, fields, request.V2, entry.get(), reach, progress.Stop);

    // The writer goes through a batch's ID3v2 changes before its trailers: should a trailer fail
    // after them, a later file counts as written when its ID3v2 tag was.
    size_t failed = files.size();
    // failed stays files.size() when nothing failed. Example: files {a, b, c} with FailedPath b
    // gives failed = 1.
    for (size_t n = 0; n < files.size(); ++n)
        if (files[n] == written.FailedPath) failed = n;
    for (size_t n = 0; n < files.size(); ++n) {
        NameTagsFile& file = result[matched[n]];
        file.V2 = written.V2[n];
        const bool v2Written = file.V2.Written == V2Written::Updated || file.V2.Written == V2Written::Added;
        if (n == failed) {
            file.Outcome = NameTagsOutcome::Failed;
            file.Error = written.FailedErrno;
        } else if (reached[n] && (n < failed || v2Written)) {
            file.Outcome = NameTagsOutcome::Written;
        }
    }
    // Applied last, so a passed-over file's outcome replaces Written.
    for (const auto& [path, error] : written.PassedOver)
        for (size_t n = 0; n < files.size(); ++n)
            if (files[n] == path) {
                result[matched[n]].Outcome = NameTagsOutcome::PassedOver;
                result[matched[n]].Error = error;
            }
    return result;
}

} // namespace brindlex
