// Tags written by other programs (mutagen, eyeD3, id3v2, ffmpeg) onto lame-encoded audio: the
// loader must see the size, frames and texts that mutagen reads back, and stripping the tag must
// give back the audio bytes, which still decode.
#include "core/batch/id3v2_transfer.h"
#include "core/id3v2/id3v2.h"
#include "core/platform/codepage.h"
#include "support/test_files.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace brindlex;

namespace {

// Writes a tag with mutagen: FILE VERSION ENCODING ID=TEXT...; APIC=N adds a picture of N KiB.
const char* const kMutagenWriter = R"(
import sys
from mutagen.id3 import ID3, Frames, APIC
path, version, encoding = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
tag = ID3()
for pair in sys.argv[4:]:
    key, value = pair.split('=', 1)
    if key == 'APIC':
        tag.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='', data=bytes(range(256)) * 4 * int(value)))
    else:
        tag.add(Frames[key](encoding=encoding, text=value))
tag.save(path, v2_version=version)
)";

// Prints what mutagen reads: the tag's full size, its version and, per frame, the identifier, the
// text encoding and the first text in ISO-8859-1 as hex ('wide' when it has no such form).
const char* const kMutagenReader = R"(
import sys
from mutagen.id3 import ID3
tag = ID3(sys.argv[1], translate=False)
print('size', tag.size)
print('version', tag.version[1])
for frame in tag.values():
    text, encoding = '-', '-'
    if frame.FrameID.startswith('T') and frame.FrameID != 'TXXX':
        encoding = int(frame.encoding)
        try:
            text = str(frame.text[0]).encode('latin-1').hex() or 'empty'
        except UnicodeEncodeError:
            text = 'wide'
    print('frame', frame.FrameID, encoding, text)
)";

struct MutagenView {
    uint32_t size = 0;
    int version = 0;
    std::vector<std::string> ids;
    struct Text {
        int encoding;
        std::string hex;
    };
    std::map<std::string, Text> texts;  // first frame of each text identifier
};

std::string Hex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SetCodePage("ISO-8859-1"));
        WriteText(dir.file("writer.py"), kMutagenWriter);
        WriteText(dir.file("reader.py"), kMutagenReader);
        WriteBytes(path, RealMp3Audio());
    }

    void Run(const std::string& command) { ASSERT_EQ(RunCommand(command + " >/dev/null 2>&1"), 0) << command; }

    std::string MutagenWrite(int version, int encoding, const std::string& pairs) {
        return "/usr/bin/python3 " + dir.file("writer.py") + " " + path + " " + std::to_string(version) + " " +
               std::to_string(encoding) + " " + pairs;
    }

    MutagenView ReadWithMutagen() {
        std::string out;
        EXPECT_EQ(RunCommand("/usr/bin/python3 " + dir.file("reader.py") + " " + path, &out), 0);
        MutagenView v;
        std::istringstream in(out);
        std::string word;
        while (in >> word) {
            if (word == "size") in >> v.size;
            if (word == "version") in >> v.version;
            if (word == "frame") {
                std::string id, encoding, hex;
                in >> id >> encoding >> hex;
                v.ids.push_back(id);
                if (encoding != "-" && !v.texts.count(id)) v.texts[id] = {std::stoi(encoding), hex};
            }
        }
        std::sort(v.ids.begin(), v.ids.end());
        return v;
    }

    // Loads the file and compares everything with mutagen's view; returns the bytes behind the tag.
    Bytes CheckAgainstMutagen() {
        const MutagenView m = ReadWithMutagen();
        EXPECT_FALSE(m.texts.empty());
        Tid3v2tag tag;
        EXPECT_EQ(tag.LoadFromFile(path), 0);
        EXPECT_EQ(tag.MajorVersion, m.version);
        EXPECT_EQ(tag.TagSize + 10, m.size);
        std::vector<std::string> ids;
        for (uint32_t i = 1; i <= tag.Frames.Count(); ++i) ids.push_back(tag.Frames.Entry(i).FrameId);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, m.ids);
        for (const auto& [id, t] : m.texts) {
            std::string text;
            const uint8_t result = tag.GetFrameText(id, text);
            // Every encoding is read; under ISO-8859-1 a text is whole exactly when mutagen has an
            // ISO-8859-1 form of it.
            if (t.hex == "wide") {
                EXPECT_EQ(result, ftWideChar) << id;
            } else {
                EXPECT_EQ(result, ftOk) << id;
                EXPECT_EQ(Hex(text), t.hex == "empty" ? "" : t.hex) << id;
            }
        }
        const Bytes file = ReadBytes(path);
        return Bytes(file.begin() + std::min<size_t>(m.size, file.size()), file.end());
    }

    // The whole check: the tag as mutagen sees it, the original audio behind it (ffmpeg adds a
    // stream header frame of its own, so there only what stands behind its tag), and the strip.
    void CheckTagAndStrip(bool toolKeepsAudio = true) {
        const Bytes behind = CheckAgainstMutagen();
        if (toolKeepsAudio) {
            EXPECT_TRUE(behind == RealMp3Audio());
        }
        CheckStrip(behind);
    }

    // Strips the tag and checks that exactly the audio (and a new ID3v1 trailer) is left.
    void CheckStrip(const Bytes& audio) {
        const Id3v2StripResult r = StripId3v2(path);
        EXPECT_TRUE(r.Removed());
        EXPECT_TRUE(r.TrailerAdded);
        const Bytes file = ReadBytes(path);
        ASSERT_EQ(file.size(), audio.size() + 128);
        EXPECT_TRUE(std::equal(audio.begin(), audio.end(), file.begin()));
        EXPECT_EQ(RunCommand("ffmpeg -v error -i " + path + " -f null - 2>&1"), 0);
        std::string out;
        // mutagen falls back to the ID3v1 trailer when no ID3v2 tag is left.
        RunCommand("/usr/bin/python3 -c \"import mutagen.id3 as m; print(m.ID3('" + path + "').version)\" 2>&1", &out);
        EXPECT_EQ(out, "(1, 1)\n");
    }

    TempDir dir;
    std::string path = dir.file("song.mp3");
};

} // namespace

TEST_F(ToolsTest, MutagenVersion3) {
    // ISO-8859-1 with a picture large enough to need several buffer fills, then UTF-16.
    Run(MutagenWrite(3, 0, "'TIT2=Café Song' TPE1=Artist TALB=Album TYER=2003 TRCK=3/12 APIC=300"));
    CheckTagAndStrip();
    WriteBytes(path, RealMp3Audio());
    Run(MutagenWrite(3, 1, "'TIT2=Ünïcode Title' 'TPE1=Euro €' TALB=Album TRCK=7"));
    CheckTagAndStrip();
}

TEST_F(ToolsTest, MutagenVersion4) {
    Run(MutagenWrite(4, 1, "'TIT2=Wide Title' TALB=Album TDRC=2001 TRCK=12 APIC=70"));
    CheckTagAndStrip();
    WriteBytes(path, RealMp3Audio());
    Run(MutagenWrite(4, 3, "'TIT2=UTF-8 Title' TPE1=Band"));
    CheckTagAndStrip();
}

TEST_F(ToolsTest, EyeD3BothVersions) {
    for (const char* version : {"--to-v2.3", "--to-v2.4"}) {
        WriteBytes(path, RealMp3Audio());
        Run(std::string("eyeD3 ") + version + " -t 'Eye Title' -a 'Eye Artist' -A 'Eye Album' -n 4 -Y 1999 " + path);
        CheckTagAndStrip();
    }
}

TEST_F(ToolsTest, Id3libTool) {
    Run("id3v2 -2 -t 'Lib Title' -a 'Lib Artist' -A 'Lib Album' -y 1987 -T 3/12 -c 'A comment' " + path);
    CheckTagAndStrip();
}

TEST_F(ToolsTest, Ffmpeg) {
    for (const char* version : {"3", "4"}) {
        const std::string source = dir.file("source.mp3");
        WriteBytes(source, RealMp3Audio());
        Run("ffmpeg -v error -y -i " + source + " -c copy -metadata title='FF Title' -metadata artist=Someone " +
            "-metadata track=5 -id3v2_version " + version + " " + path);
        CheckTagAndStrip(false);
    }
}
