// The true playing time of a stream. Real streams as the encoders leave them, with the lengths
// other programs count in them (sox: the samples that went in; ffprobe: the frames and their
// bytes); then streams built byte by byte for the cases no encoder at hand writes (a VBRI header,
// damage, a bit rate that varies only in the middle) and for the counting modes.
#include "core/batch/file_details.h"
#include "core/mpeg/stream_length.h"
#include "support/encoded_streams.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

using namespace brindlex;

namespace {

// Frames of one encoder's stream hold this many samples (per channel).
int SamplesPerFrame(const std::string& name, int sampleRate) {
    if (name.starts_with("ffmpeg mp2")) return 1152;
    return sampleRate >= 32000 ? 1152 : 576;  // Layer III: MPEG-1, or MPEG-2/2.5
}

struct RealCase {
    StreamRecipe recipe;
    bool gapless;  // a LAME tag gives delay and padding: the length is the input's samples
    bool vbr;
};

const RealCase kRealCases[] = {
    {{"lame V0", 44100, 2, "lame --quiet -V0 {in} {out}"}, true, true},
    {{"lame V2", 44100, 2, "lame --quiet -V2 {in} {out}"}, true, true},
    {{"lame V9 MPEG-2 mono", 16000, 1, "lame --quiet -V9 {in} {out}"}, true, true},
    {{"lame V5 MPEG-2.5 8 kHz", 8000, 1, "lame --quiet -V5 {in} {out}"}, true, true},
    {{"lame ABR 160", 44100, 2, "lame --quiet --abr 160 {in} {out}"}, true, true},
    {{"lame CBR 128 with Info", 44100, 2, "lame --quiet -b 128 {in} {out}"}, true, false},
    {{"lame CBR 128 without header", 44100, 2, "lame --quiet -b 128 -t {in} {out}"}, false, false},
    {{"lame V2 without header", 44100, 2, "lame --quiet -V2 -t {in} {out}"}, false, true},
    {{"lame V9 MPEG-2 without header", 16000, 1, "lame --quiet -V9 -t {in} {out}"}, false, true},
    {{"ffmpeg mp2 Layer II", 48000, 2, "ffmpeg -v error -y -i {in} -c:a mp2 -b:a 192k -f mp2 {out}"}, false, false},
    {{"ffmpeg libmp3lame VBR", 44100, 2, "ffmpeg -v error -y -i {in} -c:a libmp3lame -q:a 2 {out}"}, true, true},
    {{"lame CBR without header and a 5 MB picture", 44100, 2, "lame --quiet -b 128 -t {in} {out}", true}, false, false},
    {{"lame V2 and a 5 MB picture", 44100, 2, "lame --quiet -V2 {in} {out}", true}, true, true},
    {{"lame V2 without header and a 5 MB picture", 44100, 2, "lame --quiet -V2 -t {in} {out}", true}, false, true},
    {{"lame CBR without header, APE and ID3v1", 44100, 2, "lame --quiet -b 128 -t {in} {out}", false, true}, false, false},
    {{"lame V2, APE and ID3v1", 44100, 2, "lame --quiet -V2 {in} {out}", false, true}, true, true},
};

// The streams are made when a test first asks for them, once per test program.
class RealStreams : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempDir;
        streams_ = new std::map<std::string, EncodedStream>;
    }
    static void TearDownTestSuite() {
        delete streams_;
        delete folder_;
    }
    static const EncodedStream& Stream(const std::string& name) {
        if (const auto it = streams_->find(name); it != streams_->end()) return it->second;
        for (const RealCase& c : kRealCases)
            if (c.recipe.name == name) return (*streams_)[name] = MakeEncodedStream(folder_->path(), c.recipe);
        throw std::invalid_argument("no stream " + name);
    }

private:
    static TempDir* folder_;
    static std::map<std::string, EncodedStream>* streams_;
};

TempDir* RealStreams::folder_ = nullptr;
std::map<std::string, EncodedStream>* RealStreams::streams_ = nullptr;

TEST_F(RealStreams, LengthFrameCountAndAverageAsTheOtherProgramsCountThem) {
    for (const RealCase& c : kRealCases) {
        SCOPED_TRACE(c.recipe.name);
        const EncodedStream& s = Stream(c.recipe.name);
        const FileDetails d = ReadFileDetails(s.path);
        ASSERT_EQ(d.MpegResult, 0);
        const MpegFileInfo& m = d.Mpeg;
        const int spf = SamplesPerFrame(c.recipe.name, s.sampleRate);
        EXPECT_EQ(m.Frames, s.frames);
        if (c.gapless) {
            EXPECT_EQ(m.DurationMs, s.inputSamples * 1000 / s.sampleRate);
        } else {
            // Every frame's samples; a constant bit rate's bytes x 8 / rate may end up a
            // millisecond off that.
            const int64_t expected = s.frames * spf * 1000 / s.sampleRate;
            if (c.vbr)
                EXPECT_EQ(m.DurationMs, expected);
            else
                EXPECT_NEAR(m.DurationMs, expected, 1);
        }
        EXPECT_EQ(m.Duration, m.DurationMs / 1000);
        EXPECT_EQ(m.Vbr, c.vbr);
        const double average = static_cast<double>(s.frameBytes) * 8 * s.sampleRate / (double(s.frames) * spf * 1000);
        EXPECT_NEAR(m.AverageBitRate, average, 1.0);
        if (c.vbr) {
            EXPECT_NE(d.InfoLine.find(", ~" + std::to_string(m.AverageBitRate) + "kbps VBR, "), std::string::npos)
                << d.InfoLine;
        } else {
            EXPECT_EQ(m.AverageBitRate, m.BitRate);
            EXPECT_NE(d.InfoLine.find(", " + std::to_string(m.BitRate) + "kbps, "), std::string::npos) << d.InfoLine;
        }
        char time[32];
        std::snprintf(time, sizeof time, "Czas: %lld:%02lld", static_cast<long long>(m.Duration / 60),
                      static_cast<long long>(m.Duration % 60));
        EXPECT_TRUE(d.InfoLine.ends_with(time)) << d.InfoLine;
    }
}

// The window reads only what is in memory on its thread: a VBR stream without a header, longer
// than the bytes read first, is left to be counted, and a cancelled count stops; a header or a
// constant bit rate needs no count, nor a stream that the chunk read behind a tag holds whole.
TEST_F(RealStreams, CountingLeftUndoneOrCancelled) {
    const EncodedStream& headerless = Stream("lame V2 without header");
    FileDetails d = ReadFileDetails(headerless.path, FrameCounting::InMemory);
    EXPECT_EQ(d.Mpeg.DurationMs, -1);
    EXPECT_EQ(d.Mpeg.Duration, -1);
    EXPECT_TRUE(d.Mpeg.Vbr);
    EXPECT_EQ(d.InfoLine, "MPEG 1.0, Layer III, Joint-Stereo, VBR, 44100Hz, Czas: ?:??");
    const std::atomic<bool> cancelled{true};
    d = ReadFileDetails(headerless.path, FrameCounting::All, &cancelled);
    EXPECT_EQ(d.Mpeg.DurationMs, -1);
    const std::atomic<bool> running{false};
    d = ReadFileDetails(headerless.path, FrameCounting::All, &running);
    EXPECT_EQ(d.Mpeg.Frames, headerless.frames);

    for (const char* name : {"lame V2 and a 5 MB picture", "lame CBR without header and a 5 MB picture",
                             "lame V2 without header and a 5 MB picture"}) {
        SCOPED_TRACE(name);
        const EncodedStream& s = Stream(name);
        const FileDetails inMemory = ReadFileDetails(s.path, FrameCounting::InMemory);
        EXPECT_EQ(inMemory.Mpeg.Frames, s.frames);
        EXPECT_EQ(inMemory.InfoLine, ReadFileDetails(s.path).InfoLine);
    }
}

// ---- streams built byte by byte ----

struct Frame {
    uint32_t header;
    size_t length;  // the real length of the frame this header starts
};

// MPEG-1 Layer III, 44100 Hz, joint stereo, no padding: 1152 samples each.
constexpr Frame k64{0xFFFB5064, 208};
constexpr Frame k128{0xFFFB9064, 417};
constexpr Frame k160{0xFFFBA064, 522};
// MPEG-2 Layer III, 16000 Hz, mono: 576 samples each.
constexpr Frame kMpeg2At64{0xFFF388C4, 288};
constexpr Frame kMpeg2At32{0xFFF348C4, 144};

void PutBe32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void AppendFrame(Bytes& b, const Frame& f) {
    const size_t at = b.size();
    b.resize(at + f.length, 0);
    PutBe32(b, at, f.header);
}

void AppendFrames(Bytes& b, const Frame& f, int count) {
    for (int i = 0; i < count; ++i) AppendFrame(b, f);
}

// A first frame holding a Xing or Info header at `at` (36 for MPEG-1 stereo, 13 for MPEG-2 mono)
// with the frame count (flag 1) when frames >= 0, and a LAME tag with delay and padding when
// delay >= 0.
Bytes HeaderFrame(const Frame& f, size_t at, const char* tag, int64_t frames, int delay = -1, int padding = 0) {
    Bytes b;
    AppendFrame(b, f);
    std::memcpy(b.data() + at, tag, 4);
    size_t field = at + 8;
    if (frames >= 0) {
        PutBe32(b, at + 4, 1);
        PutBe32(b, field, static_cast<uint32_t>(frames));
        field += 4;
    }
    if (delay >= 0) {
        std::memcpy(b.data() + field, "LAME3.100", 9);
        b[field + 21] = static_cast<uint8_t>(delay >> 4);
        b[field + 22] = static_cast<uint8_t>((delay & 0x0F) << 4 | padding >> 8);
        b[field + 23] = static_cast<uint8_t>(padding);
    }
    return b;
}

// An APEv2 tag of `items` bytes of items, with its header when `header`.
Bytes ApeTag(size_t items, bool header) {
    const auto part = [&](bool isHeader) {
        Bytes p(32, 0);
        std::memcpy(p.data(), "APETAGEX", 8);
        const uint32_t size = static_cast<uint32_t>(items + 32);
        for (int i = 0; i < 4; ++i) p[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
        p[8] = 0xD0;  // version 2000
        p[9] = 0x07;
        if (header) p[23] = 0x80;  // "has a header"
        if (isHeader) p[23] |= 0x20;
        return p;
    };
    Bytes tag = header ? part(true) : Bytes{};
    tag.resize(tag.size() + items, 'i');
    const Bytes footer = part(false);
    tag.insert(tag.end(), footer.begin(), footer.end());
    return tag;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes WithFrames(Bytes b, const Frame& f, int count, const Bytes& tail) {
    AppendFrames(b, f, count);
    return Concat(b, tail);
}

struct Measured {
    bool done;
    MpegFileInfo info;
};

// The length of the bytes as a file, read through the head of 32 KiB as the details read it.
Measured MeasureFile(const Bytes& bytes, FrameCounting counting = FrameCounting::All) {
    TempDir dir;
    WriteBytes(dir.file("a.mp3"), bytes);
    const FileDetails d = ReadFileDetails(dir.file("a.mp3"), counting);
    EXPECT_EQ(d.MpegResult, 0);
    return {d.Mpeg.DurationMs >= 0, d.Mpeg};
}

TEST(StreamLength, BuiltStreams) {
    const Bytes trailer = MakeTrailer("title", "artist", "album");
    struct Case {
        const char* name;
        Bytes bytes;
        int64_t frames, durationMs;
        int32_t average;
        bool vbr;
    };
    Bytes vbri = [] {
        Bytes b;
        AppendFrame(b, k128);
        std::memcpy(b.data() + 36, "VBRI\0\1", 6);
        PutBe32(b, 36 + 10, 417 + 10 * 417 + 20 * 208);  // the stream's bytes, this frame's too
        PutBe32(b, 36 + 14, 30);                   // frames
        AppendFrames(b, k128, 10);
        AppendFrames(b, k64, 20);
        return b;
    }();
    // Forty frames at 128 (more than 32 KiB), then 64 and 160 in turn, then 128 again: only the
    // look into the middle sees the rate vary.
    Bytes variesInTheMiddle;
    AppendFrames(variesInTheMiddle, k128, 100);
    for (int i = 0; i < 100; ++i) AppendFrame(variesInTheMiddle, i % 2 ? k64 : k160);
    AppendFrames(variesInTheMiddle, k128, 100);
    // Damage between frames: 300 bytes of noise (with stray 0xFF bytes) after frame 50; then a
    // cut-off frame at the end.
    Bytes damaged;
    for (int i = 0; i < 100; ++i) {
        AppendFrame(damaged, i % 3 ? k128 : k160);
        if (i == 50)
            for (int k = 0; k < 300; ++k) damaged.push_back(k % 7 ? static_cast<uint8_t>(k * 37) : 0xFF);
    }
    Bytes cutOff = damaged;
    AppendFrame(cutOff, k160);
    cutOff.resize(cutOff.size() - 100);
    // MPEG-2: the scan confirms a frame one doubled length on, which here first holds for the
    // third frame; the header in the first is read all the same.
    Bytes mpeg2 = HeaderFrame(kMpeg2At64, 13, "Xing", 5);
    AppendFrames(mpeg2, kMpeg2At32, 1);
    AppendFrames(mpeg2, kMpeg2At64, 4);

    const Case cases[] = {
        // 30 x 1152 samples at 44100 Hz
        {"VBRI header", vbri, 30, 783, 85, true},
        // A LAME tag's delay and padding come off; ones that leave nothing are not believed.
        // (100 x 1152 - 576 - 1000 samples; 2 x 1152)
        {"Xing with LAME tag", WithFrames(HeaderFrame(k128, 36, "Xing", 100, 576, 1000), k128, 100, trailer), 100, 2576,
         128, true},
        {"Info with delay and padding past the end", WithFrames(HeaderFrame(k128, 36, "Info", 2, 2000, 1000), k128, 2, trailer),
         2, 52, 128, false},
        {"Xing without a frame count", [] {
             Bytes b = HeaderFrame(k128, 36, "Xing", -1);
             AppendFrames(b, k160, 100);
             return b;
         }(), 100, 2610, 160, false},  // a constant rate: 100 x 522 bytes x 8 / 160
        // 119,900 bytes; 45,270 bytes; 1296 bytes of 4 x 576 samples at 16000 Hz
        {"rate varying in the middle only", variesInTheMiddle, 300, 7836, 122, true},
        {"damage passed over", damaged, 100, 2612, 139, true},
        {"a cut-off last frame", cutOff, 100, 2612, 139, true},
        {"MPEG-2 header frame before the scan's pair", mpeg2, 5, 180, 58, true},
        {"APE tag with header, then ID3v1", Concat(Concat(variesInTheMiddle, ApeTag(5000, true)), trailer), 300, 7836,
         122, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Measured m = MeasureFile(c.bytes);
        ASSERT_TRUE(m.done);
        EXPECT_EQ(m.info.Frames, c.frames);
        EXPECT_EQ(m.info.DurationMs, c.durationMs);
        EXPECT_EQ(m.info.AverageBitRate, c.average);
        EXPECT_EQ(m.info.Vbr, c.vbr);
    }
}

// Without header and at a constant rate, the audio bytes are those between the first frame and
// the tags at the end, in either order; a tag footer that claims more than there is stays audio.
TEST(StreamLength, AudioBytesWithoutTheTags) {
    Bytes audio(700, 0);  // junk before the first frame is no audio
    AppendFrames(audio, k128, 100);  // 41700 bytes: 2606 ms
    const Bytes trailer = MakeTrailer("title", "artist", "album");
    Bytes lying = ApeTag(10, false);
    lying[lying.size() - 32 + 13] = 0xFF;  // the footer's size: far past the audio
    const struct {
        const char* name;
        Bytes tags;
        size_t tagBytes;
    } cases[] = {
        {"none", {}, 0},
        {"ID3v1", trailer, 128},
        {"APE without header", ApeTag(100, false), 132},
        {"APE with header", ApeTag(100, true), 164},
        {"APE, then ID3v1", Concat(ApeTag(100, true), trailer), 292},
        {"ID3v1, then APE", Concat(trailer, ApeTag(3000, false)), 3160},
        {"APE footer claiming too much", lying, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = Concat(audio, c.tags);
        const MemorySource source(file.data(), file.size());
        EXPECT_EQ(AudioEnd(source, static_cast<int64_t>(file.size()), 700), static_cast<int64_t>(audio.size() + c.tags.size() - c.tagBytes));
        const Measured m = MeasureFile(file);
        EXPECT_EQ(m.info.DurationMs, static_cast<int64_t>(41700 + c.tags.size() - c.tagBytes) * 8 / 128);
        EXPECT_FALSE(m.info.Vbr);
    }
}

// Bytes in memory that show their first 32 KiB as held there and count the reads of other bytes
// than those and the last 4 KiB, which a details read reads anyway.
class ReadCountingSource final : public ByteSource {
public:
    explicit ReadCountingSource(const Bytes& b) : all_(b.data(), b.size()), head_(b.data(), std::min<size_t>(b.size(), 32768)) {}
    int64_t Size() const override { return all_.Size(); }
    int64_t ReadAt(void* buf, size_t n, int64_t offset) const override {
        if (offset < all_.Size() - 4096) ++reads;
        return all_.ReadAt(buf, n, offset);
    }
    const uint8_t* View(int64_t offset, size_t n) const override { return head_.View(offset, n); }
    mutable int reads = 0;

private:
    MemorySource all_, head_;
};

// A stream without header whose first frames keep one rate and whose audio is a whole number of
// such frames is measured from the bytes read anyway; one that is not is looked into.
TEST_F(RealStreams, ConstantRateWithoutHeaderNeedsNoMoreReads) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        Bytes bytes = ReadBytes(Stream("lame CBR 128 without header").path);
        if (!whole) bytes.resize(bytes.size() - 100);  // a cut-off last frame
        const ReadCountingSource source(bytes);
        MpegFileInfo info;
        info.FileAge = 1;
        ASSERT_EQ(ScanMpegBytes(bytes.data(), bytes.size(), info, 0), 0);
        ASSERT_TRUE(MeasureStreamLength(source, 0, info, FrameCounting::InMemory));
        EXPECT_FALSE(info.Vbr);
        EXPECT_EQ(source.reads, whole ? 0 : 1);  // the look into the middle (the quarter lies in the head)
    }
}

// Counting only what is in memory: a stream whose rate varies within the first bytes but runs on
// past them is left undone; all of it in memory, it is counted.
TEST(StreamLength, CountingInMemory) {
    Bytes longer;
    for (int i = 0; i < 200; ++i) AppendFrame(longer, i % 2 ? k64 : k160);  // 73 KB
    const Measured undone = MeasureFile(longer, FrameCounting::InMemory);
    EXPECT_FALSE(undone.done);
    EXPECT_EQ(undone.info.DurationMs, -1);
    EXPECT_EQ(MeasureFile(longer).info.Frames, 200);

    Bytes shorter;
    for (int i = 0; i < 40; ++i) AppendFrame(shorter, i % 2 ? k64 : k160);
    const Measured counted = MeasureFile(shorter, FrameCounting::InMemory);
    EXPECT_TRUE(counted.done);
    EXPECT_EQ(counted.info.Frames, 40);
}

} // namespace
