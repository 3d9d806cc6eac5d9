// `write`: the multi-file writer; each field option given is a checked field.
#include "cli/cli_args.h"
#include "cli/cli_journal.h"
#include "cli/commands.h"
#include "cli/tag_write_texts.h"
#include "core/batch/trailer_batch.h"
#include "core/commands/write_tags.h"
#include "core/batch/typed_changes.h"
#include "core/platform/codepage.h"
#include "core/platform/io_error.h"
#include "core/platform/ini_file.h"
#include "core/tags/genres.h"

#include <cstdio>

using namespace brindlex;

namespace {

const char* kWriteHelp =
    "usage: brindlex-cli write [--strict] [--title T] [--artist A] [--album B] [--comment C] [--year Y]\n"
    "                          [--genre NAME|NUMBER] [--track N] [--v2 update|leave|add] [-0] [--files-from LIST]\n"
    "                          DIR|FILE...\n"
    "Writes the given fields to every FILE (every MP3 file of a DIR); the others keep the file's values (a file without\n"
    "an ID3v1 tag gets empty ones). --v2 update (the default: the settings key ID3v2Writes, else update) also\n"
    "writes them, whole and as typed, into the ID3v2 tag a file has, keeping its other frames; leave writes\n"
    "the ID3v1 tag only; add also gives a file without ID3v2 a new version 2.4 tag. An ID3v2 tag that cannot\n"
    "be rewritten faithfully (encrypted, CRC, unreadable) is named on stderr and left as it is.\n"
    "In the ID3v1 tag, texts are cut to 30 (title, artist, album), 29 (comment) and 4\n"
    "(year) characters; the track is stored as its low 8 bits (0 when not a number); genre 255 is none.\n"
    "A value stored otherwise than typed (cut, a track outside 0..255, a character outside the code\n"
    "page, which becomes '?') is named on stderr; with --strict nothing is written then (exit 1).\n"
    "Stops at the first file that cannot be written; the files before it keep their new tags.\n"
    "A FILE of \"-\" or --files-from LIST reads the names from there, one per line (NUL-terminated with -0).\n";

} // namespace

int RunWrite(const Args& args, const IniFile& settings) {
    CliArgs a(args, {"--title", "--artist", "--album", "--comment", "--year", "--genre", "--track", "--v2", "--files-from"},
              {"--strict", "--null", "--help"});
    std::vector<std::string> operands;
    if (const std::optional<int> status = ReadFileOperands(a, "write", kWriteHelp, "no file given", operands))
        return *status;

    // typed keeps the options as given, in UTF-8. It feeds the ID3v2 fields and the loss check.
    // fields gets the same texts converted to the code page for ID3v1.
    MultiTagFields typed;
    typed.Title = a.value("--title");
    typed.Artist = a.value("--artist");
    typed.Album = a.value("--album");
    typed.Comment = a.value("--comment");
    typed.Year = a.value("--year");
    typed.TrackText = a.value("--track");
    MultiTagFields fields = typed;
    // Only the text fields are converted; the track text is left for the core to map.
    for (std::optional<std::string>* text : {&fields.Title, &fields.Artist, &fields.Album, &fields.Comment, &fields.Year})
        if (*text) *text = FromUtf8(**text);
    FileTagFields both;
    // The genre is filled in below, and only when --genre is given.
    both.V2 = {typed.Title, typed.Artist, typed.Album, typed.Year, typed.Comment, std::nullopt, typed.TrackText};
    if (auto genre = a.value("--genre")) {
        // A negative value means the name or number is not known. Otherwise the result fits a
        // byte: "--genre 17" stores 17 in ID3v1, and GenreName(17) goes to ID3v2.
        const int g = ParseGenre(*genre);
        if (g < 0) return UsageError("write", "unknown genre '" + *genre + "' (a name or a number 0 to 255)");
        fields.Genre = static_cast<uint8_t>(g);
        both.V2.Genre = GenreName(g);
    }
    // Assigned after the genre so that the ID3v1 fields carry it too.
    both.V1 = fields;
    V2WriteMode mode = V2WriteModeSetting(settings);
    if (auto v2 = a.value("--v2"))
        if (!ParseV2WriteMode(*v2, mode)) return UsageError("write", "--v2 takes update, leave or add, not '" + *v2 + "'");

    // The values are the same for every file, so what they lose is said once, before any write.
    const std::vector<TypedFieldChange> changes = TypedFieldChanges(typed);
    for (const TypedFieldChange& c : changes) {
        const char* field = c.Field.c_str();
        switch (c.Change) {
        case TypedChange::Cut:
            std::fprintf(stderr, "brindlex-cli: warning: %s cut to %d characters: \"%s\"\n", field, c.Width, c.Stored.c_str());
            break;
        case TypedChange::NotInCodePage:
            std::fprintf(stderr, "brindlex-cli: warning: %s: characters outside the code page %s written as '?'\n", field,
                         CurrentCodePage().c_str());
            break;
        case TypedChange::TrackMapped:
            std::fprintf(stderr, "brindlex-cli: warning: track %s stored as %s\n", typed.TrackText->c_str(), c.Stored.c_str());
            break;
        }
    }
    // Every warning has been printed before this, and no file has been opened yet.
    if (!changes.empty() && a.has("--strict")) {
        std::fputs("brindlex-cli: --strict: no file written\n", stderr);
        return cliFileFailed;
    }

    const std::vector<std::string> files = WithFoldersAsTheirMp3Files(operands);
    // result.V2 is indexed like files. FailedPath is set when a write failed, and the files after
    // it are not written.
    const WriteTagsResult result = WriteTags(CliJournal(), "write", files, both, mode);
    int status = cliDone;
    for (size_t i = 0; i < files.size(); ++i)
        if (result.V2[i].Written == V2Written::Refused)
            std::fprintf(stderr, "brindlex-cli: %s: ID3v2 tag left as it is: %s\n", files[i].c_str(),
                         TagWriteRefusalText(result.V2[i].Refusal));
    if (!result.FailedPath.empty()) {
        std::fprintf(stderr, "brindlex-cli: %s: %s\n", result.FailedPath.c_str(),
                     SystemErrorTextFromErrno(result.FailedErrno).c_str());
        status = cliFileFailed;
    }
    // Each file passed over keeps its old tags and makes the exit status 1.
    for (const auto& [path, outcome] : result.PassedOver) {
        std::fprintf(stderr, "brindlex-cli: %s: %s; not written\n", path.c_str(), TrailerErrorText(outcome).c_str());
        status = cliFileFailed;
    }
    return status;
}
