// `info`: what the window shows for a row: ID3v1, ID3v2 and MPEG details of each file.
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "core/batch/file_details.h"
#include "core/batch/ordered_work.h"
#include "core/platform/codepage.h"
#include "core/tags/genres.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace brindlex;

namespace {

constexpr size_t kOutputChunk = 64 * 1024;

const char* kInfoHelp =
    "usage: brindlex-cli info [--json] [-0] [--files-from LIST] FILE...\n"
    "Prints each file's ID3v1 tag, its ID3v2 tag and the MPEG stream's properties.\n"
    "A FILE of \"-\" or --files-from LIST reads the names from there, one per line (NUL-terminated with -0).\n";

// The JSON line of one file. Tag texts are carried into UTF-8 through one scratch buffer, and
// the frame texts read into another, so a file costs no allocation per field.
class InfoJson {
public:
    void Write(std::string& out, const std::string& file, const FileDetails& d, Tid3v2tag& tag) {
        JsonLineWriter w(out);
        w.Object().Name("file", file);
        Id3v1(w.Key("id3v1"), d.Id3v1);
        Id3v2(w.Key("id3v2"), d, tag);
        Mpeg(w.Key("mpeg"), d);
        w.End();
    }

private:
    // Code-page text as a JSON string. ASCII, as most tags hold, is the same in UTF-8.
    void Text(JsonLineWriter& w, std::string_view text) {
        if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            w.String(text);
            return;
        }
        utf8_.clear();
        AppendToUtf8(utf8_, text);
        w.String(utf8_);
    }

    // An untagged file gives {"tagged": false} alone: its fields hold nothing read from the file.
    void Id3v1(JsonLineWriter& w, const Id3v1Tag& t) {
        w.Object().Key("tagged").Bool(t.IsTagged());
        if (t.IsTagged()) {
            Text(w.Key("title"), t.Title);
            Text(w.Key("artist"), t.Artist);
            Text(w.Key("album"), t.Album);
            Text(w.Key("year"), t.Year);
            Text(w.Key("comment"), t.Comment);
            w.Key("track").Number(t.Track).Key("genre").Number(t.Genre);
            w.Key("genre_name").String(t.Genre < kGenreCount ? GenreNames[t.Genre] : "");
        }
        w.End();
    }

    void Id3v2(JsonLineWriter& w, const FileDetails& d, Tid3v2tag& tag) {
        w.Object().Key("result").Number(d.Id3v2Result);
        // Without a header the version fields hold the object's defaults, not the file's.
        if (d.Id3v2HeaderRead()) w.Key("major").Number(tag.MajorVersion).Key("revision").Number(tag.Revision);
        w.Key("tag_size").Number(tag.TagSize).Key("padding").Number(tag.PaddingSize);
        w.Key("frames").Array();
        for (uint32_t i = 1; i <= tag.Frames.Count(); ++i) w.String(tag.Frames.Entry(i).FrameId);
        w.End();
        if (d.HasId3v2()) {
            w.Key("texts").Object();
            for (const std::string& id : kTextFrames) {
                const int result = tag.GetFrameText(id, frameText_);
                w.Key(id).Object().Key("result").Number(result);
                Text(w.Key("text"), frameText_);
                w.End();
            }
            w.End();
        }
        w.End();
    }

    static void Mpeg(JsonLineWriter& w, const FileDetails& d) {
        const MpegFileInfo& m = d.Mpeg;
        w.Object().Key("result").Number(d.MpegResult).Key("version").Number(m.Version).Key("layer").Number(m.Layer);
        w.Key("channel_mode").Number(m.ChannelMode).Key("bitrate").Number(m.BitRate);
        w.Key("average_bitrate").Number(m.AverageBitRate).Key("vbr").Bool(m.Vbr);
        w.Key("sample_rate").Number(m.SampleRate).Key("duration").Number(m.Duration);
        w.Key("duration_ms").Number(m.DurationMs).Key("frames").Number(m.Frames);
        w.Key("file_size").Number(m.FileSize).Key("frame_length").Number(m.FrameLength);
        w.Key("line").String(d.InfoLine).End();
    }

    inline static const std::string kTextFrames[] = {"TIT2", "TPE1", "TALB", "COMM", "TYER", "TRCK"};
    std::string utf8_, frameText_;
};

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

void PrintId3v2Text(const FileDetails& d, Tid3v2tag& tag) {
    if (!d.HasId3v2()) {
        std::printf("  ID3v2: none (result 0x%04X)\n", d.Id3v2Result);
        return;
    }
    std::printf("  ID3v2: version 2.%d.%d, %u bytes, padding %u, %u frames\n", tag.MajorVersion, tag.Revision,
                tag.TagSize, tag.PaddingSize, tag.Frames.Count());
    for (const char* id : {"TIT2", "TPE1", "TALB", "COMM", "TYER", "TRCK"}) {
        std::string text;
        if (tag.GetFrameText(id, text) == ftOk) std::printf("    %s \"%s\"\n", id, ToUtf8(text).c_str());
    }
}

} // namespace

int RunInfo(const Args& args) {
    CliArgs a(args, {"--files-from"}, {"--json", "--null", "--help"});
    std::vector<std::string> files;
    if (const std::optional<int> status = ReadFileOperands(a, "info", kInfoHelp, "no file given", files)) return *status;
    const bool json = a.has("--json");
    // The JSON lines gather in one buffer that goes out in large writes; on a terminal each line
    // goes out at once, so that it stays beside what stderr says about its file.
    const bool eachLine = ::isatty(STDOUT_FILENO);
    std::string out = json ? "[" : "";
    InfoJson writer;
    bool first = true;
    int status = cliDone;
    // The files are read on all cores and printed in their order; a ring holds the details read
    // but not yet printed.
    std::vector<std::optional<FileDetails>> read(std::min(files.size(), kOrderedWindow));
    ForEachInOrder(
        files.size(), [&](size_t i) { read[i % kOrderedWindow] = ReadFileDetails(files[i]); },
        [&](size_t i) {
            const std::string& file = files[i];
            const FileDetails& d = *read[i % kOrderedWindow];
            Tid3v2tag& tag = *d.Id3v2;
            // The details stay as a file without tags shows them; what the system said goes beside them.
            if (const std::string why = d.Id3v2FailureText(); !why.empty()) {
                std::fprintf(stderr, "brindlex-cli: %s: %s\n", file.c_str(), why.c_str());
                status = cliFileFailed;
            }
            if (json) {
                out += first ? "\n  " : ",\n  ";
                writer.Write(out, file, d, tag);
                if (eachLine || out.size() >= kOutputChunk) {
                    std::fwrite(out.data(), 1, out.size(), stdout);
                    out.clear();
                }
            } else {
                std::printf("%s\n  %s\n", file.c_str(), d.InfoLine.c_str());
                PrintId3v1Text(d.Id3v1);
                PrintId3v2Text(d, tag);
            }
            first = false;
            read[i % kOrderedWindow].reset();
        });
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (json) std::fputs(first ? "]\n" : "\n]\n", stdout);
    return status;
}

