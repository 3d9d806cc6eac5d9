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

// Each MP3 file's ID3v2 tag as mutagen reads it: "name|2.x|FRAME=text ..." with the frames in
// order of their keys, a picture by the MD5 of its data (bytes(range(256)) * 8: 1576a94d...); "name|-" for a file without one.
std::string MutagenV2(const NamesCli& cli) {
    const std::string script = cli.scripts.file("v2.py");
    WriteText(script,
              "import hashlib, os, sys\n"
              "from mutagen.id3 import ID3, ID3NoHeaderError\n"
              "folder = sys.argv[1]\n"
              "for name in sorted(os.listdir(folder)):\n"
              "    if not name.endswith('.mp3'): continue\n"
              "    try: t = ID3(os.path.join(folder, name), load_v1=False)\n"
              "    except ID3NoHeaderError: print(name + '|-'); continue\n"
              "    frames = [k + '=' + (hashlib.md5(f.data).hexdigest() if k.startswith('APIC') else str(f))\n"
              "              for k, f in sorted(t.items())]\n"
              "    print(name + '|2.%d|' % t.version[1] + ' '.join(frames))\n");
    std::string out;
    EXPECT_EQ(RunCommand("/usr/bin/python3 " + Q(script) + " " + Q(cli.music.path()), &out), 0);
    return out;
}

// Gives `file` an ID3v2.3 tag by mutagen: UTF-16 texts, a comment in Polish, a picture and a TXXX.
void TagByMutagen(const NamesCli& cli, const std::string& file) {
    const std::string script = cli.scripts.file("tag.py");
    WriteText(script,
              "import sys\n"
              "from mutagen.id3 import ID3, TIT2, TPE1, TALB, COMM, APIC, TXXX\n"
              "t = ID3()\n"
              "t.add(TIT2(encoding=1, text='Stary tytuł')); t.add(TPE1(encoding=1, text='Ktoś'))\n"
              "t.add(TALB(encoding=1, text='Spokojnie')); t.add(COMM(encoding=1, lang='pol', desc='', text='winyl'))\n"
              "t.add(APIC(encoding=0, mime='image/png', type=3, desc='', data=bytes(range(256)) * 8))\n"
              "t.add(TXXX(encoding=1, desc='źródło', text='LP'))\n"
              "t.save(sys.argv[1], v2_version=3)\n");
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(script) + " " + Q(file)), 0);
}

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

// The ID3v2 tag gets the name's texts whole (ID3v1 the code page's 30 characters), every other
// frame kept; by --v2 a file without a tag gets one, or no ID3v2 tag is touched. Undo gives the
// files back byte for byte.
TEST(TagsFromNames, WritesTheId3v2TagByTheMode) {
    const std::string tagged = "Kult - Arahja (wersja koncertowa z 1988 roku).mp3";
    const std::string cyrillic = "Кино - Группа крови.mp3";
    const std::string kept = "APIC:=1576a94d6cb334dd126cb1c27f19e0f2 COMM::pol=winyl TALB=Spokojnie";
    const std::string keptTxxx = " TXXX:źródło=LP";
    struct Case {
        const char* mode;
        std::string v2;  // MutagenV2's lines after each name (tagged, then cyrillic)
    };
    const Case cases[] = {
        {"update", "|2.3|" + kept + " TIT2=Arahja (wersja koncertowa z 1988 roku) TPE1=Kult" + keptTxxx + "\n" +
                       cyrillic + "|-\n"},
        {"add", "|2.3|" + kept + " TIT2=Arahja (wersja koncertowa z 1988 roku) TPE1=Kult" + keptTxxx + "\n" +
                    cyrillic + "|2.4|TIT2=Группа крови TPE1=Кино\n"},
        {"leave", "|2.3|" + kept + " TIT2=Stary tytuł TPE1=Ktoś" + keptTxxx + "\n" + cyrillic + "|-\n"},
    };
    for (const Case& c : cases) {
        NamesCli cli;
        WriteBytes(cli.music.file(tagged), RealMp3Audio());
        WriteBytes(cli.music.file(cyrillic), RealMp3Audio());
        TagByMutagen(cli, cli.music.file(tagged));
        const auto before = cli.Take();
        const CliRun r = cli.Run(std::string("--v2 ") + c.mode + " " + Q(cli.music.path()));
        EXPECT_EQ(r.status, 0) << c.mode << "\n" << r.err;
        EXPECT_EQ(MutagenV2(cli), tagged + c.v2) << c.mode;
        EXPECT_EQ(cli.MutagenV1(), tagged + "|Arahja (wersja koncertowa z 19|Kult||||\n" + cyrillic +
                                       "|?????? ?????|????||||\n")
            << c.mode;
        const CliRun undo = cli.Undo();
        EXPECT_EQ(undo.status, 0) << c.mode << "\n" << undo.err;
        EXPECT_EQ(cli.Take(), before) << c.mode;
    }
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
