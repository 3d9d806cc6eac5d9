/*
 * Makes test MP3 streams with external tools and measures them with programs other than the code
 * under test. MakeEncodedStream synthesises a WAV with sox and runs the recipe's encoder command.
 * It then optionally runs one or both mutagen scripts, and finally reads counts back from soxi and
 * ffprobe. Every step goes through Output, so any failing tool throws instead of yielding a
 * half-made stream.
 */
#include "support/encoded_streams.h"

#include "support/cli_run.h"
#include "support/test_files.h"

#include <sstream>
#include <stdexcept>

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again; "a b c" with " " to "_" gives "a_b_c".
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

std::string Output(const std::string& command) {
    std::string out;
    if (RunCommand(command, &out) != 0) throw std::runtime_error("failed: " + command);
    return out;
}

// mutagen's taggers: a 5 MB picture in ID3v2.4 in front; an APEv2 tag, then an ID3v1 trailer
// (mutagen writes the APE tag at the end and the trailer behind everything).
constexpr const char* kPictureScript = R"(import sys
from mutagen.id3 import ID3, APIC, TIT2
t = ID3()
t.add(TIT2(encoding=3, text="with a picture"))
t.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="cover", data=bytes(range(256)) * 20480))
t.save(sys.argv[1], v1=0)
)";
// The APE tag is saved first; the ID3 save with v1=2 then puts the ID3v1 trailer behind it.
constexpr const char* kApeScript = R"(import sys
from mutagen.apev2 import APEv2
from mutagen.id3 import ID3, TIT2
a = APEv2()
a["Title"] = "an APE title"
a["Artist"] = "somebody"
a.save(sys.argv[1])
t = ID3()
t.add(TIT2(encoding=3, text="an ID3 title"))
t.save(sys.argv[1], v1=2)
)";

} // namespace

EncodedStream MakeEncodedStream(const std::string& folder, const StreamRecipe& recipe) {
    const std::string base = folder + "/" + Replace(recipe.name, " ", "_");
    const std::string wav = base + ".wav";
    EncodedStream s;
    s.path = base + ".mp3";
    Output("sox -n -r " + std::to_string(recipe.sampleRate) + " -c " + std::to_string(recipe.channels) + " -b 16 " +
           Q(wav) + " synth 2 pinknoise vol 0.3 : synth 1 sine 440 2>/dev/null");
    Output(Replace(Replace(recipe.encode, "{in}", Q(wav)), "{out}", Q(s.path)) + " 2>/dev/null");
    // Both scripts use the same .py path, the second overwriting the first, and the picture tag is
    // always applied before the APE and ID3v1 tags.
    for (const auto& [wanted, script] : {std::pair{recipe.pictureTag, kPictureScript}, {recipe.apeAndId3v1, kApeScript}}) {
        if (!wanted) continue;
        WriteText(base + ".py", script);
        Output("/usr/bin/python3 " + Q(base + ".py") + " " + Q(s.path));
    }
    // soxi -s prints the WAV's sample count.
    s.inputSamples = std::stoll(Output("soxi -s " + Q(wav)));
    std::istringstream counts(Output("ffprobe -v error -count_packets -select_streams a:0 -show_entries "
                                     "stream=sample_rate,nb_read_packets -of default=noprint_wrappers=1 " + Q(s.path) + " 2>/dev/null"));
    for (std::string line; std::getline(counts, line);) {
        // 12 and 16 are the lengths of "sample_rate=" and "nb_read_packets=", so only the number
        // remains.
        if (line.starts_with("sample_rate=")) s.sampleRate = std::stoi(line.substr(12));
        if (line.starts_with("nb_read_packets=")) s.frames = std::stoll(line.substr(16));
    }
    std::istringstream sizes(Output("ffprobe -v error -select_streams a:0 -show_entries packet=size -of csv=p=0 " +
                                    Q(s.path) + " 2>/dev/null"));
    // ffprobe prints one size per packet; blank lines are skipped before summing.
    for (std::string line; std::getline(sizes, line);)
        if (!line.empty()) s.frameBytes += std::stoll(line);
    // Zero frames or rate means ffprobe found no audio stream.
    if (s.frames == 0 || s.sampleRate == 0) throw std::runtime_error("ffprobe counted nothing in " + s.path);
    return s;
}
