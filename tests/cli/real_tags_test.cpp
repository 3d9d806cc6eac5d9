// strip-v2 over files tagged by the taggers people use (mutagen, eyeD3, ffmpeg), in ID3v2.3 with
// UTF-16 and ID3v2.4 with UTF-8, with Polish, Czech, Cyrillic, Greek and CJK texts, across the
// code pages: the new ID3v1 tag holds what the code page can hold, and stderr names what was cut.
// names and rename over such files: the names their ID3v2 tags give, whole and in Unicode.
#include "core/tags/id3v1.h"
#include "support/cli_run.h"
#include "support/test_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iconv.h>

using namespace brindlex;

namespace {

CliRun Cli(const std::string& args) { return RunCli(args); }


size_t Utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

struct Expected {
    std::string text;   // in the code page, at most `width` bytes
    std::string cutAt;  // UTF-8 of the first character the code page lacks; empty when none
};

// The UTF-8 text as iconv carries it into the code page, one character at a time up to the first
// it cannot convert.
Expected InCodePage(const std::string& utf8, const std::string& codePage, size_t width) {
    Expected e;
    const iconv_t cd = iconv_open(codePage.c_str(), "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << codePage;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8Length(static_cast<unsigned char>(utf8[i]));
        std::string ch = utf8.substr(i, n);
        char out[8];
        char* in = ch.data();
        char* o = out;
        size_t inLeft = n, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1) || o - out != 1) {
            e.cutAt = ch;
            break;
        }
        e.text += out[0];
        i += n;
    }
    iconv_close(cd);
    if (e.text.size() > width) e.text.resize(width);
    // The ID3v1 reader drops trailing blanks.
    e.text.erase(e.text.find_last_not_of(' ') + 1);
    return e;
}

struct Texts {
    const char* language;
    std::string title, artist, album;
};

const Texts kTexts[] = {
    {"Polish", "Zażółć gęślą jaźń", "Czesław Niemen", "Dziwny jest ten świat"},
    {"Czech", "Příliš žluťoučký kůň", "Antonín Dvořák", "Novosvětská"},
    {"Cyrillic", "Группа крови", "Кино", "Звезда по имени Солнце"},
    {"Greek", "Καλημέρα", "Μίκης Θεοδωράκης", "Ζορμπάς"},
    {"CJK", "上を向いて歩こう", "Kyu坂本九", "Sukiyaki"},
};

struct Tagger {
    const char* name;
    // Tags `file` with title, artist and album; the script is written to `script`.
    std::string (*command)(const std::string& file, const Texts& t, const std::string& script);
};

// The command that has mutagen give `file` a tag of `version` (no ID3v1) holding each text frame
// of `frames` in `encoding`; the script is written to `script`.
std::string MutagenFrames(const std::string& file, const std::vector<std::pair<std::string, std::string>>& frames,
                          int version, int encoding, const std::string& script) {
    std::string python = "import sys\nfrom mutagen.id3 import ID3";
    for (const auto& frame : frames) python += ", " + frame.first;
    python += "\nt = ID3()\n";
    std::string command = "/usr/bin/python3 " + Q(script) + " " + Q(file);
    for (size_t i = 0; i < frames.size(); ++i) {
        python += "t.add(" + frames[i].first + "(encoding=" + std::to_string(encoding) + ", text=sys.argv[" +
                  std::to_string(i + 2) + "]))\n";
        command += " " + Q(frames[i].second);
    }
    WriteText(script, python + "t.save(sys.argv[1], v2_version=" + std::to_string(version) + ", v1=0)\n");
    return command;
}

std::string Mutagen(const std::string& file, const Texts& t, int version, int encoding, const std::string& script) {
    return MutagenFrames(file, {{"TIT2", t.title}, {"TPE1", t.artist}, {"TALB", t.album}}, version, encoding, script);
}

std::string EyeD3(const std::string& file, const Texts& t, const char* options) {
    return std::string("eyeD3 -Q ") + options + " -t " + Q(t.title) + " -a " + Q(t.artist) + " -A " + Q(t.album) +
           " " + Q(file) + " >/dev/null";
}

std::string Ffmpeg(const std::string& file, const Texts& t, int version) {
    return "ffmpeg -loglevel error -y -i " + Q(file) + " -c copy -id3v2_version " + std::to_string(version) +
           " -metadata title=" + Q(t.title) + " -metadata artist=" + Q(t.artist) + " -metadata album=" +
           Q(t.album) + " " + Q(file + ".out.mp3") + " && mv " + Q(file + ".out.mp3") + " " + Q(file);
}

const Tagger kTaggers[] = {
    {"mutagen v2.3 UTF-16", [](const std::string& f, const Texts& t, const std::string& s) { return Mutagen(f, t, 3, 1, s); }},
    {"mutagen v2.4 UTF-8", [](const std::string& f, const Texts& t, const std::string& s) { return Mutagen(f, t, 4, 3, s); }},
    {"mutagen v2.4 UTF-16BE", [](const std::string& f, const Texts& t, const std::string& s) { return Mutagen(f, t, 4, 2, s); }},
    {"eyeD3 v2.3 UTF-16", [](const std::string& f, const Texts& t, const std::string&) { return EyeD3(f, t, "--to-v2.3 --encoding utf16"); }},
    {"eyeD3 v2.4 UTF-8", [](const std::string& f, const Texts& t, const std::string&) { return EyeD3(f, t, "--to-v2.4 --encoding utf8"); }},
    {"ffmpeg v2.3", [](const std::string& f, const Texts& t, const std::string&) { return Ffmpeg(f, t, 3); }},
    {"ffmpeg v2.4", [](const std::string& f, const Texts& t, const std::string&) { return Ffmpeg(f, t, 4); }},
};

const char* const kCodePages[] = {"CP1250", "CP1251", "CP1252", "ISO-8859-1"};

} // namespace

TEST(RealTags, StripV2CarriesWhatTheCodePageHoldsAndNamesTheCut) {
    TempDir dir;
    for (const Tagger& tagger : kTaggers) {
        for (const Texts& texts : kTexts) {
            SCOPED_TRACE(std::string(tagger.name) + ", " + texts.language);
            const std::string source = dir.file("source.mp3");
            WriteBytes(source, RealMp3Audio());
            ASSERT_EQ(RunCommand(tagger.command(source, texts, dir.file("tag.py"))), 0);
            const Bytes tagged = ReadBytes(source);
            ASSERT_TRUE(tagged.size() > 3 && tagged[0] == 'I' && tagged[1] == 'D' && tagged[2] == '3');

            for (const char* codePage : kCodePages) {
                SCOPED_TRACE(codePage);
                const std::string file = dir.file("a.mp3");
                WriteBytes(file, tagged);
                const CliRun strip = Cli(std::string("--codepage ") + codePage + " strip-v2 " + Q(file));
                EXPECT_EQ(strip.status, 0) << strip.err;
                EXPECT_EQ(strip.out, file + ": ID3v2 tag removed, ID3v1 tag added\n");
                const Bytes after = ReadBytes(file);
                ASSERT_GE(after.size(), 3u);
                EXPECT_FALSE(after[0] == 'I' && after[1] == 'D' && after[2] == '3');

                const Id3v1Tag v1 = ReadId3v1Tag(file);
                ASSERT_TRUE(v1.IsTagged());
                std::string warnings;
                const std::pair<const char*, std::pair<const std::string*, const std::string*>> fields[] = {
                    {"TIT2", {&texts.title, &v1.Title}},
                    {"TPE1", {&texts.artist, &v1.Artist}},
                    {"TALB", {&texts.album, &v1.Album}}};
                for (const auto& [id, pair] : fields) {
                    const Expected e = InCodePage(*pair.first, codePage, 30);
                    EXPECT_EQ(*pair.second, e.text) << id;
                    if (!e.cutAt.empty())
                        warnings += "brindlex-cli: " + file + ": " + id + " cut at '" + e.cutAt + "'\n";
                }
                EXPECT_EQ(strip.err, warnings);
            }
        }
    }
}

// The example of the issue report, held whole by CP1250 in both tag versions.
TEST(RealTags, PolishTitleUnderCp1250) {
    TempDir dir;
    for (const int version : {3, 4}) {
        const std::string file = dir.file("a.mp3");
        WriteBytes(file, RealMp3Audio());
        ASSERT_EQ(RunCommand(Mutagen(file, kTexts[0], version, version == 3 ? 1 : 3, dir.file("tag.py"))), 0);
        const CliRun strip = Cli("--codepage CP1250 strip-v2 " + Q(file));
        EXPECT_EQ(strip.status, 0);
        EXPECT_EQ(strip.err, "");
        const Id3v1Tag v1 = ReadId3v1Tag(file);
        EXPECT_EQ(v1.Title, "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1") << version;
        EXPECT_EQ(v1.Artist, "Czes\xB3" "aw Niemen") << version;
    }
}

// ---- Names from ID3v2 tags -----------------------------------------------------------------

namespace {

// One file of the names folder: its ID3v2 texts and the name written out by hand that
// "%4. %1 - %2" with every word capitalised gives from them.
struct NamedFile {
    const char* file;
    std::string artist, title, track;
    std::string expected;
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const NamedFile kNamedFiles[] = {
    {"pl.mp3", "Czesław Niemen", "Dziwny jest ten świat", "1", "01. Czesław Niemen - Dziwny Jest Ten Świat.mp3"},
    {"el.mp3", "Μίκης Θεοδωράκης", "ΤΟ ΤΡΑΓΟΥΔΙ ΤΗΣ ΘΑΛΑΣΣΑΣ", "02/10",
     "02. Μίκης Θεοδωράκης - Το Τραγουδι Της Θαλασσας.mp3"},
    {"ja.mp3", "坂本九", "上を向いて歩こう", "03/12", "03. 坂本九 - 上を向いて歩こう.mp3"},
    {"slash.mp3", "AC/DC", "Live: Donington", "4", "04. Acdc - Live Donington.mp3"},
    // 300 characters of two bytes: cut between two of them so that "_001" still fits in 255 bytes.
    {"long.mp3", "a", Repeat("ś", 300), "5", "05. A - Ś" + Repeat("ś", 118) + ".mp3"},
};

std::string MutagenTags(const std::string& file, const NamedFile& f, int version, int encoding, const std::string& script) {
    return MutagenFrames(file, {{"TPE1", f.artist}, {"TIT2", f.title}, {"TRCK", f.track}}, version, encoding, script);
}

std::string EyeD3Tags(const std::string& file, const NamedFile& f, const char* options) {
    const size_t slash = f.track.find('/');
    std::string track = "-n " + f.track.substr(0, slash);
    if (slash != std::string::npos) track += " -N " + f.track.substr(slash + 1);
    return std::string("eyeD3 -Q ") + options + " -a " + Q(f.artist) + " -t " + Q(f.title) + " " + track + " " + Q(file) +
           " >/dev/null";
}

struct NameTagger {
    const char* name;
    std::string (*command)(const std::string& file, const NamedFile& f, const std::string& script);
};

const NameTagger kNameTaggers[] = {
    {"mutagen v2.3 UTF-16", [](const std::string& file, const NamedFile& f, const std::string& s) { return MutagenTags(file, f, 3, 1, s); }},
    {"mutagen v2.4 UTF-8", [](const std::string& file, const NamedFile& f, const std::string& s) { return MutagenTags(file, f, 4, 3, s); }},
    {"eyeD3 v2.3 UTF-16", [](const std::string& file, const NamedFile& f, const std::string&) { return EyeD3Tags(file, f, "--to-v2.3 --encoding utf16"); }},
    {"eyeD3 v2.4 UTF-8", [](const std::string& file, const NamedFile& f, const std::string&) { return EyeD3Tags(file, f, "--to-v2.4 --encoding utf8"); }},
};

// The lines names prints, in the listing's order.
std::string Lines(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string out;
    for (const auto& [file, proposed] : rows) out += "x\t" + file + "\t" + proposed + "\n";
    return out;
}

} // namespace

// Files as current taggers leave them, ID3v2 only, named from their tags; a file with both tags
// whose texts differ named from ID3v1 unless ID3v2 is preferred (by option or by the settings).
TEST(RealTags, NamesFromId3v2Tags) {
    const NamedFile both{"both.mp3", "v2 artist", "v2 title", "6", ""};
    for (const NameTagger& tagger : kNameTaggers) {
        SCOPED_TRACE(tagger.name);
        TempDir dir;
        for (const NamedFile& f : kNamedFiles) {
            WriteBytes(dir.file(f.file), RealMp3Audio());
            ASSERT_EQ(RunCommand(tagger.command(dir.file(f.file), f, dir.file("tag.py"))), 0) << f.file;
        }
        WriteBytes(dir.file(both.file), RealMp3Audio());
        ASSERT_EQ(RunCommand(tagger.command(dir.file(both.file), both, dir.file("tag.py"))), 0);
        Bytes withTrailer = ReadBytes(dir.file(both.file));
        const Bytes trailer = MakeTrailer("V1 TITLE", "v1 ARTIST", "", "", "", 6);
        withTrailer.insert(withTrailer.end(), trailer.begin(), trailer.end());
        WriteBytes(dir.file(both.file), withTrailer);
        WriteBytes(dir.file("none.mp3"), RealMp3Audio());
        std::remove(dir.file("tag.py").c_str());

        const auto expected = [&](const std::string& bothName) {
            return Lines({{"both.mp3", bothName},
                          {"el.mp3", kNamedFiles[1].expected},
                          {"ja.mp3", kNamedFiles[2].expected},
                          {"long.mp3", kNamedFiles[4].expected},
                          {"none.mp3", "none.mp3"},
                          {"pl.mp3", kNamedFiles[0].expected},
                          {"slash.mp3", kNamedFiles[3].expected}});
        };
        const std::string pattern = "--pattern '%4. %1 - %2' ";
        const std::string fromV1 = expected("06. V1 Artist - V1 Title.mp3"), fromV2 = expected("06. V2 Artist - V2 Title.mp3");
        CliRun r = Cli("names " + pattern + Q(dir.path()));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, fromV1);
        r = Cli("names --prefer v2 " + pattern + Q(dir.path()));
        EXPECT_EQ(r.out, fromV2);

        // The window's choice in the settings, unless the option says otherwise.
        std::filesystem::create_directories(dir.file("config/brindlex"));
        WriteText(dir.file("config/brindlex/brindlex.ini"), "[Settings]\nNameSource=v2\n");
        const std::string settings = "XDG_CONFIG_HOME=" + Q(dir.file("config")) + " ";
        EXPECT_EQ(RunCli("names " + pattern + Q(dir.path()), settings).out, fromV2);
        EXPECT_EQ(RunCli("names --prefer v1 " + pattern + Q(dir.path()), settings).out, fromV1);

        // Which tag each name came from.
        r = Cli("names --json " + Q(dir.file("both.mp3")) + " " + Q(dir.file("pl.mp3")) + " " + Q(dir.file("none.mp3")));
        EXPECT_NE(r.out.find("\"proposed\": \"V1 Artist - V1 Title.mp3\", \"source\": \"id3v1\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"proposed\": \"Czesław Niemen - Dziwny Jest Ten Świat.mp3\", \"source\": \"id3v2\""),
                  std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"proposed\": \"none.mp3\", \"source\": null"), std::string::npos) << r.out;

        // Renamed on disk as proposed, the 246-byte name too.
        r = Cli("rename --prefer v2 " + pattern + Q(dir.path()));
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> names;
        for (const NamedFile& f : kNamedFiles) names.push_back(f.expected);
        names.insert(names.end(), {"06. V2 Artist - V2 Title.mp3", "config", "none.mp3"});
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir.Names(), names);
    }
}
