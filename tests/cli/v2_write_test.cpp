// `write` over files whose ID3v2 tags other programs wrote (mutagen, eyeD3) or that are built byte
// by byte for the rarer layouts (extended header, unsynchronisation, footer): afterwards mutagen,
// eyeD3 and TagLib read the new texts, every other frame as it was, the audio untouched, and
// `undo` gives the file back byte for byte. Also --v2 leave and add.
#include "support/cli_run.h"
#include "support/id3v2_bytes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace {

// What mutagen reads: "version N", then per frame its key and its text (text frames, comments)
// or its whole repr (pictures, private and other frames), and every frame it does not know as hex.
const char* const kMutagenDump = R"(import sys
from mutagen.id3 import ID3, TextFrame
t = ID3(sys.argv[1], translate=False, load_v1=False)
print("version\t%d" % t.version[1])
for f in t.values():
    if isinstance(f, TextFrame):
        print("%s\t%s" % (f.HashKey, "/".join(str(x) for x in f.text)))
    else:
        print("%s\t%r" % (f.HashKey, f))
for u in t.unknown_frames:
    print("unknown\t%s" % u.hex())
)";

// eyeD3's view of the fields.
const char* const kEyeD3Dump = R"(import sys, eyed3
eyed3.log.setLevel("ERROR")
t = eyed3.load(sys.argv[1]).tag
c = next((c for c in t.comments if c.description == ""), None)
print("title\t%s" % t.title)
print("artist\t%s" % t.artist)
print("album\t%s" % t.album)
print("track\t%s" % (t.track_num,))
print("comment\t%s" % (c.text if c else None))
print("images\t%d" % len(t.images))
)";

// mutagen's tag: texts, two comments (one in Polish), a user text, a private frame and a picture.
const char* const kMutagenTag = R"(import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TYER, TDRC, COMM, TXXX, PRIV, APIC, TRCK
path, version, encoding, padding = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
t = ID3()
t.add(TIT2(encoding=encoding, text="Stary tytuł"))
t.add(TPE1(encoding=encoding, text="Dawny wykonawca"))
t.add(TALB(encoding=encoding, text="Album zostaje"))
t.add((TYER if version == 3 else TDRC)(encoding=encoding, text="1999"))
t.add(COMM(encoding=encoding, lang="pol", desc="", text="stary komentarz"))
t.add(COMM(encoding=encoding, lang="eng", desc="iTunNORM", text=" 0000 0001"))
t.add(TXXX(encoding=encoding, desc="Kto", text="ktoś"))
t.add(PRIV(owner="brindlex.test", data=bytes(range(256))))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="", data=b"\x89PNG" + bytes(range(256)) * 12))
t.add(TRCK(encoding=encoding, text="3/12"))
t.save(path, v2_version=version, v1=0, padding=lambda info: padding)
)";

const char* const kEyeD3Tag = R"(import sys, eyed3
from eyed3.id3 import Tag, ID3_V2_3, ID3_V2_4
t = Tag()
t.title = "Stary tytuł"
t.artist = "Dawny wykonawca"
t.album = "Album zostaje"
t.track_num = (3, 12)
t.comments.set("stary komentarz", "", b"pol")
t.user_text_frames.set("ktoś", "Kto")
t.images.set(3, b"\x89PNG" + bytes(range(256)) * 12, "image/png")
t.save(sys.argv[1], version=ID3_V2_3 if sys.argv[2] == "3" else ID3_V2_4, encoding=sys.argv[3])
)";

using Dump = std::vector<std::pair<std::string, std::string>>;

Dump Lines(const std::string& out, char separator) {
    Dump lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(separator);
        lines.emplace_back(line.substr(0, at), at == std::string::npos ? "" : line.substr(at + 1));
    }
    return lines;
}

std::map<std::string, std::string> AsMap(const Dump& d) {
    return {d.begin(), d.end()};
}

struct Readers {
    std::string dir;
    Dump Mutagen(const std::string& file) const {
        std::string out;
        EXPECT_EQ(RunCommand("/usr/bin/python3 " + Q(dir + "/mutagen_dump.py") + " " + Q(file), &out), 0);
        return Lines(out, '\t');
    }
    std::map<std::string, std::string> EyeD3(const std::string& file) const {
        std::string out;
        EXPECT_EQ(RunCommand("/usr/bin/python3 " + Q(dir + "/eyed3_dump.py") + " " + Q(file), &out), 0);
        return AsMap(Lines(out, '\t'));
    }
    // TagLib's lines: "ID=text", "COMM[lang][description]=text", "APIC mime size checksum", ...
    std::vector<std::string> TagLib(const std::string& file) const {
        std::string out;
        EXPECT_EQ(RunCommand(std::string(TAGLIB_DUMP_PATH) + " " + Q(file), &out), 0);
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

class V2Write : public ::testing::Test {
protected:
    void SetUp() override {
        WriteText(dir.file("mutagen_dump.py"), kMutagenDump);
        WriteText(dir.file("eyed3_dump.py"), kEyeD3Dump);
        WriteText(dir.file("mutagen_tag.py"), kMutagenTag);
        WriteText(dir.file("eyed3_tag.py"), kEyeD3Tag);
        readers.dir = dir.path();
    }
    // brindlex-cli with a journal of this test's own: the tests of this program share one home.
    CliRun Cli(const std::string& args, const std::string& prefix = "") const {
        return RunCli(args, "XDG_STATE_HOME=" + Q(dir.file("state")) + " " + prefix);
    }
    TempDir dir;
    Readers readers;
};

// The written values: a title beyond Latin-1, a plain artist, a comment with a Polish letter and
// a track number (a "/12" the file had stays).
const std::string kTitle = "Nowy tytuł ☃ 𝄞";
const std::string kArtist = "Plain Artist";
const std::string kComment = "Komentarz ż";
const std::string kWrite = "write --title " + Q(kTitle) + " --artist " + Q(kArtist) + " --comment " + Q(kComment) +
                           " --track 7 ";

struct TagMaker {
    const char* name;
    std::function<void(const std::string& file, const std::string& dir)> make;
    // TagLib 1.13 misreads two layouts of the standard: it reads no frame behind a 2.3 extended
    // header (it takes its size as 2.4 gives it) and loses frames of a tag with a footer. For
    // those only what it reads after the write is checked, not that it matches its view before.
    bool taglibReadsIt = true;
};

// Tags built byte for byte, for layouts the taggers do not write.
Bytes TextFrame(uint8_t version, const std::string& id, const std::string& text) {
    return Id3v2FrameBytes(version, id, Joined({Bytes{0}, ToBytes(text)}));
}
Bytes BuiltFrames(uint8_t version) {
    // A private frame whose data holds FF E0 and FF 00: what unsynchronisation must escape.
    const Bytes priv = Joined({ToBytes("brindlex.test"), Bytes{0, 0xFF, 0xE0, 0x01, 0xFF, 0x00, 0xFF}});
    return Joined({TextFrame(version, "TIT2", "Old title"), Id3v2FrameBytes(version, "PRIV", priv),
                   TextFrame(version, "TALB", "Album stays"), TextFrame(version, "TRCK", "3/12")});
}
void PrependTag(const std::string& file, const Bytes& tag) {
    WriteBytes(file, Joined({tag, ReadBytes(file)}));
}

const TagMaker kMakers[] = {
    {"mutagen v2.3 UTF-16, padded",
     [](const std::string& f, const std::string& d) { ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(d + "/mutagen_tag.py") + " " + Q(f) + " 3 1 1024"), 0); }},
    {"mutagen v2.4 UTF-8, padded",
     [](const std::string& f, const std::string& d) { ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(d + "/mutagen_tag.py") + " " + Q(f) + " 4 3 1024"), 0); }},
    {"mutagen v2.3 UTF-16, no padding",
     [](const std::string& f, const std::string& d) { ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(d + "/mutagen_tag.py") + " " + Q(f) + " 3 1 0"), 0); }},
    {"mutagen v2.4 UTF-16, tight padding",
     [](const std::string& f, const std::string& d) { ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(d + "/mutagen_tag.py") + " " + Q(f) + " 4 1 12"), 0); }},
    {"eyeD3 v2.3 UTF-16",
     [](const std::string& f, const std::string& d) { ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(d + "/eyed3_tag.py") + " " + Q(f) + " 3 utf16"), 0); }},
    {"eyeD3 v2.4 UTF-8",
     [](const std::string& f, const std::string& d) { ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(d + "/eyed3_tag.py") + " " + Q(f) + " 4 utf8"), 0); }},
    {"v2.3 with an extended header",
     [](const std::string& f, const std::string&) {
         // Extended header: size 6, no flags, padding size 300.
         const Bytes ext = Joined({Be32(6), Bytes{0, 0}, Be32(300)});
         PrependTag(f, Id3v2TagBytes(3, Joined({ext, BuiltFrames(3), Bytes(300, 0)}), 0x40));
     },
     false},
    {"v2.3 unsynchronised whole",
     [](const std::string& f, const std::string&) {
         PrependTag(f, Id3v2TagBytes(3, Joined({Unsynchronised(BuiltFrames(3)), Bytes(200, 0)}), 0x80));
     }},
    {"v2.4 with a footer",
     [](const std::string& f, const std::string&) {
         Bytes tag = Id3v2TagBytes(4, BuiltFrames(4), 0x10);
         Bytes footer(tag.begin(), tag.begin() + 10);
         footer[0] = '3', footer[1] = 'D', footer[2] = 'I';
         PrependTag(f, Joined({tag, footer}));
     },
     false},
};

// The tag's length by its header: the header, the body and a version 2.4 footer.
size_t TagSize(const Bytes& file) {
    const size_t body = (size_t{file[6]} << 21) | (size_t{file[7]} << 14) | (size_t{file[8]} << 7) | file[9];
    return 10 + body + (file[3] == 4 && (file[5] & 0x10) ? 10 : 0);
}

} // namespace

TEST_F(V2Write, ReadersSeeTheNewTextsAndEveryOtherFrameAsItWas) {
    for (const TagMaker& maker : kMakers) {
        SCOPED_TRACE(maker.name);
        const std::string file = dir.file("a.mp3");
        const Bytes& audio = RealMp3Audio();
        WriteBytes(file, audio);
        maker.make(file, dir.path());
        const Bytes before = ReadBytes(file);
        const Dump mutagenBefore = readers.Mutagen(file);
        const std::vector<std::string> taglibBefore = readers.TagLib(file);
        std::map<std::string, std::string> eyeBefore = readers.EyeD3(file);

        const CliRun run = Cli(kWrite + Q(file));
        ASSERT_EQ(run.status, 0) << run.err;

        // mutagen: the four fields changed, every other frame (pictures, private, unknown, the
        // other comment) exactly as before.
        std::map<std::string, std::string> expected = AsMap(mutagenBefore);
        std::string oldComment;
        for (const auto& [key, value] : mutagenBefore)
            if (key.rfind("COMM::", 0) == 0) oldComment = key;
        expected.erase(oldComment);
        const std::string language = oldComment.empty() ? "eng" : oldComment.substr(6);
        expected["TIT2"] = kTitle;
        expected["TPE1"] = kArtist;
        expected["COMM::" + language] = kComment;
        expected["TRCK"] = expected.count("TRCK") ? "7/12" : "7";
        EXPECT_EQ(AsMap(readers.Mutagen(file)), expected);

        // TagLib: the same frames in the same order, the changed ones in their old places.
        std::vector<std::string> taglibExpected;
        for (const std::string& line : taglibBefore) {
            if (line.rfind("TIT2=", 0) == 0) taglibExpected.push_back("TIT2=" + kTitle);
            else if (line.rfind("TPE1=", 0) == 0) taglibExpected.push_back("TPE1=" + kArtist);
            else if (line.rfind("TRCK=", 0) == 0) taglibExpected.push_back("TRCK=7/12");
            else if (line.rfind("COMM[" + language + "][]=", 0) == 0) taglibExpected.push_back("COMM[" + language + "][]=" + kComment);
            else taglibExpected.push_back(line);
        }
        // TagLib reads no frame behind a version 2.3 extended header of the standard's layout
        // (it takes the header's size as 2.4 gives it): its view must stay as empty as before.
        for (const std::string id : {"TPE1", "COMM"})
            if (std::none_of(taglibBefore.begin(), taglibBefore.end(), [&](const std::string& l) { return l.rfind(id, 0) == 0; }))
                taglibExpected.push_back(id == "TPE1" ? "TPE1=" + kArtist : "COMM[eng][]=" + kComment);
        const std::vector<std::string> taglibAfter = readers.TagLib(file);
        if (maker.taglibReadsIt) {
            EXPECT_EQ(taglibAfter, taglibExpected);
        } else if (taglibAfter.size() > 1) {
            EXPECT_EQ(taglibAfter[1], "TIT2=" + kTitle);
        }

        const std::map<std::string, std::string> eye = readers.EyeD3(file);
        EXPECT_EQ(eye.at("title"), kTitle);
        EXPECT_EQ(eye.at("artist"), kArtist);
        EXPECT_EQ(eye.at("comment"), kComment);
        EXPECT_EQ(eye.at("album"), eyeBefore.at("album"));
        EXPECT_EQ(eye.at("images"), eyeBefore.at("images"));

        // The audio behind the tag as it was; the new ID3v1 trailer behind it.
        const Bytes after = ReadBytes(file);
        const size_t tagSize = TagSize(after);
        ASSERT_EQ(after.size(), tagSize + audio.size() + 128);
        EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin() + static_cast<std::ptrdiff_t>(tagSize)));
        EXPECT_EQ(std::string(after.end() - 128, after.end() - 125), "TAG");

        const CliRun undo = Cli("undo");
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(ReadBytes(file), before);
    }
}

TEST_F(V2Write, LeaveWritesTheTrailerAloneAndAddGivesANewTag) {
    const std::string file = dir.file("a.mp3");
    WriteBytes(file, RealMp3Audio());
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(dir.file("mutagen_tag.py")) + " " + Q(file) + " 3 1 1024"), 0);
    const Bytes tagged = ReadBytes(file);

    const CliRun leave = Cli("write --v2 leave --title " + Q(kTitle) + " " + Q(file));
    ASSERT_EQ(leave.status, 0) << leave.err;
    const Bytes left = ReadBytes(file);
    ASSERT_EQ(left.size(), tagged.size() + 128);
    EXPECT_TRUE(std::equal(tagged.begin(), tagged.end(), left.begin()));

    // update (the default) on a file without ID3v2 writes the trailer only; add gives it a 2.4 tag.
    const std::string bare = dir.file("bare.mp3");
    WriteBytes(bare, RealMp3Audio());
    ASSERT_EQ(Cli("write --title " + Q(kTitle) + " " + Q(bare)).status, 0);
    EXPECT_EQ(ReadBytes(bare).size(), RealMp3Audio().size() + 128);
    const CliRun add = Cli("write --v2 add --title " + Q(kTitle) + " --artist " + Q(kArtist) + " " + Q(bare));
    ASSERT_EQ(add.status, 0) << add.err;
    const Dump added = readers.Mutagen(bare);
    EXPECT_EQ(AsMap(added), (std::map<std::string, std::string>{{"version", "4"}, {"TIT2", kTitle}, {"TPE1", kArtist}}));
    EXPECT_EQ(readers.TagLib(bare), (std::vector<std::string>{"version 4", "TIT2=" + kTitle, "TPE1=" + kArtist}));

    // The settings key chooses when --v2 does not.
    const std::string settings = dir.file("config/brindlex/brindlex.ini");
    ASSERT_EQ(RunCommand("mkdir -p " + Q(dir.file("config/brindlex"))), 0);
    WriteText(settings, "[Settings]\nID3v2Writes=leave\n");
    const Bytes before = ReadBytes(bare);
    ASSERT_EQ(Cli("write --title Other " + Q(bare), "XDG_CONFIG_HOME=" + Q(dir.file("config")) + " ").status, 0);
    const Bytes afterLeave = ReadBytes(bare);
    ASSERT_EQ(afterLeave.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, afterLeave.begin()));

    const CliRun bad = Cli("write --v2 sometimes --title x " + Q(file));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--v2"), std::string::npos) << bad.err;
}

TEST_F(V2Write, ATagThatCannotBeRewrittenIsNamedAndTheTrailerStillWritten) {
    const std::string file = dir.file("a.mp3");
    // The title frame is encrypted (format flag 0x40 in 2.3, with its method byte).
    const Bytes tag = Id3v2TagBytes(3, Joined({Id3v2FrameBytes(3, "TIT2", Bytes{0x80, 0, 'x'}, 0, 0x40), Bytes(100, 0)}));
    WriteBytes(file, Joined({tag, RealMp3Audio()}));
    const CliRun run = Cli("write --title New " + Q(file));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "brindlex-cli: " + file + ": ID3v2 tag left as it is: a frame to change is encrypted or grouped\n");
    const Bytes after = ReadBytes(file);
    EXPECT_TRUE(std::equal(tag.begin(), tag.end(), after.begin()));
    EXPECT_EQ(std::string(after.end() - 128, after.end() - 125), "TAG");
}

TEST_F(V2Write, AFileThatCannotBeWrittenEndsTheCommandInOrder) {
    std::vector<std::string> files;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        files.push_back(dir.file(name));
        WriteBytes(files.back(), RealMp3Audio());
        ASSERT_EQ(RunCommand("/usr/bin/python3 " + Q(dir.file("mutagen_tag.py")) + " " + Q(files.back()) + " 3 1 1024"), 0);
    }
    if (!MakeReadOnly(files[1])) GTEST_SKIP() << "cannot make a file read-only here";
    const Bytes b = ReadBytes(files[1]), c = ReadBytes(files[2]);
    const CliRun run = Cli("write --title 'Plain title' " + Q(files[0]) + " " + Q(files[1]) + " " + Q(files[2]));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brindlex-cli: " + files[1] + ": File access denied\n");
    EXPECT_EQ(AsMap(readers.Mutagen(files[0])).at("TIT2"), "Plain title");
    EXPECT_EQ(ReadBytes(files[1]), b);
    EXPECT_EQ(ReadBytes(files[2]), c);  // after the failure: not reached
    MakeWritable(files[1]);
}
