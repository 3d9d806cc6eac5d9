// brindlex-cli tags-from-names over real files: what it writes is read back by mutagen, and undo
// gives every file back byte for byte.
#include "support/cli_run.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <map>

namespace {

struct NamesCli {
    TempDir state, music, scripts;
    // The journal in a state folder of this test's own; tag texts in CP1250.
    CliRun Run(const std::string& args) const {
        return RunCli("--codepage CP1250 tags-from-names " + args, "XDG_STATE_HOME=" + Q(state.path()) + " ");
    }
    CliRun Undo() const { return RunCli("undo", "XDG_STATE_HOME=" + Q(state.path()) + " "); }
    std::map<std::string, Bytes> Take() const {
        std::map<std::string, Bytes> s;
        for (const std::string& name : music.Names()) s[name] = ReadBytes(music.file(name));
        return s;
    }
    // Each MP3 file's ID3v1 tag as mutagen reads it, its bytes taken as CP1250: one line per file,
    // "name|title|artist|album|year|comment|track" ("-" for a file without a tag).
    std::string MutagenV1() const {
        const std::string script = scripts.file("v1.py");
        WriteText(script,
                  "import os, sys\n"
                  "from mutagen.id3._id3v1 import ParseID3v1\n"
                  "folder = sys.argv[1]\n"
                  "def text(frames, key):\n"
                  "    f = frames.get(key)\n"
                  "    return str(f.text[0]).encode('latin1').decode('cp1250') if f else ''\n"
                  "for name in sorted(os.listdir(folder)):\n"
                  "    if not name.endswith('.mp3'): continue\n"
                  "    with open(os.path.join(folder, name), 'rb') as f: data = f.read()\n"
                  "    frames = ParseID3v1(data[-128:]) if len(data) >= 128 else None\n"
                  "    if not frames: print(name + '|-'); continue\n"
                  "    print('|'.join([name] + [text(frames, k) for k in ('TIT2', 'TPE1', 'TALB', 'TDRC', 'COMM', 'TRCK')]))\n");
        std::string out;
        EXPECT_EQ(RunCommand("/usr/bin/python3 " + Q(script) + " " + Q(music.path()), &out), 0);
        return out;
    }
};

Bytes WithTrailer(const Bytes& trailer) {
    Bytes b = RealMp3Audio();
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
}

} // namespace

// A folder of "NN. Artist - Title" names, one of them tagged already and one that does not match:
// the dry run says what the real run then writes; the tags hold the names' fields, the fields the
// pattern does not name keep their values; undo gives every file back.
TEST(TagsFromNames, WritesWhatTheDryRunSaysAndUndoGivesTheFilesBack) {
    NamesCli cli;
    const std::string niemen = "01. Czesław Niemen - Dziwny jest ten świat.mp3";
    const std::string kult = "07. Kult - Arahja - wersja koncertowa.mp3";
    const std::string other = "notes.mp3";
    WriteBytes(cli.music.file(niemen), RealMp3Audio());
    // A tag of its own: the album, year and comment stay; the title is replaced.
    WriteBytes(cli.music.file(kult), WithTrailer(MakeTrailer("Old", "Someone", "Spokojnie", "1988", "vinyl", 2)));
    WriteBytes(cli.music.file(other), WithTrailer(MakeTrailer("Notes", "", "")));
    const auto before = cli.Take();
    const std::string pattern = "--pattern " + Q("%4. %1 - %2") + " ";

    const CliRun dry = cli.Run(pattern + "--dry-run " + Q(cli.music.path()));
    EXPECT_EQ(dry.status, 1);
    EXPECT_NE(dry.err.find(cli.music.file(other) + ": the name does not match the pattern"), std::string::npos) << dry.err;
    EXPECT_EQ(cli.Take(), before);
    EXPECT_EQ(dry.out, cli.music.file(niemen) + "\tartist=Czesław Niemen\ttitle=Dziwny jest ten świat\ttrack=1\n" +
                           cli.music.file(kult) + "\tartist=Kult\ttitle=Arahja - wersja koncertowa\ttrack=7\n");

    const CliRun real = cli.Run(pattern + Q(cli.music.path()));
    EXPECT_EQ(real.status, 1);
    EXPECT_EQ(real.out, dry.out);
    EXPECT_EQ(real.err, dry.err);
    EXPECT_EQ(cli.MutagenV1(), niemen + "|Dziwny jest ten świat|Czesław Niemen||||1\n" +
                                   kult + "|Arahja - wersja koncertowa|Kult|Spokojnie|1988|vinyl|7\n" +
                                   other + "|Notes|||||\n");
    EXPECT_EQ(ReadBytes(cli.music.file(other)), before.at(other));

    const CliRun undo = cli.Undo();
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(cli.Take(), before);
}

// What a name gives and how the options read it, through the whole program: one folder per case.
TEST(TagsFromNames, OptionsAndNames) {
    struct Case {
        const char* file;
        const char* options;
        int status;
        const char* v1;   // mutagen's line after the name, or "" when the file must stay as it was
        const char* err;  // a text stderr holds
    };
    const Case cases[] = {
        {"Kult - Arahja.mp3", "", 0, "|Arahja|Kult||||", ""},
        {"03_Kult_-_Arahja.mp3", "--pattern '%4 %1 - %2' --underscores", 0, "|Arahja|Kult||||3", ""},
        {"03_Kult_-_Arahja.mp3", "--pattern '%4 %1 - %2'", 1, "", "the name does not match the pattern"},
        {"100% - Kult.mp3", "--pattern '%4%% - %1'", 0, "||Kult||||100", ""},
        {"A1 - Kult.mp3", "--pattern '%4 - %1'", 1, "", "the track is not a number"},
        {" - Arahja.mp3", "", 1, "", "a field would be empty"},
        {"[Spokojnie] Kult - Arahja.mp3", "--pattern '[%3] %1 - %2' --v2 leave", 0, "|Arahja|Kult|Spokojnie|||", ""},
        // ID3v1 keeps 30 characters: said on stderr, and --strict writes nothing then.
        {"Kult - Arahja (wersja koncertowa z 1988 roku).mp3", "", 0,
         "|Arahja (wersja koncertowa z 19|Kult||||", "title cut to 30 characters"},
        {"Kult - Arahja (wersja koncertowa z 1988 roku).mp3", "--strict", 1, "", "--strict: no file written"},
        {"Кино - Группа крови.mp3", "", 0, "|?????? ?????|????||||", "characters outside the code page CP1250"},
        {"Kult - Arahja.mp3", "--pattern '%%'", 2, "", "the pattern names no field"},
        {"Kult - Arahja.mp3", "--v2 both", 2, "", "--v2 takes update, leave or add"},
    };
    for (const Case& c : cases) {
        NamesCli cli;
        WriteBytes(cli.music.file(c.file), RealMp3Audio());
        const Bytes before = ReadBytes(cli.music.file(c.file));
        const CliRun r = cli.Run(std::string(c.options) + " " + Q(cli.music.file(c.file)));
        EXPECT_EQ(r.status, c.status) << c.file << " " << c.options << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.file << " " << c.options << "\n" << r.err;
        if (*c.v1)
            EXPECT_EQ(cli.MutagenV1(), c.file + std::string(c.v1) + "\n") << c.options;
        else
            EXPECT_EQ(ReadBytes(cli.music.file(c.file)), before) << c.file << " " << c.options;
    }
}

// --json: one object per file, checked by Python's JSON reader.
TEST(TagsFromNames, JsonNamesEachFilesFieldsOrWhyItDidNotMatch) {
    NamesCli cli;
    for (const char* name : {"02. Kult - Arahja.mp3", "Kult.mp3", "xx. Kult - Arahja.mp3"})
        WriteBytes(cli.music.file(name), RealMp3Audio());
    const CliRun r = cli.Run("--pattern '%4. %1 - %2' --dry-run --json " + Q(cli.music.path()));
    EXPECT_EQ(r.status, 1);
    const std::string script = cli.scripts.file("read_json.py");
    WriteText(script,
              "import json, sys\n"
              "for o in json.load(sys.stdin):\n"
              "    print(o['file'].rsplit('/', 1)[1], o['matched'], sorted(o.get('fields', {}).items()), o.get('reason'))\n");
    WriteText(cli.scripts.file("out.json"), r.out);
    std::string lines;
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(script) + " < " + Q(cli.scripts.file("out.json")), &lines), 0) << r.out;
    EXPECT_EQ(lines,
              "02. Kult - Arahja.mp3 True [('artist', 'Kult'), ('title', 'Arahja'), ('track', '2')] None\n"
              "Kult.mp3 False [] text-not-found\n"
              "xx. Kult - Arahja.mp3 False [] track-not-number\n");
}
