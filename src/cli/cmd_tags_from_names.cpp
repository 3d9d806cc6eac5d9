// `tags-from-names`: each file's name read by a name pattern, the fields it names written to its tags.
#include "cli/cli_args.h"
#include "cli/cli_journal.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/tag_write_texts.h"
#include "core/batch/trailer_batch.h"
#include "core/batch/typed_changes.h"
#include "core/commands/tags_from_names.h"
#include "core/platform/codepage.h"
#include "core/platform/io_error.h"
#include "core/tags/name_pattern.h"

#include <cstdio>

using namespace brindlex;

namespace {

const char* kTagsFromNamesHelp =
    "usage: brindlex-cli tags-from-names [--pattern P] [--underscores] [--dry-run] [--json] [--strict]\n"
    "                                    [--v2 update|leave|add] [-0] [--files-from LIST] DIR|FILE...\n"
    "Reads each FILE's name (every MP3 file of a DIR) without \".mp3\" by the pattern P and writes the\n"
    "fields it names to the file's tags; the other fields keep the file's values. P: %1 artist, %2 title,\n"
    "%3 album, %4 track (digits), %% a percent sign, any other text as it stands in the names (default\n"
    "\"%1 - %2\"). Each field takes as few characters as it can, the last one the rest: \"07. Kult - Arahja\n"
    "- live\" by \"%4. %1 - %2\" gives artist \"Kult\", title \"Arahja - live\". Spaces around a field are\n"
    "dropped; --underscores reads \"_\" as a space. A name that does not match, or gives an empty field,\n"
    "is named on stderr and its file left alone (exit 1).\n"
    "The ID3v1 tag gets the texts through the code page, cut to its fields; what it stores otherwise\n"
    "than the name gives is named on stderr, and with --strict nothing is written then (exit 1).\n"
    "--v2: update (the default: the settings key ID3v2Writes, else update) writes the fields to the ID3v2\n"
    "tag a file has too, whole; leave writes the ID3v1 tag only; add also gives a file without ID3v2 a new\n"
    "version 2.4 tag. An ID3v2 tag that cannot be rewritten faithfully is named on stderr and left as it is.\n"
    "Prints \"FILE<TAB>artist=...<TAB>title=...\" for each file written; --dry-run writes nothing and\n"
    "prints what a real run would write; --json prints [one object per file] with its fields or why its\n"
    "name does not match. Stops at the first file that cannot be written; the files before it keep\n"
    "their new tags. 'undo' puts the files back as they were.\n"
    "A FILE of \"-\" or --files-from LIST reads the names from there, one per line (NUL-terminated with -0).\n";

// The stderr text for a name the pattern does not read. Any reason other than the two named gets
// the plain sentence.
const char* MismatchText(NameMismatch mismatch) {
    switch (mismatch) {
    case NameMismatch::FieldEmpty: return "the name does not match the pattern: a field would be empty";
    case NameMismatch::TrackNotNumber: return "the name does not match the pattern: the track is not a number";
    default: return "the name does not match the pattern";
    }
}

// The fixed words of the --json "reason" key. Every reason other than the two named becomes
// "text-not-found".
const char* MismatchWord(NameMismatch mismatch) {
    switch (mismatch) {
    case NameMismatch::FieldEmpty: return "field-empty";
    case NameMismatch::TrackNotNumber: return "track-not-number";
    default: return "text-not-found";
    }
}

// The fields a name gives, in the order of the tag's fields.
std::vector<std::pair<const char*, const std::string*>> FieldList(const NameFields& f) {
    // The pointers point into f, so the list is good only while f lives. Fields the name did not
    // give are left out: pattern "%1 - %2" gives artist and title only.
    std::vector<std::pair<const char*, const std::string*>> list;
    const std::pair<const char*, const std::optional<std::string>*> all[] = {
        {"artist", &f.Artist}, {"title", &f.Title}, {"album", &f.Album}, {"track", &f.Track}};
    // *value tests whether the optional is set; &**value is the string inside it.
    for (const auto& [key, value] : all)
        if (*value) list.emplace_back(key, &**value);
    return list;
}

// What ID3v1 stores otherwise than the name gives it; false when nothing.
bool WarnTypedChanges(const std::string& path, const NameFields& fields) {
    // Runs the same check `write` makes on typed options, with the name's fields converted to that
    // shape first.
    const std::vector<TypedFieldChange> changes = TypedFieldChanges(TypedTagFields(fields));
    for (const TypedFieldChange& c : changes) {
        const char* field = c.Field.c_str();
        switch (c.Change) {
        case TypedChange::Cut:
            std::fprintf(stderr, "brindlex-cli: warning: %s: %s cut to %d characters: \"%s\"\n", path.c_str(), field,
                         c.Width, c.Stored.c_str());
            break;
        case TypedChange::NotInCodePage:
            std::fprintf(stderr, "brindlex-cli: warning: %s: %s: characters outside the code page %s written as '?'\n",
                         path.c_str(), field, CurrentCodePage().c_str());
            break;
        case TypedChange::TrackMapped:
            std::fprintf(stderr, "brindlex-cli: warning: %s: track %s stored as %s\n", path.c_str(),
                         fields.Track->c_str(), c.Stored.c_str());
            break;
        }
    }
    // True when any field would be stored differently; the caller uses it to decide --strict.
    return !changes.empty();
}

// One object per line, indented two spaces, with a comma before every object but the first. Two
// files give "[\n  {...},\n  {...}\n]\n", and no files give "[]\n".
void PrintJson(const std::vector<std::string>& files, const std::vector<NameReading>& plan) {
    std::string line;
    std::fputs("[", stdout);
    for (size_t i = 0; i < files.size(); ++i) {
        // Each line starts again from empty. A new writer per file starts with no open brackets
        // and no comma due.
        line.assign(i == 0 ? "\n  " : ",\n  ");
        JsonLineWriter w(line);
        // Name, not String, so a file name that is not valid UTF-8 also gets its exact bytes under
        // "file_bytes".
        w.Object().Name("file", files[i]).Key("matched").Bool(plan[i].Matched());
        if (plan[i].Matched()) {
            w.Key("fields").Object();
            for (const auto& [key, value] : FieldList(plan[i].Fields)) w.Key(key).String(*value);
            w.End();
        } else {
            w.Key("reason").String(MismatchWord(plan[i].Mismatch));
        }
        w.End();
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    std::fputs(files.empty() ? "]\n" : "\n]\n", stdout);
}

// Tab-separated key=value pairs after the name, e.g. "a.mp3\tartist=Kult\ttitle=Arahja".
void PrintLine(const std::string& file, const NameFields& fields) {
    std::string line = file;
    for (const auto& [key, value] : FieldList(fields)) line.append("\t").append(key).append("=").append(*value);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

} // namespace

int RunTagsFromNames(const Args& args, const IniFile& settings) {
    CliArgs a(args, {"--pattern", "--v2", "--files-from"},
              {"--underscores", "--dry-run", "--json", "--strict", "--null", "--help"});
    std::vector<std::string> operands;
    if (const std::optional<int> status =
            ReadFileOperands(a, "tags-from-names", kTagsFromNamesHelp, "give a folder or files", operands))
        return *status;
    NameTagsRequest request;
    request.Pattern = a.value("--pattern", kDefaultNamePattern);
    // A pattern with no field token is refused as a usage error, before any file is read.
    if (!PatternNamesField(request.Pattern))
        return UsageError("tags-from-names", "the pattern names no field (%1 artist, %2 title, %3 album, %4 track)");
    request.Options.UnderscoresAsSpaces = a.has("--underscores");
    // The settings give the default; --v2 overrides it. ParseV2WriteMode returns false for a word
    // it does not know.
    request.V2 = V2WriteModeSetting(settings);
    if (auto mode = a.value("--v2"); mode && !ParseV2WriteMode(*mode, request.V2))
        return UsageError("tags-from-names", "--v2 takes update, leave or add, not '" + *mode + "'");

    const std::vector<std::string> files = WithFoldersAsTheirMp3Files(operands);

    // The plan is all there is to a dry run, and what the real run carries out.
    const std::vector<NameReading> plan = PlanTagsFromNames(files, request);
    int status = cliDone;
    bool changed = false;
    // Matched files only have their ID3v1 losses warned about. A name that does not match sets
    // exit status 1, but the other files still go on to be written.
    for (size_t i = 0; i < files.size(); ++i) {
        if (plan[i].Matched()) {
            changed |= WarnTypedChanges(files[i], plan[i].Fields);
            continue;
        }
        std::fprintf(stderr, "brindlex-cli: %s: %s\n", files[i].c_str(), MismatchText(plan[i].Mismatch));
        status = cliFileFailed;
    }
    // Checked after every warning has been printed, so all of them are seen. Names that do not
    // match do not trigger --strict on their own.
    if (changed && a.has("--strict")) {
        std::fputs("brindlex-cli: --strict: no file written\n", stderr);
        return cliFileFailed;
    }
    // A dry run returns 1 when any name did not match, the same as a real run would.
    if (a.has("--dry-run")) {
        if (a.has("--json")) {
            PrintJson(files, plan);
        } else {
            for (size_t i = 0; i < files.size(); ++i)
                if (plan[i].Matched()) PrintLine(files[i], plan[i].Fields);
        }
        return status;
    }

    // done[i] belongs to files[i].
    const std::vector<NameTagsFile> done = TagsFromNames(CliJournal(), "tags-from-names", files, request);
    std::vector<std::string> shown;  // the files written and the ones that do not match, for --json
    std::vector<NameReading> shownPlan;
    for (size_t i = 0; i < files.size(); ++i) {
        const NameTagsFile& f = done[i];
        // A refused ID3v2 rewrite is told whatever the file's outcome.
        if (f.V2.Written == V2Written::Refused)
            std::fprintf(stderr, "brindlex-cli: %s: ID3v2 tag left as it is: %s\n", files[i].c_str(),
                         TagWriteRefusalText(f.V2.Refusal));
        switch (f.Outcome) {
        case NameTagsOutcome::Written:
            if (!a.has("--json")) PrintLine(files[i], f.Reading.Fields);
            break;
        // continue keeps failed files out of the --json list, which holds only written files and
        // names that did not match.
        case NameTagsOutcome::PassedOver:
            std::fprintf(stderr, "brindlex-cli: %s: %s; not written\n", files[i].c_str(), TrailerErrorText(f.Error).c_str());
            status = cliFileFailed;
            continue;
        case NameTagsOutcome::Failed:
            std::fprintf(stderr, "brindlex-cli: %s: %s\n", files[i].c_str(), SystemErrorTextFromErrno(f.Error).c_str());
            status = cliFileFailed;
            continue;
        // break, not continue, so the file still appears in the --json output with its reason.
        case NameTagsOutcome::NoMatch: break;  // told above
        // Files after a stop were never touched and are not shown.
        case NameTagsOutcome::NotReached: continue;
        }
        shown.push_back(files[i]);
        shownPlan.push_back(f.Reading);
    }
    // Printed once every file is done, so the JSON array is not split by stderr lines.
    if (a.has("--json")) PrintJson(shown, shownPlan);
    return status;
}
