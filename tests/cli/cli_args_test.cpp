// brindlex-cli's command line: getopt_long's forms, the usage errors with their texts, and file
// lists read from standard input for names that hold any byte but NUL.
#include "core/tags/id3v1.h"
#include "core/version.h"
#include "support/cli_run.h"
#include "support/test_files.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace brindlex;

namespace {

// `input`: a printf format whose output is piped to the program's standard input.
CliRun Cli(const std::string& args, const std::string& input = "") { return RunCli(args, "", input); }


// Fields each ended by a NUL byte.
std::string NulFields(std::initializer_list<std::string> fields) {
    std::string out;
    for (const std::string& f : fields) out += f + '\0';
    return out;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

Bytes TaggedMp3(const std::string& title, const std::string& artist) {
    Bytes b = RealMp3Audio();
    const Bytes trailer = MakeTrailer(title, artist, "");
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
}

} // namespace

// Each case: the arguments, the exit status and the first line of stderr (empty: none).
TEST(CliArgs, StatusAndFirstErrorLine) {
    TempDir dir;
    WriteBytes(dir.file("a.mp3"), TaggedMp3("Song", "Band"));
    const std::string d = Q(dir.path());
    const std::string missing = dir.file("-none.mp3");
    const struct {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"-h", 0, ""},
        {"--help", 0, ""},
        {"--version", 0, ""},
        {"names -h", 0, ""},
        {"rename --he", 0, ""},
        {"strip-v2 -h", 0, ""},
        {"--codepage=CP1250 names " + d, 0, ""},
        {"--codepage CP1250 names " + d, 0, ""},
        {"names --art=upper --title-case lower " + d, 0, ""},
        {"names " + d + " --json", 0, ""},
        {"", 2, "brindlex-cli: no command given"},
        {"--codepage", 2, "brindlex-cli: option '--codepage' requires an argument"},
        {"--codepage CP1250", 2, "brindlex-cli: no command given"},
        {"--codepage=", 2, "brindlex-cli: the code page name must not be empty"},
        {"--codepage NOPE info x", 2, "brindlex-cli: unknown single-byte code page 'NOPE'"},
        {"--bogus info x", 2, "brindlex-cli: unknown option '--bogus'"},
        {"-x info x", 2, "brindlex-cli: unknown option '-x'"},
        {"frob", 2, "brindlex-cli: unknown command 'frob'"},
        {"info --frob x", 2, "brindlex-cli: unknown option '--frob'"},
        {"info -hx f", 2, "brindlex-cli: unknown option '-x'"},
        {"info --json=yes f", 2, "brindlex-cli: option '--json' doesn't allow an argument"},
        {"info", 2, "brindlex-cli: no file given"},
        {"names --pattern", 2, "brindlex-cli: option '--pattern' requires an argument"},
        {"names --a nc " + d, 2, "brindlex-cli: option '--a' is ambiguous"},
        {"names --version " + d, 2, "brindlex-cli: unknown option '--version'"},
        {"names", 2, "brindlex-cli: give a folder or files"},
        {"write --title", 2, "brindlex-cli: option '--title' requires an argument"},
        {"info -- " + Q(missing), 1, "brindlex-cli: " + missing + ": File not found"},
        {"info --files-from " + Q(dir.file("no-list")), 1, "brindlex-cli: " + dir.file("no-list") + ": File not found"},
        {"names " + Q(missing) + " " + Q(dir.file("a.mp3")), 1, "brindlex-cli: " + missing + ": File not found"},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(FirstLine(r.err), c.err) << c.args;
        if (c.status == 2) {  // one line of hint after the error
            const size_t nl = r.err.find('\n');
            EXPECT_EQ(r.err.substr(nl + 1).rfind("Try 'brindlex-cli ", 0), 0u) << c.args << "\n" << r.err;
        }
    }
    EXPECT_EQ(Cli("--version").out, std::string("brindlex ") + kBrindlexVersion + "\n");
    EXPECT_EQ(Cli("names -h").out.rfind("usage: brindlex-cli names ", 0), 0u);
    EXPECT_EQ(Cli("info --frob x").err, "brindlex-cli: unknown option '--frob'\nTry 'brindlex-cli info --help'.\n");
}

// File names holding a newline travel NUL-terminated both ways: `find -print0` into the program,
// records out of it.
TEST(CliArgs, NulSeparatedNamesInAndOut) {
    TempDir dir;
    const std::string odd = "two\nlines.mp3";
    WriteBytes(dir.file(odd), TaggedMp3("Song", "Band"));
    WriteBytes(dir.file("b.mp3"), TaggedMp3("Other", "Group"));

    CliRun r = Cli("names -0 " + Q(dir.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, NulFields({"b.mp3", "Group - Other.mp3", odd, "Band - Song.mp3"}));

    r = Cli("rename --dry-run --null " + Q(dir.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, NulFields({"b.mp3", "Group - Other.mp3", odd, "Band - Song.mp3"}));

    // The list from standard input: NUL-terminated with -0, the newline part of a name.
    const std::string list = dir.path() + "/two\\nlines.mp3\\0" + dir.path() + "/b.mp3\\0";
    r = Cli("info --json -0 -", list);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"file\": \"" + dir.path() + "/two\\nlines.mp3\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"title\": \"Other\""), std::string::npos) << r.out;

    r = Cli("strip-v2 -0 -", list);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dir.file(odd) + ": no ID3v2 tag (result 0x1000)\n" + dir.file("b.mp3") +
                         ": no ID3v2 tag (result 0x1000)\n");

    // Without -0 a list has a name per line: the odd name splits into two missing files.
    r = Cli("info --files-from -", list);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(FirstLine(r.err), "brindlex-cli: " + dir.path() + "/two: File not found");

    // Empty lines name nothing, and the last name needs no line end.
    r = Cli("info --json --files-from -", "\\n\\n" + dir.path() + "/b.mp3\\n\\n" + dir.path() + "/b.mp3");
    EXPECT_EQ(r.status, 0) << r.err;
    size_t entries = 0;
    for (size_t at = 0; (at = r.out.find("{\"file\": ", at)) != std::string::npos; ++at) ++entries;
    EXPECT_EQ(entries, 2u) << r.out;
    EXPECT_NE(r.out.find("{\"file\": \"" + dir.path() + "/b.mp3\""), std::string::npos) << r.out;
}

// info reads many files at once but prints them, and what went wrong with them, in the order given.
TEST(CliArgs, InfoOfManyFilesKeepsTheirOrder) {
    TempDir dir;
    std::string list, titles, errors;
    for (int i = 299; i >= 0; --i) {
        const std::string file = dir.file(std::to_string(i) + ".mp3");
        if (i % 7 == 0) {
            errors += "brindlex-cli: " + file + ": File not found\n";
        } else {
            WriteBytes(file, TaggedMp3("T" + std::to_string(i), "A"));
            titles += "T" + std::to_string(i) + ",";
        }
        list += file + "\n";
    }
    const CliRun r = Cli("info --json --files-from -", list);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, errors);
    std::string shown;
    for (size_t at = 0; (at = r.out.find("\"title\": \"", at)) != std::string::npos;) {
        at += 10;
        shown += r.out.substr(at, r.out.find('"', at) - at) + ",";
    }
    EXPECT_EQ(shown, titles);
}

// names, rename and write over files of different folders, and write over a folder.
TEST(CliArgs, FileListsAndFolders) {
    TempDir one, two;
    WriteBytes(one.file("a.mp3"), TaggedMp3("Song", "Band"));
    WriteBytes(one.file("left.mp3"), TaggedMp3("Left", "Alone"));
    WriteBytes(two.file("b.mp3"), TaggedMp3("Song", "Band"));

    const std::string files = Q(one.file("a.mp3")) + " " + Q(two.file("b.mp3"));
    CliRun r = Cli("names " + files);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x\t" + one.file("a.mp3") + "\tBand - Song.mp3\nx\t" + two.file("b.mp3") + "\tBand - Song.mp3\n");

    // Each file is renamed in its own folder; the file not named stays.
    r = Cli("rename " + files);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, one.file("a.mp3") + " -> Band - Song.mp3\n" + two.file("b.mp3") + " -> Band - Song.mp3\n");
    EXPECT_TRUE(std::filesystem::exists(one.file("Band - Song.mp3")));
    EXPECT_TRUE(std::filesystem::exists(two.file("Band - Song.mp3")));
    EXPECT_TRUE(std::filesystem::exists(one.file("left.mp3")));

    // write: a folder stands for its MP3 files.
    WriteText(one.file("notes.txt"), "not an MP3 file");
    r = Cli("write --year 1999 " + Q(one.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::string(ReadId3v1Tag(one.file("left.mp3")).Year), "1999");
    EXPECT_EQ(std::string(ReadId3v1Tag(one.file("Band - Song.mp3")).Year), "1999");
    EXPECT_EQ(std::string(ReadId3v1Tag(two.file("Band - Song.mp3")).Year), "");
    const Bytes notes = ReadBytes(one.file("notes.txt"));
    EXPECT_EQ(std::string(notes.begin(), notes.end()), "not an MP3 file");
}
