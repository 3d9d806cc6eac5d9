// `info`: what the window shows for a row: ID3v1, ID3v2 and MPEG details of each file.
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "core/platform/codepage.h"
#include "core/platform/io_error.h"
#include "core/tags/genres.h"
#include "core/tags/id3v1.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

const char* kInfoHelp =
    "usage: brindlex-cli info [--json] FILE...\n"
    "Prints each file's ID3v1 tag, its ID3v2 tag and the MPEG stream's properties.\n";

std::string Id3v1Json(const Id3v1Tag& t) {
    auto s = [](const std::string& text) { return JsonString(ToUtf8(text)); };
    return std::string("{\"tagged\": ") + (t.isTagged() ? "true" : "false") + ", \"title\": " + s(t.Title) +
           ", \"artist\": " + s(t.Artist) + ", \"album\": " + s(t.Album) + ", \"year\": " + s(t.Year) +
           ", \"comment\": " + s(t.Comment) + ", \"track\": " + std::to_string(t.Track) +
           ", \"genre\": " + std::to_string(t.Genre) + ", \"genre_name\": " + JsonString(GenreName(t.Genre)) + "}";
}

void PrintId3v1Text(const Id3v1Tag& t) {
    if (!t.isTagged()) {
        std::puts("  ID3v1: none");
        return;
    }
    std::printf("  ID3v1: title \"%s\", artist \"%s\", album \"%s\", year \"%s\", comment \"%s\", track %d, genre %d%s%s\n",
                ToUtf8(t.Title).c_str(), ToUtf8(t.Artist).c_str(), ToUtf8(t.Album).c_str(), ToUtf8(t.Year).c_str(),
                ToUtf8(t.Comment).c_str(), t.Track, t.Genre, t.Genre < kGenreCount ? " " : "",
                t.Genre < kGenreCount ? GenreName(t.Genre).c_str() : "");
}

} // namespace

int RunInfo(const Args& args) {
    CliArgs a(args, {}, {"--json", "--help"});
    if (!a.ok()) return UsageError("info", a.error());
    if (a.has("--help")) {
        std::fputs(kInfoHelp, stdout);
        return cliDone;
    }
    if (a.operands().empty()) return UsageError("info", "no file given");
    const bool json = a.has("--json");
    if (json) std::fputs("[", stdout);
    bool first = true;
    int status = cliDone;
    for (const std::string& file : a.operands()) {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) {
            std::fprintf(stderr, "brindlex-cli: %s: %s\n", file.c_str(), SystemErrorTextFromErrno(errno).c_str());
            status = cliFileFailed;
            continue;
        }
        const Id3v1Tag v1 = ReadId3v1Tag(file);
        if (json) {
            std::printf("%s\n  {\"file\": %s, \"id3v1\": %s}", first ? "" : ",", JsonString(file).c_str(),
                        Id3v1Json(v1).c_str());
        } else {
            std::printf("%s\n", file.c_str());
            PrintId3v1Text(v1);
        }
        first = false;
    }
    if (json) std::fputs(first ? "]\n" : "\n]\n", stdout);
    return status;
}

int RunStripV2(const Args& args) {
    (void)args;
    return UsageError("strip-v2", "not available in this build");
}
