// Folder listing, renaming to proposed names and the multi-file trailer image.
#include "core/batch/file_list.h"
#include "core/batch/multi_writer.h"
#include "core/batch/proposed_name.h"
#include "core/batch/rename_files.h"
#include "core/platform/file_io.h"
#include "core/platform/heap_pages.h"
#include "core/platform/safe_rename.h"
#include "core/platform/text_compare.h"
#include "support/test_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brindlex;

namespace fs = std::filesystem;

// Extension matching ignores case, so "A.MP3" and "d.Mp3" are listed, while "c.txt", "e.mp3.bak"
// and the bare "mp3" are not; ".mp3" is listed. The sort also ignores case, which puts ".mp3"
// first and then "A.MP3" ahead of "a.mp3".
TEST(ListFiles, MatchesExtensionInAnyCaseAndSortsWithoutCase) {
    TempDir dir;
    for (const char* n : {"b.mp3", "A.MP3", "c.txt", "a.mp3", "mp3", ".mp3", "d.Mp3", "e.mp3.bak"})
        WriteText(dir.file(n), "x");
    fs::create_directory(dir.file("x.mp3"));  // a folder whose name matches is listed too
    EXPECT_EQ(ListFiles(dir.path(), "mp3"),
              (std::vector<std::string>{".mp3", "A.MP3", "a.mp3", "b.mp3", "d.Mp3", "x.mp3"}));
    // A folder that does not exist, or an empty path, gives an empty list rather than an error.
    EXPECT_TRUE(ListFiles(dir.file("missing"), "mp3").empty());
    EXPECT_TRUE(ListFiles("", "mp3").empty());
}

// The expected order is not written out. It is the input sorted with FileNameLess, so this checks
// that ListFiles orders its names the same way as that comparator, for every name in the list.
TEST(ListFiles, SortsLikeFileNameLess) {
    // Letters beyond ASCII fold through Unicode, an invalid byte sorts above every character, a
    // name that starts another comes first, and names equal but for case keep a fixed order.
    const std::vector<std::string> names = {
        "\xc5\x9ar.mp3", "\xc5\x9br.mp3", "sr.mp3", "Sz.mp3", "s.mp3", "\xff.mp3", "\xfe\xff.mp3",
        "z\xff.mp3", "Z\xc3\xa9.mp3", "ze.mp3", "ZE.mp3", "zE.mp3", "\xe2\x82\xac.mp3", "\xf0\x9f\x8e\xb5.mp3",
        "~.mp3", "_.mp3", "a b.mp3", "a.b.mp3", "\xc3\x89t\xc3\xa9.mp3", "\xc3\xa9t\xc3\xa9.mp3", "ete.mp3"};
    TempDir dir;
    for (const std::string& n : names) WriteText(dir.file(n), "x");
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), FileNameLess);
    EXPECT_EQ(ListFiles(dir.path(), "mp3"), expected);
}

// RenameNoReplace returns an errno value, with 0 meaning success. EEXIST leaves the target's
// content ("B") untouched, ENOENT means the source is missing, and EINVAL means the new name has a
// folder part.
TEST(RenameNoReplace, NeverReplacesAnotherFile) {
    TempDir dir;
    WriteText(dir.file("a.mp3"), "A");
    WriteText(dir.file("b.mp3"), "B");
    EXPECT_EQ(RenameNoReplace(dir.path(), "a.mp3", "b.mp3"), EEXIST);
    EXPECT_EQ(ReadBytes(dir.file("b.mp3")), ToBytes("B"));
    EXPECT_EQ(RenameNoReplace(dir.path(), "a.mp3", "a.mp3"), 0);  // onto itself
    EXPECT_EQ(RenameNoReplace(dir.path(), "a.mp3", "A.mp3"), 0);  // case only
    // After the case-only rename, the folder holds "A.mp3" and no "a.mp3", so the file was renamed
    // and not copied.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"A.mp3", "b.mp3"}));
    EXPECT_EQ(RenameNoReplace(dir.path(), "gone.mp3", "c.mp3"), ENOENT);
    EXPECT_EQ(RenameNoReplace(dir.path(), "A.mp3", "sub/c.mp3"), EINVAL);  // never leaves the folder
}

// The file contents are the old names, which shows which file ended up under which new name.
TEST(RenameToProposedName, NumberedSuffixesOnClashes) {
    TempDir dir;
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3", "4.mp3"}) WriteText(dir.file(n), n);
    WriteText(dir.file("Name.mp3"), "taken");

    // "Name.mp3" is taken, so the first numbered name "Name_001.mp3" is used. After that,
    // "Name_001.mp3" is taken too, so the next file gets "Name_002.mp3".
    EXPECT_EQ(RenameToProposedName(dir.path(), "1.mp3", "Name.mp3").NewName, "Name_001.mp3");
    EXPECT_EQ(RenameToProposedName(dir.path(), "2.mp3", "Name.mp3").NewName, "Name_002.mp3");
    // A clash on one file does not affect the next: the plain name is tried first.
    EXPECT_EQ(RenameToProposedName(dir.path(), "3.mp3", "Other.mp3").NewName, "Other.mp3");
    // Base name is the proposal without its last four characters.
    EXPECT_EQ(RenameToProposedName(dir.path(), "4.mp3", "song.MP3").NewName, "song.mp3");
    // The file already named "Name.mp3" is never overwritten.
    EXPECT_EQ(ReadBytes(dir.file("Name.mp3")), ToBytes("taken"));
    EXPECT_EQ(ReadBytes(dir.file("Name_001.mp3")), ToBytes("1.mp3"));
    EXPECT_EQ(ReadBytes(dir.file("song.mp3")), ToBytes("4.mp3"));

    // Onto itself: keeps its name; a proposal of four characters or fewer gives ".mp3".
    RenameResult same = RenameToProposedName(dir.path(), "song.mp3", "song.mp3");
    EXPECT_EQ(same.NewName, "song.mp3");
    EXPECT_EQ(same.Error, 0);
    EXPECT_EQ(RenameToProposedName(dir.path(), "Other.mp3", ".mp3").NewName, ".mp3");
}

// No free numbered name is left for base "N". The rename gives up, reports EEXIST, keeps the
// source name and leaves the file as it was.
TEST(RenameToProposedName, AllSuffixesTakenKeepsTheName) {
    TempDir dir;
    WriteText(dir.file("src.mp3"), "s");
    TakeEveryNumberedName(dir, "N");
    RenameResult r = RenameToProposedName(dir.path(), "src.mp3", "N.mp3");
    EXPECT_EQ(r.NewName, "src.mp3");
    EXPECT_EQ(r.Error, EEXIST);
    EXPECT_EQ(ReadBytes(dir.file("src.mp3")), ToBytes("s"));
}

// Whether a write-protected folder gives EACCES or EPERM depends on the system, so either one is
// accepted.
TEST(RenameToProposedName, UnwritableFolderKeepsTheName) {
    TempDir dir;
    WriteText(dir.file("a.mp3"), "a");
    ASSERT_TRUE(MakeReadOnly(dir.path()));
    RenameResult r = RenameToProposedName(dir.path(), "a.mp3", "b.mp3");
    // The folder is made writable again right after the call and before any check, so the
    // temporary folder can be removed whatever the checks find.
    MakeWritable(dir.path());
    EXPECT_EQ(r.NewName, "a.mp3");
    EXPECT_TRUE(r.Error == EACCES || r.Error == EPERM) << r.Error;
    EXPECT_EQ(ReadBytes(dir.file("a.mp3")), ToBytes("a"));
}

// With an empty field the file keeps its name instead of becoming ".mp3" or "..mp3".
TEST(ProposedName, NothingLeftKeepsTheCurrentName) {
    // The title starts with a 0x01 byte and the album with a dot. The cases show that both are
    // dropped, and that a pattern which leaves nothing, or only a dot, keeps "a.mp3".
    TempDir dir;
    WriteBytes(dir.file("a.mp3"), MakeTrailer("\x01Title", "", ".Album"));
    NameRules rules;
    // With every field left unchanged, case conversion cannot alter the expected names.
    rules.Modes = {CaseMode::Unchanged, CaseMode::Unchanged, CaseMode::Unchanged};
    const std::pair<const char*, const char*> cases[] = {
        {"%1", "a.mp3"}, {"%1.", "a.mp3"}, {"%2", "Title.mp3"}, {"%3", "Album.mp3"}, {"%1%3", "Album.mp3"}};
    for (const auto& [pattern, proposed] : cases) {
        rules.Pattern = pattern;
        EXPECT_EQ(ProposedName(dir.path(), "a.mp3", rules), proposed) << pattern;
    }
}

// Only the low eight bits of the parsed value are kept: 300 is 256 + 44, so it gives 44, and -1
// gives 255. A single leading sign is allowed. A space, trailing letters, two signs, a lone sign,
// or a value too large to parse all give 0.
TEST(TrackFromText, LowEightBitsOfADecimalInteger) {
    const std::pair<const char*, int> cases[] = {{"300", 44}, {"-1", 255}, {"", 0},  {"5a", 0},
                                                 {"7", 7},    {"+3", 3},   {" 5", 0}, {"99999999999999999999", 0},
                                                 {"+-5", 0},  {"++5", 0},   {"-", 0}};
    for (const auto& [text, track] : cases) EXPECT_EQ(TrackFromText(text), track) << text;
}

// Only Artist is set in the fields. The title, album, year, comment, track 5 and genre 17 all come
// from the file's own trailer.
TEST(BuildMultiTrailer, TaggedFileKeepsUncheckedFields) {
    Id3v1Block own{};
    Bytes b = MakeTrailer("Title", "Old Artist", "Album", "1999", "Comment", 5, 17);
    std::copy(b.begin(), b.end(), own.begin());
    MultiTagFields f;
    f.Artist = "New Artist";
    Id3v1Block out = BuildMultiTrailer(DecodeId3v1Block(own), f);

    Bytes expected = MakeTrailer("Title", "New Artist", "Album", "1999", "Comment", 5, 17);
    std::memset(expected.data() + 3 + 5, ' ', 25);  // the title is always padded with spaces
    EXPECT_EQ(Bytes(out.begin(), out.end()), expected);
}

// With no trailer to start from, the title becomes 30 spaces, and the artist "A" is followed by
// zero bytes. The album is cut to 30 bytes, the year to 4 and the comment to 29, and genre 255
// goes into the last byte.
TEST(BuildMultiTrailer, UntaggedFileGetsDefaults) {
    Id3v1Tag none;  // Header not "TAG"
    MultiTagFields f;
    f.Artist = "A";
    f.Album = std::string(40, 'b');  // cut to 30
    f.Year = "20245";                // cut to 4
    f.Comment = std::string(35, 'c');  // cut to 29
    f.Genre = 255;
    Id3v1Block out = BuildMultiTrailer(none, f);
    EXPECT_EQ(std::string(out.begin() + 3, out.begin() + 33), std::string(30, ' '));
    EXPECT_EQ(out[33], 'A');
    EXPECT_EQ(out[34], 0);
    EXPECT_EQ(std::string(out.begin() + 63, out.begin() + 93), std::string(30, 'b'));
    EXPECT_EQ(std::string(out.begin() + 93, out.begin() + 97), "2024");
    EXPECT_EQ(std::string(out.begin() + 97, out.begin() + 126), std::string(29, 'c'));
    EXPECT_EQ(out[126], 0);
    EXPECT_EQ(out[127], 255);

    // When nothing is set, the comment becomes 29 spaces and the genre is still 255.
    MultiTagFields noComment;
    Id3v1Block blank = BuildMultiTrailer(none, noComment);
    EXPECT_EQ(std::string(blank.begin() + 97, blank.begin() + 126), std::string(29, ' '));
    EXPECT_EQ(blank[127], 255);
}

// Byte 126 holds a letter instead of 0, so the trailer carries a 30-byte comment. With no field
// set, bytes 97 to 126 come back exactly as they were.
TEST(BuildMultiTrailer, ThirtyLetterCommentRoundTrips) {
    Bytes b = MakeTrailer("t", "a", "b", "1", std::string(29, 'x'));
    b[126] = 'y';
    Id3v1Block own{};
    std::copy(b.begin(), b.end(), own.begin());
    Id3v1Block out = BuildMultiTrailer(DecodeId3v1Block(own), MultiTagFields{});
    EXPECT_TRUE(std::equal(own.begin() + 97, own.begin() + 127, out.begin() + 97));
}

// The first file has no trailer. The second has every field filled to full length. After both get
// the same short values, the bytes after each new text must be zero, so none of the second file's
// old text can show through.
TEST(WriteMultiTag, SecondFileHasNoLeftoversOfTheFirst) {
    TempDir dir;
    Bytes longTag = MakeTrailer(std::string(30, 'T'), std::string(30, 'A'), std::string(30, 'B'), "1999",
                                std::string(29, 'C'), 1, 2);
    WriteBytes(dir.file("one.mp3"), Bytes(1000, 0xFF));
    Bytes two(1128, 0xFF);
    std::copy(longTag.begin(), longTag.end(), two.begin() + 1000);
    WriteBytes(dir.file("two.mp3"), two);

    MultiTagFields f;
    f.Artist = "x";
    f.Album = "y";
    f.Comment = "z";
    f.Year = "1";
    // one.mp3 gains a 128-byte trailer, going from 1000 to 1128 bytes, as the last check confirms.
    WriteMultiTag(dir.file("one.mp3"), f);
    WriteMultiTag(dir.file("two.mp3"), f);
    Bytes out = ReadBytes(dir.file("two.mp3"));
    ASSERT_EQ(out.size(), 1128u);
    const uint8_t* t = out.data() + 1000;
    EXPECT_EQ(t[33], 'x');
    // The artist "x" is at 33, so bytes 34 to 62 are zero. The next checks cover the album "y" at
    // 63, the year "1" at 93 and the comment "z" at 97 in the same way.
    EXPECT_TRUE(std::all_of(t + 34, t + 63, [](uint8_t c) { return c == 0; }));
    EXPECT_TRUE(std::all_of(t + 64, t + 93, [](uint8_t c) { return c == 0; }));
    EXPECT_TRUE(std::all_of(t + 94, t + 97, [](uint8_t c) { return c == 0; }));
    EXPECT_TRUE(std::all_of(t + 98, t + 126, [](uint8_t c) { return c == 0; }));
    EXPECT_EQ(ReadBytes(dir.file("one.mp3")).size(), 1128u);
}

// The soft limit is raised to the hard limit but never above 8192: 256/1000 becomes 1000, and
// 256/9000 becomes 8192. A soft limit already above 8192, such as 8500, is kept, and the hard
// limit never changes.
TEST(RaiseOpenFileLimit, TowardsTheHardLimitUpTo8192AndNeverLower) {
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    const struct {
        rlim_t soft, hard, expected;
    } cases[] = {{256, 1000, 1000}, {256, 9000, 8192}, {8500, 9000, 8500}};
    for (const auto& c : cases) {
        if (c.hard > own.rlim_max) continue;  // a hard limit can only be lowered
        // In a child: a hard limit lowered stays lowered for the rest of the process.
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit set{c.soft, c.hard};
            // Exit code 2 means the limits could not be set, and 1 means the result was wrong.
            // Either one fails the check below.
            if (::setrlimit(RLIMIT_NOFILE, &set) != 0) ::_exit(2);
            RaiseOpenFileLimit();
            rlimit now{};
            ::getrlimit(RLIMIT_NOFILE, &now);
            ::_exit(now.rlim_cur == c.expected && now.rlim_max == c.hard ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.soft << "/" << c.hard;
    }
}

namespace {

// True when the mapping holding `p` is advised for large pages (VmFlags "hg" in smaps).
bool AdvisedForLargePages(const void* p) {
    // Each mapping line in smaps ("from-to ...") sets whether p lies inside that range. The
    // VmFlags line that follows tells whether that same mapping carries the "hg" flag.
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        // Other smaps lines, such as "Size:", do not parse as two hex numbers, so they leave the
        // current mapping unchanged.
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0) return line.find(" hg") != std::string::npos;
    }
    // An address that lies in no listed mapping, or whose mapping has no VmFlags line, counts as
    // not advised.
    return false;
}

} // namespace

// After a 16 MiB setting, a small block and a 3 MiB block must both lie in mappings advised for
// large pages.
TEST(UseLargePagesForHeap, BlocksTakenAfterwardsComeFromTheAdvisedHeap) {
    if (!fs::exists("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no transparent large pages";
    // In a child: the heap's settings hold for the rest of the process.
    const pid_t child = ::fork();
    if (child == 0) {
        UseLargePagesForHeap(16u << 20);
        void* small = std::malloc(100);
        void* big = std::malloc(3u << 20);  // larger than glibc's usual mapping threshold
        std::memset(big, 1, 3u << 20);
        const bool ok = AdvisedForLargePages(small) && AdvisedForLargePages(big);
        std::free(big);
        std::free(small);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A stop asked for while the files are reached ends the command between two files: the files
// reached before it get their trailers, the rest stay byte for byte.
TEST(WriteMultiTags, StopsBetweenFiles) {
    // Each file starts as 1000 bytes of 0xFF with no trailer.
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        paths.push_back(dir.file("f" + std::to_string(i) + ".mp3"));
        WriteBytes(paths.back(), Bytes(1000, 0xFF));
    }
    MultiTagFields fields;
    fields.Artist = "Band";
    std::atomic<bool> stop{false};
    std::vector<size_t> reached;
    // The per-file callback records each index reached and asks for a stop once file 1 is reached.
    // The other nullptr arguments pass no other callbacks.
    WriteMultiTags(paths, fields, nullptr, nullptr, [&](size_t i) {
        reached.push_back(i);
        if (i == 1) stop = true;
    }, nullptr, &stop);
    // Only files 0 and 1 are reached, so the stop flag is checked before each next file is
    // started.
    EXPECT_EQ(reached, (std::vector<size_t>{0, 1}));
    for (size_t i = 0; i < paths.size(); ++i) {
        const Bytes bytes = ReadBytes(paths[i]);
        // A file counts as tagged when it has grown to 1128 bytes and "TAG" sits at offset 1000.
        const bool tagged = bytes.size() == 1128 && std::memcmp(bytes.data() + 1000, "TAG", 3) == 0;
        EXPECT_EQ(tagged, i < 2) << paths[i];
        if (i >= 2) {
            EXPECT_EQ(bytes, Bytes(1000, 0xFF));
        }
    }
}
