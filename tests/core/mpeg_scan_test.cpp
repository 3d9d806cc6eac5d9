/*
 * Drives the MPEG audio scanner over synthetic and encoded streams, both from a file and from
 * memory, and checks the record it fills. Synthetic streams are real MPEG-1 Layer III header words
 * with zero bodies, so the only headers present are the ones placed. The scanner must confirm a
 * candidate by finding another header where the candidate's computed frame length ends, and the
 * tests put false candidates and start offsets around that rule. The MpegScan fixture either
 * writes each buffer to one temporary file or scans it in memory with a chosen modification time,
 * and leaves the result in its shared info record. Further tests cover dates, attributes, missing
 * and unreadable paths, and sparse files past 4 GiB.
 */
#include "core/mpeg/MPEGUtils.h"
#include "core/mpeg/mpeg_info_line.h"
#include "core/platform/file_io.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brindlex;

namespace {

// A header word and the number of bytes to leave before the next header, which may differ from the
// length the scanner computes from that header.
struct Frame {
    uint32_t header;
    size_t length;  // the real length of the frame this header starts
};

// MPEG-1 Layer III, 44100 Hz, joint stereo, no padding.
constexpr Frame k64{0xFFFB5064, 208};
// Lengths follow the Layer III rule 144 × bit rate / sample rate, rounded down: 144 × 128000 /
// 44100 = 417.96, so 417.
constexpr Frame k128{0xFFFB9064, 417};
constexpr Frame k160{0xFFFBA064, 522};
// 144 × 320000 / 44100 = 1044.9. In this file the header only ever serves as a candidate whose
// confirmation must fail.
constexpr uint32_t k320Header = 0xFFFBE064;  // its computed length is 1044

// Writes the word big-endian, most significant byte first, and grows the buffer if the four bytes
// would pass its end; bytes already there are overwritten.
void PutHeader(Bytes& b, size_t at, uint32_t header) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(header >> (24 - 8 * i));
}

// b followed by frames with silent (zero) bodies.
Bytes Append(Bytes b, std::initializer_list<Frame> frames) {
    // Each frame starts at the current end, so frames lie back to back, and resize fills the body
    // after the four header bytes with zeros.
    for (const Frame& f : frames) {
        const size_t at = b.size();
        PutHeader(b, at, f.header);
        b.resize(at + f.length);
    }
    return b;
}

Bytes Frames(std::initializer_list<Frame> frames) { return Append({}, frames); }

Bytes Zeros(size_t n) { return Bytes(n, 0); }

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs fn in a child process and returns its exit status. With dropRoot, a root parent's child
// first becomes the user "nobody", for whom file permissions count.
int RunInChild(const std::function<int()>& fn, bool dropRoot = false) {
    // The child leaves through _exit, which skips atexit handlers and stdio flushing. Only the low
    // 8 bits of fn's result survive as the exit status.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group is dropped before the user, because setgid needs root. A failed drop ends the
        // child with 99.
        if (dropRoot && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(fn() & 0xFF);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit status in 0 to 255 can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets both the access and modification times to t, in whole seconds.
void SetModificationTime(const std::string& path, time_t t) {
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Packs a date the way the scanner reports FileAge: years since 1980 from bit 25, month from bit
// 21, day from bit 16, hour from bit 11, minute from bit 5, and seconds halved in the low five
// bits. Midnight on 1 January 1980 gives 1 << 21 | 1 << 16 = 2162688, which is not zero.
int32_t Packed(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<int32_t>(static_cast<uint32_t>(year - 1980) << 25 | month << 21 | day << 16 | hour << 11 |
                                minute << 5 | second / 2);
}

// The stream fields a scan must leave at zero when it confirms no stream.
void ExpectNoStream(const MpegFileInfo& info) {
    EXPECT_EQ(info.Version, 0);
    EXPECT_EQ(info.Layer, 0);
    EXPECT_EQ(info.BitRate, 0);
    EXPECT_EQ(info.SampleRate, 0);
    EXPECT_EQ(info.FrameLength, 0);
    EXPECT_EQ(info.Duration, 0);
}

// Scan leaves resetting info to ScanMpegFile, while ScanBytes clears it itself and supplies the
// FileAge that an in-memory scan has no file to take it from.
class MpegScan : public testing::Test {
protected:
    // Writes the bytes to a file and scans it.
    int Scan(const Bytes& bytes, int64_t start = 0) {
        WriteBytes(path, bytes);
        return ScanMpegFile(path, info, start);
    }
    // Scans the bytes in memory, without a file, as if they had the given modification time.
    int ScanBytes(const Bytes& bytes, int64_t start = 0, int32_t fileAge = 1) {
        // FileAge must be set before scanning, because a zero age makes every header invalid, as
        // the last check of ConfirmsAndSkipsCandidates shows.
        info = MpegFileInfo{};
        info.FileAge = fileAge;
        return ScanMpegBytes(bytes.data(), bytes.size(), info, start);
    }

    TempDir dir;
    std::string path = dir.file("song.mp3");
    MpegFileInfo info;
};

} // namespace

// Each case gives the bit rate of the confirming header, the second of the accepted pair, and is
// then repeated in memory to show that both paths agree.
TEST_F(MpegScan, ConfirmsAndSkipsCandidates) {
    Bytes falseSync = Zeros(50);
    // The k128 frames appended at 50 run to 1301. This header's 1044 bytes point to 1049, inside
    // the zero body of the third frame (884 to 1301), so the candidate fails and the scan moves on
    // to 50.
    PutHeader(falseSync, 5, k320Header);  // its next frame would start inside the real frames' zeros
    Bytes tag = Frames({k64, k64, k64});  // a valid chain that a start offset must hide
    Bytes shortCandidate;
    // The k128 frames that follow sit at 4 and 421 and end at 838, short of the 1044 this
    // candidate needs.
    PutHeader(shortCandidate, 0, k320Header);  // its next frame would start past the end
    Bytes junkAfterStart = Frames({k64, k64});
    // The two k64 frames end at 416, the header goes at 419, and the buffer is padded to 443. From
    // start 416, the candidate at 419 points to 1463, inside the third k128 frame (1277 to 1694),
    // so the pair accepted begins at 443.
    PutHeader(junkAfterStart, junkAfterStart.size() + 3, k320Header);
    junkAfterStart.resize(junkAfterStart.size() + 20);
    Bytes noSync;
    // 0xFF bytes, but never followed by the three further sync bits.
    for (int i = 0; i < 10000; ++i) noSync.push_back(i % 100 == 0 ? 0xFF : static_cast<uint8_t>(i * 7 % 224));
    const Bytes basic = Frames({k128, k160, k128});

    struct Case {
        const char* what;
        Bytes bytes;
        int64_t start;
        int result;
        int bitRate;  // of the confirming header
    };
    // Start 624 is exactly the length of three k64 frames. Start 417 lands on the k160 header,
    // which the k128 at 939 confirms. A start within 3 bytes of the end leaves no room for a
    // 4-byte header and gives -1.
    const Case cases[] = {
        {"frames from byte 0", basic, 0, 0, 160},
        {"negative start offset", basic, -9, 0, 160},
        {"start offset on the second frame", basic, 417, 0, 128},
        {"false sync before the first frame", Append(falseSync, {k128, k128, k128}), 0, 0, 128},
        {"candidate whose next frame lies past the end", Append(shortCandidate, {k128, k128}), 0, 0, 128},
        {"frames before the start offset", Append(tag, {k128, k128}), 624, 0, 128},
        {"same file from the start", tag, 0, 0, 64},
        {"false sync behind the start offset", Append(junkAfterStart, {k128, k128, k128}), 416, 0, 128},
        {"start offset too close to the end", basic, static_cast<int64_t>(basic.size()) - 3, -1, 0},
        {"start offset past the end", basic, 100000, -1, 0},
        {"a single frame", Frames({k128}), 0, -1, 0},
        {"header without a body", Frames({{k128.header, 6}}), 0, -1, 0},
        {"no sync pattern", noSync, 0, -1, 0},
        {"only 0xFF bytes", Bytes(4096, 0xFF), 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Scan(c.bytes, c.start), c.result);
        EXPECT_EQ(info.BitRate, c.bitRate);
        // FileSize holds the size of the whole file even when no stream is found.
        EXPECT_EQ(info.FileSize, static_cast<int64_t>(c.bytes.size()));
        EXPECT_NE(info.FileAge, 0);
        EXPECT_EQ(info.FileName, path);
        if (c.result != 0) ExpectNoStream(info);

        // The same bytes in memory give the same stream, without the file's own fields.
        const MpegFileInfo fromFile = info;
        EXPECT_EQ(ScanBytes(c.bytes, c.start), c.result);
        // The fields that come from the file differ between the two scans, so the comparison goes
        // through the printed line and through the stream fields the line does not show.
        EXPECT_EQ(MpegInfoLine(c.result, info), MpegInfoLine(c.result, fromFile));
        EXPECT_EQ(info.FrameLength, fromFile.FrameLength);
        EXPECT_EQ(info.FileSize, fromFile.FileSize);
        EXPECT_EQ(info.FileAge, 1);
        EXPECT_EQ(info.FileName, "");
    }
    // Without a modification time no header is valid.
    EXPECT_EQ(ScanBytes(Frames({k128, k128}), 0, 0), -1);
}

TEST_F(MpegScan, ReportsTheConfirmingHeader) {
    // The second header differs from the first in every field the record shows.
    ASSERT_EQ(Scan(Frames({k128, {0xFFFAA2C8, 523}, k128})), 0);
    EXPECT_EQ(info.BitRate, 160);
    EXPECT_FALSE(info.Protection);
    EXPECT_TRUE(info.Padding);
    EXPECT_TRUE(info.Copyright);
    EXPECT_FALSE(info.Original);
    EXPECT_EQ(info.ChannelMode, 3);
    EXPECT_EQ(info.FrameLength, 523);
    EXPECT_EQ(info.Header, "BAD");
    EXPECT_EQ(info.Title, "[notag]");
}

TEST_F(MpegScan, Mpeg2LayerIIIIsConfirmedTwoFramesOn) {
    // 64 kbit/s at 22050 Hz: frames of 208 and 209 bytes; the computed length 417 spans two.
    const Bytes stream = Frames({{0xFFF380C4, 208}, {0xFFF382C4, 209}, {0xFFF380CC, 208}, {0xFFF382C4, 209}});
    ASSERT_EQ(Scan(stream), 0);
    EXPECT_EQ(info.Version, 2);
    EXPECT_EQ(info.SampleRate, 22050);
    EXPECT_TRUE(info.Copyright) << "the third header confirms";
    EXPECT_FALSE(info.Padding);
}

// The scan reads in chunks; a header or its confirmation may straddle a chunk's end.
TEST_F(MpegScan, FramesAnywhereInTheFile) {
    // Boundaries fall at 256 KiB and 512 KiB. Offsets from 420 before to 1 after put either the
    // first header, the confirming one 417 bytes later, or a header's own four bytes across the
    // boundary.
    for (size_t chunkEnd : {size_t{256} << 10, size_t{512} << 10}) {
        for (size_t at : {chunkEnd - 420, chunkEnd - 418, chunkEnd - 417, chunkEnd - 5, chunkEnd - 4, chunkEnd - 3,
                          chunkEnd - 2, chunkEnd - 1, chunkEnd, chunkEnd + 1}) {
            SCOPED_TRACE(at);
            EXPECT_EQ(ScanBytes(Append(Zeros(at), {k128, k160, k128})), 0);
            EXPECT_EQ(info.BitRate, 160);
        }
    }
}

TEST_F(MpegScan, TinyFiles) {
    // Files of 0, 1 and 5 bytes are too short to confirm a pair. The scan still returns 0 but
    // records neither size nor date.
    for (size_t size : {0, 1, 5}) {
        SCOPED_TRACE(size);
        Bytes b = Frames({k128});
        b.resize(size);
        EXPECT_EQ(Scan(b), 0);
        EXPECT_EQ(info.FileSize, 0);
        EXPECT_EQ(info.FileAge, 0);
        EXPECT_EQ(info.FileName, path);
        ExpectNoStream(info);
        EXPECT_EQ(MpegInfoLine(0, info), "MPEG Unknown, Layer Unknown, Stereo, 0kbps, 0Hz, Czas: 0:00");
    }
}

TEST_F(MpegScan, FileProperties) {
    const Bytes stream = Frames({k128, k128});
    std::tm local{};
    local.tm_year = 2021 - 1900;
    // tm_mon counts from 0, so 2 is March. tm_isdst -1 lets mktime decide daylight saving, so the
    // time reads back as 15:09:27 local.
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 15;
    local.tm_min = 9;
    local.tm_sec = 27;
    local.tm_isdst = -1;
    WriteBytes(path, stream);
    SetModificationTime(path, std::mktime(&local));
    ASSERT_EQ(ScanMpegFile(path, info, 0), 0);
    // Seconds are stored halved, so 27 becomes 13, and the packed value equals that of 15:09:26.
    EXPECT_EQ(info.FileAge, Packed(2021, 3, 14, 15, 9, 27));
    EXPECT_EQ(info.FileAttr, 0);

    // A file dated before 1980 still counts as filled in, so its frames are found.
    SetModificationTime(path, 0);
    ASSERT_EQ(ScanMpegFile(path, info, 0), 0);
    EXPECT_EQ(info.FileAge, Packed(1980, 1, 1, 0, 0, 0));

    // A name that starts with a dot is reported with the hidden attribute.
    const std::string hidden = dir.file(".hidden.mp3");
    WriteBytes(hidden, stream);
    ASSERT_EQ(ScanMpegFile(hidden, info, 0), 0);
    EXPECT_EQ(info.FileAttr, kFileAttrHidden);

    // Root ignores permission bits, so the check runs in a child that has become nobody, and the
    // folder is set to 0755 so nobody can reach the file. FileAttr comes back as the exit status,
    // and 100 marks a failed scan.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(RunInChild([&] { return ScanMpegFile(path, info, 0) == 0 ? info.FileAttr : 100; }, true),
              kFileAttrReadOnly);
}

TEST_F(MpegScan, MissingFiles) {
    WriteBytes(path, Frames({k128, k128}));
    const std::string cwd = std::filesystem::current_path().string();
    const std::string utf8Name = "a\u0105\u0105\u0105\u0105\u0105\u0105\u0105\u0105\u0105.mp3";
    struct Case {
        std::string name, title, fileName;
    };
    // Title is "[not found: " plus the last name, cut to 30 bytes. The 12-byte prefix and the 18
    // bytes of abcdefghijklmn.mp3 fill all 30, so the closing bracket is dropped. In the UTF-8
    // case, "a" and eight 2-byte characters reach 29, and a ninth would need 31. Relative names
    // become absolute against cwd, with "." and ".." resolved.
    const Case cases[] = {
        {"/no/such/folder/song.mp3", "[not found: song.mp3]", "/no/such/folder/song.mp3"},
        {dir.file("abcdefghijklmn.mp3"), "[not found: abcdefghijklmn.mp3", dir.file("abcdefghijklmn.mp3")},
        {dir.file("abcdefghijklmnopqrstuvwxyz.mp3"), "[not found: abcdefghijklmnopqr",
         dir.file("abcdefghijklmnopqrstuvwxyz.mp3")},
        {dir.file(utf8Name), "[not found: a\u0105\u0105\u0105\u0105\u0105\u0105\u0105\u0105",
         dir.file(utf8Name)},  // cut before a character, not inside it
        {path + "/inner.mp3", "[not found: inner.mp3]", path + "/inner.mp3"},
        {"rel/./x/../song.mp3", "[not found: song.mp3]", cwd + "/rel/song.mp3"},
        {"", "[not found: ]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScanMpegFile(c.name, info, 0), -1);
        EXPECT_EQ(info.Title, c.title);
        EXPECT_EQ(info.FileName, c.fileName);
        EXPECT_EQ(info.FileSize, 0);
        EXPECT_EQ(info.Artist, "[notag]");
    }
}

TEST_F(MpegScan, FilesThatCannotBeRead) {
    const std::string folder = dir.file("folder.mp3");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // A directory and a FIFO both give 5, and the FIFO scan must return without any writer opening
    // the other end.
    EXPECT_EQ(ScanMpegFile(folder, info, 0), 5);

    const std::string fifo = dir.file("fifo.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(ScanMpegFile(fifo, info, 0), 5) << "and returns without a writer";

    // A 300-byte component exceeds the common 255-byte name limit, which gives 3.
    EXPECT_EQ(ScanMpegFile(dir.file(std::string(300, 'n')), info, 0), 3);

    WriteBytes(path, Frames({k128, k128}));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Mode 0 denies the read to nobody, which gives the same 5 as the directory and the FIFO.
    EXPECT_EQ(RunInChild([&] { return ScanMpegFile(path, info, 0); }, true), 5);

    // With the descriptor table full the open is retried, then given up with 4.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(RunInChild([&] {
                  // With at most 32 descriptors, /dev/null is opened until open fails, so the
                  // scan's own open finds no free slot. A result of 98 marks a failed setrlimit.
                  const rlimit limit{32, 32};
                  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 98;
                  while (::open("/dev/null", O_RDONLY) >= 0) {
                  }
                  return ScanMpegFile(path, info, 0);
              }),
              4);
}

TEST_F(MpegScan, RealEncodedFiles) {
    struct Case {
        int kbps, sampleRate;
        bool mono;
        uint8_t version, channelMode;
    };
    // In this table, 32 to 48 kHz give version 1, 16 to 24 kHz give 2, and 8 to 11.025 kHz give 3.
    // Channel mode 1 is joint stereo and 3 is single channel.
    const Case cases[] = {
        {128, 44100, false, 1, 1}, {192, 48000, false, 1, 1}, {64, 32000, true, 1, 3}, {320, 44100, true, 1, 3},
        {64, 22050, true, 2, 3},   {64, 24000, false, 2, 1},  {24, 16000, true, 2, 3}, {32, 11025, true, 3, 3},
        {16, 8000, true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kbps << " kbit/s " << c.sampleRate << " Hz " << (c.mono ? "mono" : ""));
        ASSERT_EQ(Scan(RealMp3Audio(3, c.kbps, c.sampleRate, c.mono)), 0);
        EXPECT_EQ(info.Version, c.version);
        EXPECT_EQ(info.Layer, 3);
        EXPECT_EQ(info.BitRate, c.kbps);
        EXPECT_EQ(info.SampleRate, c.sampleRate);
        EXPECT_EQ(info.ChannelMode, c.channelMode);
        // Duration matches the length in seconds passed as RealMp3Audio's first argument.
        EXPECT_EQ(info.Duration, 3);
    }
    ASSERT_EQ(Scan(RealMp3Audio(3)), 0);
    EXPECT_EQ(MpegInfoLine(0, info), "MPEG 1.0, Layer III, Joint-Stereo, 128kbps, 44100Hz, Czas: 0:03");
}

TEST_F(MpegScan, StartOffsetBehindAnId3v2Tag) {
    // A tag whose body holds a chain of valid-looking 64 kbit/s headers.
    const Bytes body = Frames({k64, k64, k64});
    // A 10-byte ID3v2.3 header whose size is a synchsafe integer of 7-bit bytes: the 624-byte body
    // gives 4 and 112, and 4 × 128 + 112 = 624. Start 634 passes the whole tag, while from 0 the
    // fake k64 chain inside it is taken as the stream.
    Bytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, static_cast<uint8_t>(body.size() >> 7),
                 static_cast<uint8_t>(body.size() & 0x7F)};
    tag = Concat(tag, body);
    const Bytes file = Concat(tag, RealMp3Audio(3));
    ASSERT_EQ(Scan(file, static_cast<int64_t>(tag.size())), 0);
    EXPECT_EQ(info.BitRate, 128);
    ASSERT_EQ(Scan(file, 0), 0);
    EXPECT_EQ(info.BitRate, 64);
}

// Files past 2 and 4 GiB, sparse so they cost no disk: sizes, offsets and durations stay right.
TEST_F(MpegScan, HugeFiles) {
    struct Case {
        int64_t framesAt, start, size;
    };
    // In the first case, the frames sit at 0 in a 3 GiB file. In the second, they sit 7 bytes past
    // 4 GiB and the scan starts at 4 GiB, so offsets beyond 32 bits are both reached and stepped
    // over.
    const Case cases[] = {
        {0, 0, int64_t{3} << 30},
        {(int64_t{4} << 30) + 7, int64_t{4} << 30, int64_t{5} << 30},
    };
    const Bytes& audio = RealMp3Audio(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        {
            FileHandle f;
            ASSERT_EQ(f.Open(path, O_RDWR | O_CREAT | O_TRUNC), 0);
            ASSERT_EQ(f.WriteAt(audio.data(), audio.size(), c.framesAt), 0);
            ASSERT_EQ(f.Truncate(c.size), 0);
        }
        ASSERT_EQ(ScanMpegFile(path, info, c.start), 0);
        EXPECT_EQ(info.FileSize, c.size);
        EXPECT_EQ(info.BitRate, 128);
        // 3 GiB × 8 / 128000 gives 201326 seconds, which is above 65535, so Duration must hold
        // more than 16 bits.
        EXPECT_EQ(info.Duration, c.size * 8 / 128000);
        EXPECT_GT(info.Duration, 65535);
    }
}
