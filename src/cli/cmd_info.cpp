// `info`: what the window shows for a row: ID3v1, ID3v2 and MPEG details of each file.
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "core/batch/file_details.h"
#include "core/platform/codepage.h"
#include "core/tags/genres.h"

#include <cstdio>

using namespace brindlex;

namespace {

const char* kInfoHelp =
    "usage: brindlex-cli info [--json] [-0] [--files-from LIST] FILE...\n"
    "Prints each file's ID3v1 tag, its ID3v2 tag and the MPEG stream's properties.\n"
    "A FILE of \"-\" or --files-from LIST reads the names from there, one per line (NUL-terminated with -0).\n";

// An untagged file gives {"tagged": false} alone: its fields hold nothing read from the file.
Json Id3v1Json(const Id3v1Tag& t) {
    Json out = {{"tagged", t.IsTagged()}};
    if (!t.IsTagged()) return out;
    out["title"] = ToUtf8(t.Title);
    out["artist"] = ToUtf8(t.Artist);
    out["album"] = ToUtf8(t.Album);
    out["year"] = ToUtf8(t.Year);
    out["comment"] = ToUtf8(t.Comment);
    out["track"] = t.Track;
    out["genre"] = t.Genre;
    out["genre_name"] = GenreName(t.Genre);
    return out;
}

void PrintId3v1Text(const Id3v1Tag& t) {
    if (!t.IsTagged()) {
        std::puts("  ID3v1: none");
        return;
    }
    std::printf("  ID3v1: title \"%s\", artist \"%s\", album \"%s\", year \"%s\", comment \"%s\", track %d, genre %d%s%s\n",
                ToUtf8(t.Title).c_str(), ToUtf8(t.Artist).c_str(), ToUtf8(t.Album).c_str(), ToUtf8(t.Year).c_str(),
                ToUtf8(t.Comment).c_str(), t.Track, t.Genre, t.Genre < kGenreCount ? " " : "",
                t.Genre < kGenreCount ? GenreName(t.Genre).c_str() : "");
}

const char* const kTextFrames[] = {"TIT2", "TPE1", "TALB", "COMM", "TYER", "TRCK"};

Json Id3v2Json(const FileDetails& d, Tid3v2tag& tag) {
    Json out = {{"result", d.Id3v2Result}};
    // Without a header the version fields hold the object's defaults, not the file's.
    if (d.Id3v2HeaderRead()) {
        out["major"] = tag.MajorVersion;
        out["revision"] = tag.Revision;
    }
    out["tag_size"] = tag.TagSize;
    out["padding"] = tag.PaddingSize;
    Json frames = Json::array();
    for (uint32_t i = 1; i <= tag.Frames.Count(); ++i) frames.push_back(ValidUtf8(tag.Frames.Entry(i).FrameId));
    out["frames"] = std::move(frames);
    if (d.HasId3v2()) {
        Json texts = Json::object();
        for (const char* id : kTextFrames) {
            std::string text;
            const int result = tag.GetFrameText(id, text);
            texts[id] = {{"result", result}, {"text", ToUtf8(text)}};
        }
        out["texts"] = std::move(texts);
    }
    return out;
}

Json MpegJson(const FileDetails& d) {
    const MpegFileInfo& m = d.Mpeg;
    return {{"result", d.MpegResult},   {"version", m.Version},         {"layer", m.Layer},
            {"channel_mode", m.ChannelMode}, {"bitrate", m.BitRate},   {"sample_rate", m.SampleRate},
            {"duration", m.Duration},   {"file_size", m.FileSize},      {"frame_length", m.FrameLength},
            {"line", ValidUtf8(d.InfoLine)}};
}

void PrintId3v2Text(const FileDetails& d, Tid3v2tag& tag) {
    if (!d.HasId3v2()) {
        std::printf("  ID3v2: none (result 0x%04X)\n", d.Id3v2Result);
        return;
    }
    std::printf("  ID3v2: version 2.%d.%d, %u bytes, padding %u, %u frames\n", tag.MajorVersion, tag.Revision,
                tag.TagSize, tag.PaddingSize, tag.Frames.Count());
    for (const char* id : kTextFrames) {
        std::string text;
        if (tag.GetFrameText(id, text) == ftOk) std::printf("    %s \"%s\"\n", id, ToUtf8(text).c_str());
    }
}

} // namespace

int RunInfo(const Args& args) {
    CliArgs a(args, {"--files-from"}, {"--json", "--null", "--help"});
    if (const int status = UsageOrHelp(a, "info", kInfoHelp); status >= 0) return status;
    std::vector<std::string> files;
    if (const std::string err = ExpandFileOperands(a, files); !err.empty()) {
        std::fprintf(stderr, "brindlex-cli: %s\n", err.c_str());
        return cliFileFailed;
    }
    if (a.operands().empty() && !a.has("--files-from")) return UsageError("info", "no file given");
    const bool json = a.has("--json");
    if (json) std::fputs("[", stdout);
    bool first = true;
    int status = cliDone;
    for (const std::string& file : files) {
        const FileDetails d = ReadFileDetails(file);
        Tid3v2tag& tag = *d.Id3v2;
        // The details stay as a file without tags shows them; what the system said goes beside them.
        if (const std::string why = d.Id3v2FailureText(); !why.empty()) {
            std::fprintf(stderr, "brindlex-cli: %s: %s\n", file.c_str(), why.c_str());
            status = cliFileFailed;
        }
        if (json) {
            Json entry = Json::object();
            PutName(entry, "file", file);
            entry["id3v1"] = Id3v1Json(d.Id3v1);
            entry["id3v2"] = Id3v2Json(d, tag);
            entry["mpeg"] = MpegJson(d);
            std::printf("%s\n  %s", first ? "" : ",", JsonLine(entry).c_str());
        } else {
            std::printf("%s\n  %s\n", file.c_str(), d.InfoLine.c_str());
            PrintId3v1Text(d.Id3v1);
            PrintId3v2Text(d, tag);
        }
        first = false;
    }
    if (json) std::fputs(first ? "]\n" : "\n]\n", stdout);
    return status;
}

