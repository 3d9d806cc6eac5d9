// `info` shows the true playing time of real encoders' streams: the JSON keys of the length, read
// by python's strict parser, against what sox and ffprobe count; the text output's line.
#include "support/cli_run.h"
#include "support/encoded_streams.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// Three streams from the encoder recipes are measured in one `info --json` run and one text run,
// then each is checked against the encoder's own counts.
TEST(CliInfo, TrueLengthOfRealStreams) {
    TempDir dir;
    const struct {
        StreamRecipe recipe;
        bool vbr;
        bool gapless;  // the length is the encoder's input (a LAME tag); else every frame's samples
    } cases[] = {
        {{"V2", 44100, 2, "lame --quiet -V2 {in} {out}"}, true, true},
        {{"V2 without header", 44100, 2, "lame --quiet -V2 -t {in} {out}"}, true, false},
        {{"CBR without header, APE and ID3v1", 44100, 2, "lame --quiet -b 128 -t {in} {out}", false, true}, false, false},
    };
    // The script fails unless `vbr` is a JSON bool and the other five keys are ints, then prints
    // one line of six numbers per file, in the order that `lines >>` reads back below.
    WriteText(dir.file("keys.py"), R"(import json, sys
with open(sys.argv[1], encoding='utf-8', errors='strict') as f:
    for e in json.load(f):
        m = e['mpeg']
        assert isinstance(m['vbr'], bool), m
        for key in ('duration', 'duration_ms', 'average_bitrate', 'frames', 'bitrate'):
            assert type(m[key]) is int, (key, m)
        print(m['duration'], m['duration_ms'], m['average_bitrate'], int(m['vbr']), m['frames'], m['bitrate'])
)");
    std::string files;
    std::vector<EncodedStream> streams;
    for (const auto& c : cases) {
        streams.push_back(MakeEncodedStream(dir.path(), c.recipe));
        files += " " + Q(streams.back().path);
    }
    const CliRun json = RunCli("info --json" + files);
    ASSERT_EQ(json.status, 0) << json.err;
    WriteText(dir.file("info.json"), json.out);
    std::string printed;
    // stderr is merged into `printed`, so a failed Python assertion shows in the failure message.
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(dir.file("keys.py")) + " " + Q(dir.file("info.json")) + " 2>&1", &printed), 0)
        << printed << json.out;
    const CliRun text = RunCli("info" + files);
    ASSERT_EQ(text.status, 0) << text.err;

    std::istringstream lines(printed);
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(cases[i].recipe.name);
        const EncodedStream& s = streams[i];
        int64_t duration = 0, ms = 0, average = 0, vbr = 0, frames = 0, bitrate = 0;
        ASSERT_TRUE(lines >> duration >> ms >> average >> vbr >> frames >> bitrate);
        // A gapless stream's length is the encoder's input sample count. Otherwise each MPEG-1
        // Layer III frame holds 1152 samples: 100 frames make 115200 samples, which at 44100 Hz
        // truncates to 2612 ms.
        const int64_t samples = cases[i].gapless ? s.inputSamples : s.frames * 1152;
        const int64_t expectedMs = samples * 1000 / s.sampleRate;
        // VBR lengths must match exactly; CBR lengths may differ by 1 ms.
        EXPECT_NEAR(ms, expectedMs, cases[i].vbr ? 0 : 1);
        EXPECT_EQ(duration, ms / 1000);
        EXPECT_EQ(frames, s.frames);
        EXPECT_EQ(vbr, cases[i].vbr);
        // Total frame bits divided by the seconds played, in kbps: 100 frames of 418 bytes at
        // 44100 Hz give 334400 bits over 2.612 s, about 128.
        EXPECT_NEAR(average, double(s.frameBytes) * 8 * s.sampleRate / (double(s.frames) * 1152 * 1000), 1.0);
        const std::string rate = cases[i].vbr ? "~" + std::to_string(average) + "kbps VBR" : std::to_string(bitrate) + "kbps";
        char time[32];
        // The time is written as m:ss, so 125000 ms becomes "2:05".
        std::snprintf(time, sizeof time, "%lld:%02lld", static_cast<long long>(expectedMs / 60000),
                      static_cast<long long>(expectedMs / 1000 % 60));
        const std::string line = "  MPEG 1.0, Layer III, Joint-Stereo, " + rate + ", 44100Hz, Czas: " + time + "\n";
        // The info line must come directly after the line holding the file's path.
        EXPECT_NE(text.out.find(s.path + "\n" + line), std::string::npos) << line << text.out;
    }
}

} // namespace
