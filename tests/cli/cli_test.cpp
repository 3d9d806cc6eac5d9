// brindlex-cli as scripts use it: the real binary over real MP3 files in temporary folders.
#include "core/tags/id3v1.h"
#include "support/cli_run.h"
#include "support/small_disk.h"
#include "support/test_files.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brindlex;

namespace {

// prefix: what stands before the command, such as environment assignments ("HOME=/x ").
CliRun Cli(const std::string& args, const std::string& prefix = "") { return RunCli(args, prefix); }


Bytes TaggedMp3(const Bytes& trailer) {
    Bytes b = RealMp3Audio();
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
}

// An ID3v2.3 tag with one title frame in front of real audio, padded to exactly `total` bytes.
Bytes Id3v2TaggedMp3(size_t total) {
    const Bytes& audio = RealMp3Audio();
    const size_t body = total - 10 - audio.size();
    Bytes b = {'I', 'D', '3', 3, 0, 0, uint8_t(body >> 21 & 0x7F), uint8_t(body >> 14 & 0x7F),
               uint8_t(body >> 7 & 0x7F), uint8_t(body & 0x7F), 'T', 'I', 'T', '2', 0, 0, 0, 3, 0, 0, 0, 'h', 'i'};
    b.resize(10 + body, 0);
    b.insert(b.end(), audio.begin(), audio.end());
    return b;
}

// Runs the program as an unprivileged user where we are root, so that permission bits count.
std::string Unprivileged() {
    return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

} // namespace

TEST(Cli, WriteThenInfoRoundTripsCodePageTexts) {
    TempDir dir;
    WriteBytes(dir.file("a.mp3"), RealMp3Audio());
    CliRun w = Cli("--codepage CP1250 write --title " + Q("Łódź nocą") + " --artist Zespół --genre 'drum & bass' --track 300 " +
                Q(dir.file("a.mp3")));
    ASSERT_EQ(w.status, 0) << w.err;
    const Id3v1Tag t = ReadId3v1Tag(dir.file("a.mp3"));
    EXPECT_EQ(t.Title, "\xA3\xF3" "d\x9F noc\xB9");  // CP1250 bytes
    EXPECT_EQ(t.Track, 44);
    EXPECT_EQ(t.Genre, 127);
    EXPECT_EQ(std::string(t.Comment), "");  // unchecked on an untagged file: 29 spaces, read back trimmed

    CliRun info = Cli("--codepage CP1250 info --json " + Q(dir.file("a.mp3")));
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\"title\": \"Łódź nocą\""), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\"genre_name\": \"Drum & Bass\""), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\"track\": 44"), std::string::npos) << info.out;
}

TEST(Cli, NamesProposesFromTagsWithCaseRules) {
    TempDir dir;
    WriteBytes(dir.file("b.mp3"), TaggedMp3(MakeTrailer("what? A song", "THE BAND", "", "", "", 3)));
    WriteBytes(dir.file("A.MP3"), RealMp3Audio());
    WriteText(dir.file("c.txt"), "not listed");

    CliRun r = Cli("names --pattern '%4. %1 - %2' " + Q(dir.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x\tA.MP3\tA.MP3\nx\tb.mp3\t03. The Band - What A Song.mp3\n");

    r = Cli("names --artist-case upper --title-case first --pattern '%1 %2' --json " + Q(dir.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"proposed\": \"THE BAND What a song.mp3\""), std::string::npos) << r.out;
}

// Three files proposing one name, a listed folder holding a numbered name, case-only renames:
// the dry run prints exactly what the real run then does.
TEST(Cli, RenameResolvesClashesAndDryRunPredictsIt) {
    TempDir dir;
    const Bytes same = TaggedMp3(MakeTrailer("Song", "Band", ""));
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) WriteBytes(dir.file(n), same);
    std::filesystem::create_directory(dir.file("Band - Song_001.mp3")); // listed; keeps its name
    WriteBytes(dir.file("song.MP3"), RealMp3Audio());                   // no tag: only ".mp3" changes
    const Bytes xy = TaggedMp3(MakeTrailer("Y", "X", ""));
    WriteBytes(dir.file("x - y.mp3"), xy);

    CliRun dry = Cli("rename --dry-run " + Q(dir.path()));
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "1.mp3 -> Band - Song.mp3\n2.mp3 -> Band - Song_002.mp3\n3.mp3 -> Band - Song_003.mp3\n"
              "Band - Song_001.mp3 -> Band - Song_001.mp3\nsong.MP3 -> song.mp3\nx - y.mp3 -> X - Y.mp3\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file("1.mp3")));  // nothing renamed
    EXPECT_TRUE(std::filesystem::exists(dir.file("song.MP3")));

    CliRun real = Cli("rename " + Q(dir.path()));
    ASSERT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(real.out, dry.out);
    for (const char* n : {"Band - Song.mp3", "Band - Song_002.mp3", "Band - Song_003.mp3"})
        EXPECT_EQ(ReadBytes(dir.file(n)), same) << n;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Band - Song_001.mp3")));
    EXPECT_EQ(ReadBytes(dir.file("song.mp3")), RealMp3Audio());
    EXPECT_EQ(ReadBytes(dir.file("X - Y.mp3")), xy);
}

// The settings file of the window decides the code page here too, found by the same rules: a
// relative XDG_CONFIG_HOME is ignored.
TEST(Cli, CodePageFromTheWindowsSettings) {
    TempDir home;
    std::filesystem::create_directories(home.file(".config/brindlex"));
    WriteText(home.file(".config/brindlex/brindlex.ini"), "[Settings]\nCodePage=CP1251\n");
    TempDir dir;
    WriteBytes(dir.file("a.mp3"), TaggedMp3(MakeTrailer("\xCF\xF0\xE8\xE2\xE5\xF2", "", "")));  // CP1251
    const std::string env = "HOME=" + Q(home.path()) + " XDG_CONFIG_HOME=relative/config ";
    CliRun r = Cli("names --pattern %2 " + Q(dir.path()), env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x\ta.mp3\tПривет.mp3\n");
    EXPECT_EQ(r.err, "");

    // A code page the settings name but that cannot be used: said on stderr, the locale's is used.
    WriteText(home.file(".config/brindlex/brindlex.ini"), "[Settings]\nCodePage=NO-SUCH\n");
    r = Cli("names --pattern %2 " + Q(dir.path()), env + "LC_ALL=C ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x\ta.mp3\tÏðèâåò.mp3\n");  // CP1252
    EXPECT_NE(r.err.find("unknown single-byte code page 'NO-SUCH'"), std::string::npos) << r.err;
}

TEST(Cli, WriteStopsAtTheFileThatFails) {
    TempDir dir;
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) WriteBytes(dir.file(n), RealMp3Audio());
    ASSERT_TRUE(MakeReadOnly(dir.file("2.mp3")));
    CliRun r = Cli("write --artist X " + Q(dir.file("1.mp3")) + " " + Q(dir.file("2.mp3")) + " " + Q(dir.file("3.mp3")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("2.mp3: File access denied"), std::string::npos) << r.err;
    EXPECT_EQ(ReadId3v1Tag(dir.file("1.mp3")).Artist, "X");
    EXPECT_FALSE(ReadId3v1Tag(dir.file("3.mp3")).IsTagged());
}

TEST(Cli, UsageErrorsAndMissingFiles) {
    TempDir dir;
    const std::pair<std::string, int> cases[] = {
        {"", 2},
        {"frob", 2},
        {"--bogus info x", 2},
        {"--codepage NOPE info x", 2},
        {"info", 2},
        {"info --frob x", 2},
        {"names", 2},
        {"names --pattern '' " + Q(dir.path()), 2},
        {"names --title-case shouty " + Q(dir.path()), 2},
        {"names --prefer v3 " + Q(dir.path()), 2},
        {"write --genre Polka! x", 2},
        {"write --title", 2},
        {"info " + Q(dir.file("none.mp3")), 1},
        {"names " + Q(dir.file("none")), 1},
        {"write --artist a " + Q(dir.file("none.mp3")), 1},
        {"--help", 0},
        {"names --help", 0},
    };
    for (const auto& [args, status] : cases) {
        CliRun r = Cli(args);
        EXPECT_EQ(r.status, status) << args << "\n" << r.err;
        if (status != 0) {
            EXPECT_FALSE(r.err.empty()) << args;
        }
    }
    EXPECT_NE(Cli("info " + Q(dir.file("none.mp3"))).err.find("File not found"), std::string::npos);
}

TEST(Cli, InfoAndStripV2OverATagWrittenByMutagen) {
    TempDir dir;
    const Bytes& audio = RealMp3Audio(2);
    WriteBytes(dir.file("a.mp3"), audio);
    const std::string py =
        "from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER\n"
        "t = ID3(); t.add(TIT2(encoding=0, text='Caf\\xe9')); t.add(TPE1(encoding=1, text='Band'));\n"
        "t.add(TALB(encoding=0, text='LP')); t.add(TRCK(encoding=0, text='7')); t.add(TYER(encoding=0, text='1999'))\n"
        "t.save('" + dir.file("a.mp3") + "', v2_version=3)\n";
    WriteText(dir.file("tag.py"), py);
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(dir.file("tag.py"))), 0);

    CliRun info = Cli("--codepage CP1252 info --json " + Q(dir.file("a.mp3")));
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* expected : {"\"result\": 0, \"major\": 3", "\"TIT2\": {\"result\": 0, \"text\": \"Café\"}",
                                 "\"TPE1\": {\"result\": 0, \"text\": \"Band\"}", "\"TRCK\": {\"result\": 0, \"text\": \"7\"}",
                                 "\"line\": \"MPEG 1.0, Layer III, Joint-Stereo, 128kbps, 44100Hz, Czas: 0:02\""})
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;

    CliRun strip = Cli("--codepage CP1252 strip-v2 " + Q(dir.file("a.mp3")));
    ASSERT_EQ(strip.status, 0) << strip.err;
    EXPECT_EQ(strip.out, dir.file("a.mp3") + ": ID3v2 tag removed, ID3v1 tag added\n");
    const Bytes after = ReadBytes(dir.file("a.mp3"));
    ASSERT_EQ(after.size(), audio.size() + 128);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin()));  // the audio bytes, untouched
    const Id3v1Tag v1 = ReadId3v1Tag(dir.file("a.mp3"));
    EXPECT_EQ(v1.Title, "Caf\xE9");
    EXPECT_EQ(v1.Artist, "Band");
    EXPECT_EQ(v1.Year, "1999");
    EXPECT_EQ(v1.Track, 7);

    CliRun again = Cli("strip-v2 " + Q(dir.file("a.mp3")));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, dir.file("a.mp3") + ": no ID3v2 tag (result 0x1000)\n");
    EXPECT_EQ(ReadBytes(dir.file("a.mp3")), after);
}

// What the system said for each file reaches stderr, with what became of the file; "unchanged" only
// where the file was checked to be.
TEST(Cli, StripV2SaysTheSystemsReasonAndWhatBecameOfTheFile) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    TempDir state;  // a change journal the unprivileged run may write
    ASSERT_EQ(::chmod(state.path().c_str(), 0777), 0);
    SmallDisk disk, otherDisk;  // each case fills its own
    const size_t page = 4096;
    const size_t aligned = (RealMp3Audio().size() + 100 + page - 1) / page * page + page;
    struct Case {
        const char* name;
        std::string path;
        std::function<void()> prepare;  // makes the file
        std::string prefix;
        std::string err;  // the reason on stderr after "path: "
        Bytes after;      // the file's bytes afterwards; empty: no regular file to compare
    };
    const Bytes tagged = Id3v2TaggedMp3(aligned);
    const Bytes unaligned = Id3v2TaggedMp3(aligned - 300);
    std::vector<Case> cases = {
        {"unreadable", dir.file("locked.mp3"), [&] { WriteBytes(dir.file("locked.mp3"), tagged); ::chmod(dir.file("locked.mp3").c_str(), 0); },
         "XDG_STATE_HOME=" + Q(state.path()) + " " + Unprivileged(), "File access denied; the file is unchanged", tagged},
        {"directory", dir.file("folder.mp3"), [&] { ::mkdir(dir.file("folder.mp3").c_str(), 0755); }, "",
         "Not a regular file; the file is unchanged", {}},
        {"fifo", dir.file("fifo.mp3"), [&] { ::mkfifo(dir.file("fifo.mp3").c_str(), 0644); }, "",
         "Not a regular file; the file is unchanged", {}},
        {"device", "/dev/zero", [] {}, "", "Not a regular file; the file is unchanged", {}},
    };
    if (disk.mounted() && otherDisk.mounted()) {
        // The trailer would still fit into the file's last page, but it comes only with the new
        // file, which does not fit: the original stays whole.
        cases.push_back({"disk full, trailer would fit", disk.file("a.mp3"), [&] { WriteBytes(disk.file("a.mp3"), unaligned); disk.Fill(); },
                         "", "Disk full; the file is unchanged", unaligned});
        // The file ends at a page boundary: not even the trailer fits.
        cases.push_back({"disk full, nothing fits", otherDisk.file("b.mp3"), [&] { WriteBytes(otherDisk.file("b.mp3"), tagged); otherDisk.Fill(); },
                         "", "Disk full; the file is unchanged", tagged});
    }
    for (const Case& c : cases) {
        c.prepare();
        const CliRun r = Cli("strip-v2 " + Q(c.path), c.prefix);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, "brindlex-cli: " + c.path + ": " + c.err + "\n") << c.name;
        if (!c.after.empty()) {
            EXPECT_TRUE(ReadBytes(c.path) == c.after) << c.name;
        }
    }
    if (!disk.mounted() || !otherDisk.mounted()) GTEST_SKIP() << "the full-disk cases need a tmpfs mount";
}

// strip-v2 and write started together on one file, as two scripts might: whichever runs first,
// the file ends without its ID3v2 tag and with the artist written, the audio whole.
TEST(Cli, StripV2AndWriteTogetherLoseNoChange) {
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes& audio = RealMp3Audio();
    const Bytes file = Id3v2TaggedMp3(audio.size() + 2000);
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        WriteBytes(path, file);
        const std::string cli = BRINDLEX_CLI_PATH;
        const int status = RunCommand("(" + cli + " strip-v2 " + Q(path) + " >/dev/null & " + cli +
                                      " write --artist Both " + Q(path) + " >/dev/null & wait)");
        EXPECT_EQ(status, 0);
        const Bytes after = ReadBytes(path);
        ASSERT_EQ(after.size(), audio.size() + 128);
        EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin()));
        EXPECT_EQ(ReadId3v1Tag(path).Artist, "Both");
    }
}

TEST(Cli, InfoShowsAnUnreadableFileUntaggedAndSaysWhy) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    WriteBytes(dir.file("locked.mp3"), Id3v2TaggedMp3(30000));
    ASSERT_EQ(::chmod(dir.file("locked.mp3").c_str(), 0), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.mp3").c_str(), 0755), 0);
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("locked.mp3"), "File access denied"},
        {dir.file("folder.mp3"), "Not a regular file"},
        {dir.file("none.mp3"), "File not found"},
    };
    for (const auto& [path, why] : cases) {
        const CliRun r = Cli("info " + Q(path), Unprivileged());
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.err, "brindlex-cli: " + path + ": " + why + "\n");
        EXPECT_NE(r.out.find(path + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("  ID3v1: none\n  ID3v2: none (result 0x0100)\n"), std::string::npos) << r.out;
    }
}

// The JSON goes through a strict parser (python3's, over text decoded as strict UTF-8): a name that
// is not UTF-8 shows U+FFFD and keeps its bytes in "..._bytes"; an untagged file's id3v1 says only
// that; the ID3v2 version appears where a header was read, also one of an unknown version.
TEST(Cli, JsonParsesForAnyNameAndShowsOnlyWhatWasRead) {
    TempDir dir, out;
    const std::string odd = "caf\xE9 \xFF.mp3";  // code page bytes in a name
    WriteBytes(dir.file(odd), RealMp3Audio());
    WriteBytes(dir.file("b.mp3"), TaggedMp3(MakeTrailer("Song", "Band", "")));
    Bytes v5 = {'I', 'D', '3', 5, 0, 0, 0, 0, 0, 0};
    v5.insert(v5.end(), RealMp3Audio().begin(), RealMp3Audio().end());
    WriteBytes(dir.file("c.mp3"), v5);

    const CliRun info = Cli("info --json " + Q(dir.file(odd)) + " " + Q(dir.file("b.mp3")) + " " + Q(dir.file("c.mp3")));
    ASSERT_EQ(info.status, 0) << info.err;
    const CliRun names = Cli("names --json " + Q(dir.path()));
    ASSERT_EQ(names.status, 0) << names.err;
    WriteText(out.file("info.json"), info.out);
    WriteText(out.file("names.json"), names.out);
    WriteText(out.file("check.py"), R"(import json, os, sys
odd = os.fsencode(sys.argv[3])
name = os.path.basename(odd)
def load(path):
    with open(path, encoding='utf-8', errors='strict') as f:
        return json.load(f)
a, b, c = load(sys.argv[1])
assert bytes.fromhex(a['file_bytes']) == odd, a
assert a['file'] == odd.decode('utf-8', 'replace') and '\ufffd' in a['file'], a
assert a['id3v1'] == {'tagged': False}, a
assert 'major' not in a['id3v2'] and 'revision' not in a['id3v2'], a
assert a['id3v2']['result'] == 0x1000 and a['mpeg']['result'] == 0, a
assert 'file_bytes' not in b, b
assert b['id3v1']['tagged'] is True and b['id3v1']['title'] == 'Song' and b['id3v1']['artist'] == 'Band', b
assert c['id3v2']['result'] == 0x1100 and c['id3v2']['major'] == 5 and c['id3v2']['revision'] == 0, c
by_name = {bytes.fromhex(e['file_bytes']) if 'file_bytes' in e else os.fsencode(e['file']): e for e in load(sys.argv[2])}
assert set(by_name) == {name, b'b.mp3', b'c.mp3'}, by_name
e = by_name[name]
assert e['marked'] is True and bytes.fromhex(e['proposed_bytes']) == name, e
assert by_name[b'b.mp3']['proposed'] == 'Band - Song.mp3' and 'proposed_bytes' not in by_name[b'b.mp3'], by_name
)");
    std::string said;
    EXPECT_EQ(RunCommand("/usr/bin/python3 " + Q(out.file("check.py")) + " " + Q(out.file("info.json")) + " " +
                             Q(out.file("names.json")) + " " + Q(dir.file(odd)) + " 2>&1",
                         &said),
              0)
        << said << "\n" << info.out << "\n" << names.out;
}

// A value stored otherwise than typed is named on stderr and still written (exit 0); with --strict
// the warning comes, the file stays byte for byte and the exit status is 1.
TEST(Cli, WriteWarnsWhereItStoresOtherThanTyped) {
    struct Case {
        std::string args;
        std::string warning;
        std::function<bool(const Id3v1Tag&)> stored;
    };
    const std::string longTitle = std::string(30, 'a') + "bc";
    const Case cases[] = {
        {"--title " + Q(longTitle), "title cut to 30 characters: \"" + std::string(30, 'a') + "\"",
         [](const Id3v1Tag& t) { return t.Title == std::string(30, 'a'); }},
        {"--track 300", "track 300 stored as 44", [](const Id3v1Tag& t) { return t.Track == 44; }},
        {"--track 7b", "track 7b stored as 0", [](const Id3v1Tag& t) { return t.Track == 0; }},
        {"--artist " + Q("Ωmega"), "artist: characters outside the code page CP1252 written as '?'",
         [](const Id3v1Tag& t) { return t.Artist == "?mega"; }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Bytes before = TaggedMp3(MakeTrailer("Old", "Band", "", "", "", 3));
        WriteBytes(dir.file("a.mp3"), before);
        const std::string warning = "brindlex-cli: warning: " + c.warning + "\n";

        const CliRun strict = Cli("--codepage CP1252 write --strict " + c.args + " " + Q(dir.file("a.mp3")));
        EXPECT_EQ(strict.status, 1) << c.args;
        EXPECT_EQ(strict.err, warning + "brindlex-cli: --strict: no file written\n");
        EXPECT_EQ(ReadBytes(dir.file("a.mp3")), before) << c.args;

        const CliRun w = Cli("--codepage CP1252 write " + c.args + " " + Q(dir.file("a.mp3")));
        EXPECT_EQ(w.status, 0) << c.args;
        EXPECT_EQ(w.err, warning);
        EXPECT_TRUE(c.stored(ReadId3v1Tag(dir.file("a.mp3")))) << c.args;
    }

    // Values stored as typed: no warning, and --strict writes them.
    TempDir dir;
    WriteBytes(dir.file("a.mp3"), TaggedMp3(MakeTrailer("Old", "Band", "")));
    const CliRun quiet = Cli("--codepage CP1252 write --strict --title " + Q(std::string(30, 'x') + "   ") +
                             " --artist Café --comment " + Q(std::string(29, 'c')) + " --year 1999 --track 007 " +
                             Q(dir.file("a.mp3")));
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    const Id3v1Tag t = ReadId3v1Tag(dir.file("a.mp3"));
    EXPECT_EQ(t.Title, std::string(30, 'x'));
    EXPECT_EQ(t.Artist, "Caf\xE9");
    EXPECT_EQ(t.Track, 7);
}
