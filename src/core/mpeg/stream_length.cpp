// The stream's length: its first frame, the Xing/Info or VBRI header in it, and for a stream
// without one the walk from frame header to frame header.
#include "core/mpeg/stream_length.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace brindlex {

namespace {

constexpr size_t kChunkSize = 64 * 1024;
constexpr int64_t kWindow = 4096;  // the bytes looked through at once where the source holds them
constexpr int64_t kProbeSize = 4096;
constexpr int kProbes = 3;
// Sync, version, layer and sampling rate: the bits every frame of one stream shares.
constexpr uint32_t kStreamBits = 0xFFFE0C00;
constexpr uint8_t kVersionCodes[4] = {3, 0, 2, 1};  // header version bits 00, 01, 10, 11

uint32_t Be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[0]};
}

// One frame header as the length needs it. Unlike FrameLength of MpegFileInfo, `length` is the
// frame's own for every version (an MPEG-2/2.5 Layer III frame holds 576 samples, half of 1152).
struct Frame {
    uint32_t word = 0;
    int32_t sampleRate = 0;  // Hz
    int32_t bitRate = 0;     // kbit/s
    uint32_t length = 0;     // bytes
    uint32_t samples = 0;    // per channel
    uint8_t version = 0;     // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
    bool mono = false;
};

bool ParseFrame(uint32_t word, Frame& f) {
    if ((word & 0xFFE00000) != 0xFFE00000) return false;
    const uint8_t version = kVersionCodes[word >> 19 & 3];
    const unsigned layerBits = word >> 17 & 3;
    if (version == 0 || layerBits == 0) return false;
    const uint8_t layer = static_cast<uint8_t>(4 - layerBits);
    const int32_t bitRate = BitRateTable[version][layer][word >> 12 & 15];
    const int32_t sampleRate = SampleRateTable[version][word >> 10 & 3];
    if (bitRate == 0 || sampleRate == 0) return false;
    const uint32_t padding = word >> 9 & 1;
    f.word = word;
    f.sampleRate = sampleRate;
    f.bitRate = bitRate;
    f.samples = layer == 1 ? 384 : layer == 3 && version != 1 ? 576 : 1152;
    f.length = layer == 1 ? (12000 * static_cast<uint32_t>(bitRate) / static_cast<uint32_t>(sampleRate) + padding) * 4
                          : f.samples / 8 * 1000 * static_cast<uint32_t>(bitRate) / static_cast<uint32_t>(sampleRate) + padding;
    f.version = version;
    f.mono = (word >> 6 & 3) == 3;
    return true;
}

bool SameStream(const Frame& a, const Frame& b) { return ((a.word ^ b.word) & kStreamBits) == 0; }

// The frames of the stream of a first frame, by bit-rate index and padding bit: stepping from
// frame to frame needs a lookup, each kind of frame is decoded once.
class StreamTable {
public:
    explicit StreamTable(const Frame& first) : first_(first.word) { std::fill(std::begin(lengths_), std::end(lengths_), kUnknown); }
    // The length of the frame `word` starts; 0 when it starts no frame of the stream.
    uint32_t Length(uint32_t word) {
        if ((word ^ first_) & kStreamBits) return 0;
        uint32_t& length = lengths_[(word >> 12 & 15) << 1 | (word >> 9 & 1)];
        if (length == kUnknown) {
            Frame f;
            length = ParseFrame(word, f) ? f.length : 0;
        }
        return length;
    }
    // The frame's bit rate is not the first frame's.
    bool OtherRate(uint32_t word) const { return ((word ^ first_) & 0xF000) != 0; }

private:
    static constexpr uint32_t kUnknown = UINT32_MAX;
    uint32_t first_;
    uint32_t lengths_[32];
};

// The source's bytes at any offset below `end`: where the source holds them in memory, else from
// the last chunk read, else (while reading is allowed) from a new chunk read there. One chunk
// buffer at most, so a walk over a whole file holds little memory.
class ChunkReader {
public:
    ChunkReader(const ByteSource& source, int64_t end, size_t chunkSize = kChunkSize)
        : source_(source), end_(end), chunkSize_(chunkSize) {}

    void SetEnd(int64_t end) { end_ = end; }
    void AllowReading(bool allow, const std::atomic<bool>* cancel = nullptr) {
        reads_ = allow;
        cancel_ = cancel;
        leftUndone_ = false;
    }
    // The n bytes (at most the chunk size) at pos; nullptr past the end, where reading is not
    // allowed or was cancelled (LeftUndone, unless only `peeking`), and from the first failed or
    // short read on (the file changed under the reader): what follows counts as the end.
    const uint8_t* At(int64_t pos, size_t n, bool peeking = false) {
        if (failed_ || pos < 0 || pos > end_ || static_cast<int64_t>(n) > end_ - pos) return nullptr;
        if (pos >= chunkStart_ && pos + static_cast<int64_t>(n) <= chunkStart_ + chunkBytes_)
            return chunk_.get() + (pos - chunkStart_);
        if (const uint8_t* bytes = source_.View(pos, n)) return bytes;
        if (!reads_ || (cancel_ && cancel_->load(std::memory_order_relaxed))) {
            leftUndone_ |= !peeking;
            return nullptr;
        }
        if (!chunk_) chunk_ = std::make_unique_for_overwrite<uint8_t[]>(chunkSize_);
        const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(chunkSize_), end_ - pos));
        const int64_t got = source_.ReadAt(chunk_.get(), want, pos);
        chunkStart_ = pos;
        chunkBytes_ = std::max<int64_t>(got, 0);
        failed_ = got != static_cast<int64_t>(want);
        return failed_ ? nullptr : chunk_.get();
    }
    // The bytes at pos at hand in one piece, `avail` of them (at least 4): in the chunk, in the
    // source's memory (a window, else 4 bytes), else in a chunk read now; nullptr as At gives it.
    const uint8_t* Span(int64_t pos, int64_t& avail) {
        if (pos >= chunkStart_ && pos + 4 <= std::min(chunkStart_ + chunkBytes_, end_)) {
            avail = std::min(chunkStart_ + chunkBytes_, end_) - pos;
            return chunk_.get() + (pos - chunkStart_);
        }
        if (!failed_ && pos >= 0 && end_ - pos >= 4) {
            for (const int64_t n : {std::min(kWindow, end_ - pos), int64_t{4}}) {
                if (const uint8_t* bytes = source_.View(pos, static_cast<size_t>(n))) {
                    avail = n;
                    return bytes;
                }
            }
        }
        const uint8_t* bytes = At(pos, 4);
        if (bytes) avail = std::min(chunkStart_ + chunkBytes_, end_) - pos;
        return bytes;
    }
    int64_t End() const { return end_; }
    bool LeftUndone() const { return leftUndone_; }

private:
    const ByteSource& source_;
    int64_t end_;
    size_t chunkSize_;
    std::unique_ptr<uint8_t[]> chunk_;
    int64_t chunkStart_ = 0;
    int64_t chunkBytes_ = 0;
    bool reads_ = true;
    const std::atomic<bool>* cancel_ = nullptr;
    bool leftUndone_ = false;
    bool failed_ = false;
};

// A frame of the stream at pos whose end the next frame of the stream confirms (or which ends
// right at the reader's end).
bool ConfirmedFrameAt(ChunkReader& reader, int64_t pos, StreamTable& stream) {
    const uint8_t* p = reader.At(pos, 4);
    const uint32_t length = p ? stream.Length(Be32(p)) : 0;
    if (length == 0) return false;
    if (pos + length == reader.End()) return true;
    const uint8_t* q = reader.At(pos + length, 4);
    return q && stream.Length(Be32(q)) != 0;
}

// The first 0xFF byte (where a frame may start) at or behind pos, sought through windows of the
// reader's bytes; pos itself where those cannot be had (the caller's own read tells why).
int64_t NextSyncByte(ChunkReader& reader, int64_t pos) {
    for (;;) {
        const int64_t n = std::min(kWindow, reader.End() - pos);
        const uint8_t* bytes = n >= 4 ? reader.At(pos, static_cast<size_t>(n), true) : nullptr;
        if (!bytes) return pos;
        if (const void* ff = std::memchr(bytes, 0xFF, static_cast<size_t>(n - 3)))
            return pos + (static_cast<const uint8_t*>(ff) - bytes);
        pos += n - 3;
    }
}

// The count of a walk over the frames.
struct Walk {
    int64_t next = 0;    // where the next frame starts
    int64_t frames = 0;
    int64_t bytes = 0;   // of the frames counted
    bool varied = false; // a counted frame's bit rate differs from the first frame's
};

// Steps from frame header to frame header up to the reader's end, counting the frames of the
// stream that end before it. Bytes that hold no frame of the stream (damage, a tag) are passed
// over to the next frame that the one behind it confirms. Stops where the reader stops; true when
// the walk reached the end.
bool StepFrames(ChunkReader& reader, StreamTable& stream, Walk& walk) {
    for (;;) {
        int64_t avail = 0;
        const uint8_t* span = reader.Span(walk.next, avail);
        if (!span) return !reader.LeftUndone();
        const int64_t spanStart = walk.next;
        bool lost = false;
        while (walk.next + 4 <= spanStart + avail) {
            const uint32_t word = Be32(span + (walk.next - spanStart));
            const uint32_t length = stream.Length(word);
            if ((lost = length == 0)) break;
            if (walk.next + length > reader.End()) return true;  // a cut-off last frame
            ++walk.frames;
            walk.bytes += length;
            walk.varied |= stream.OtherRate(word);
            walk.next += length;
        }
        if (!lost) continue;
        int64_t pos = NextSyncByte(reader, walk.next + 1);
        while (!ConfirmedFrameAt(reader, pos, stream)) {
            if (reader.LeftUndone()) return false;
            if (pos + 4 > reader.End()) return true;
            pos = NextSyncByte(reader, pos + 1);
        }
        walk.next = pos;
    }
}

// The stretches of a few kilobytes at a quarter, half and three quarters of the audio: whether a
// frame in them has another bit rate than the first frame.
bool ProbesFindOtherRates(const ByteSource& source, StreamTable& stream, int64_t start, int64_t end) {
    for (int k = 1; k <= kProbes; ++k) {
        const int64_t pos = start + (end - start) / (kProbes + 1) * k;
        ChunkReader probe(source, std::min(end, pos + kProbeSize), kProbeSize);
        Walk walk{.next = pos};
        StepFrames(probe, stream, walk);
        if (walk.varied) return true;
    }
    return false;
}

// A constant rate fills the audio bytes with whole frames of that rate: their number times their
// mean length (padding spreads the fraction) comes within one padding of the bytes. A varying
// rate seldom does, so a stream that does and whose frames read so far (16 at least) keep one
// rate needs no look inside.
bool FillsWithFrames(int64_t bytes, const Frame& f, int64_t framesRead) {
    constexpr int64_t kFramesRead = 16;
    if (framesRead < kFramesRead) return false;
    const double mean = f.samples * 125.0 * f.bitRate / f.sampleRate;
    const double frames = std::round(static_cast<double>(bytes) / mean);
    return std::fabs(static_cast<double>(bytes) - frames * mean) <= (f.samples == 384 ? 4 : 1);  // Layer I pads 4 bytes
}

// What a Xing/Info or VBRI header in the first frame says.
struct StreamHeader {
    int64_t frames = 0;  // audio frames behind the header's own frame; 0: not given
    int64_t bytes = 0;   // of the stream, the header's frame included; 0: not given
    int64_t delay = 0;   // samples the encoder put in front (LAME tag)
    int64_t padding = 0; // samples it put behind the end (LAME tag)
    bool vbr = false;
};

bool ReadXingHeader(const uint8_t* frame, size_t size, const Frame& f, StreamHeader& h) {
    // The header follows the side information of Layer III.
    const size_t at = 4 + (f.version == 1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17));
    if (size < at + 8) return false;
    const uint8_t* p = frame + at;
    const bool xing = std::memcmp(p, "Xing", 4) == 0;
    if (!xing && std::memcmp(p, "Info", 4) != 0) return false;
    const uint32_t flags = Be32(p + 4);
    size_t field = 8;
    const size_t room = size - at;
    const auto next = [&](size_t n) {
        const size_t here = field;
        field += n;
        return field <= room ? p + here : nullptr;
    };
    const uint8_t* frames = flags & 1 ? next(4) : nullptr;
    const uint8_t* bytes = flags & 2 ? next(4) : nullptr;
    if (flags & 4) next(100);  // the seek table
    if (flags & 8) next(4);    // the quality
    h.frames = frames ? Be32(frames) : 0;
    h.bytes = bytes ? Be32(bytes) : 0;
    h.vbr = xing;
    // The LAME tag: 9 bytes of encoder name, ..., at 21 the delay and padding, 12 bits each.
    // Encoders built on libavcodec write it too.
    if (const uint8_t* lame = next(24); lame && (std::memcmp(lame, "LAME", 4) == 0 ||
                                                 std::memcmp(lame, "Lavf", 4) == 0 || std::memcmp(lame, "Lavc", 4) == 0)) {
        h.delay = lame[21] << 4 | lame[22] >> 4;
        h.padding = (lame[22] & 0x0F) << 8 | lame[23];
    }
    return true;
}

bool ReadVbriHeader(const uint8_t* frame, size_t size, StreamHeader& h) {
    // Always 32 bytes behind the frame header: "VBRI", version, delay, quality, bytes, frames.
    constexpr size_t at = 4 + 32;
    if (size < at + 18 || std::memcmp(frame + at, "VBRI", 4) != 0) return false;
    h.bytes = Be32(frame + at + 10);
    h.frames = Be32(frame + at + 14);
    h.vbr = true;
    return true;
}

// kbit/s, rounded, of `bytes` that play `samples` samples.
int32_t KbitPerSecond(int64_t bytes, int64_t samples, int32_t sampleRate) {
    if (bytes <= 0 || samples <= 0) return 0;
    const double rate = static_cast<double>(bytes) * 8 * sampleRate / (static_cast<double>(samples) * 1000);
    return static_cast<int32_t>(std::min<int64_t>(std::llround(rate), INT32_MAX));
}

void SetLength(MpegFileInfo& info, int64_t durationMs, int64_t frames, int32_t averageBitRate, bool vbr) {
    info.DurationMs = durationMs;
    info.Duration = durationMs < 0 ? -1 : durationMs / 1000;
    info.Frames = frames;
    info.AverageBitRate = averageBitRate;
    info.Vbr = vbr;
}

// The first frame the scan's start and the true frame lengths give: the scan confirms a frame one
// FrameLength on, which for MPEG-2/2.5 Layer III spans two frames, so its frame can lie behind
// the first (a VBR stream's header frame among them). The scan's frame where none before it is
// confirmed.
bool FindFirstFrame(ChunkReader& reader, int64_t from, const MpegFileInfo& info, Frame& first, int64_t& at) {
    const int64_t start = std::clamp<int64_t>(from, 0, info.FrameOffset);
    reader.At(start, 4);  // a chunk read from the search's start, which mostly holds the scan's frame too
    const uint8_t* p = reader.At(info.FrameOffset, 4);
    if (!p || !ParseFrame(Be32(p), first)) return false;
    at = info.FrameOffset;
    StreamTable stream(first);
    for (int64_t pos = NextSyncByte(reader, start); pos < info.FrameOffset; pos = NextSyncByte(reader, pos + 1)) {
        if (ConfirmedFrameAt(reader, pos, stream)) {
            ParseFrame(Be32(reader.At(pos, 4)), first);
            at = pos;
            return true;
        }
    }
    return true;
}

} // namespace

int64_t AudioEnd(const ByteSource& source, int64_t size, int64_t audioStart) {
    // The last bytes hold an ID3v1 trailer and the footer of an APE tag before it, or the footer
    // of an APE tag written behind the trailer; others are read where they lie.
    uint8_t tailBuf[160], scratch[32];
    audioStart = std::max<int64_t>(audioStart, 0);
    const int64_t tailBytes = std::clamp<int64_t>(size - audioStart, 0, sizeof tailBuf);
    const int64_t tailStart = size - tailBytes;
    const uint8_t* tail = source.View(tailStart, static_cast<size_t>(tailBytes));
    if (!tail && source.ReadAt(tailBuf, static_cast<size_t>(tailBytes), tailStart) == tailBytes) tail = tailBuf;
    const auto bytesAt = [&](int64_t pos, size_t n) -> const uint8_t* {
        if (tail && pos >= tailStart) return tail + (pos - tailStart);
        return source.ReadAt(scratch, n, pos) == static_cast<int64_t>(n) ? scratch : nullptr;
    };
    int64_t end = size;
    for (int tags = 0; tags < 2; ++tags) {
        const uint8_t* p = end - 128 >= audioStart ? bytesAt(end - 128, 3) : nullptr;
        if (p && std::memcmp(p, "TAG", 3) == 0) {
            end -= 128;
            continue;
        }
        // The footer: "APETAGEX", version, size (items and footer), item count, flags, reserved.
        p = end - 32 >= audioStart ? bytesAt(end - 32, 32) : nullptr;
        if (!p || std::memcmp(p, "APETAGEX", 8) != 0) break;
        const int64_t tagSize = Le32(p + 12);
        const int64_t whole = tagSize + (Le32(p + 20) >> 31 ? 32 : 0);  // bit 31: a header leads
        if (tagSize < 32 || whole > end - audioStart) break;
        end -= whole;
    }
    return end;
}

bool MeasureStreamLength(const ByteSource& source, int64_t startOffset, MpegFileInfo& info, FrameCounting counting,
                         const std::atomic<bool>* cancel) {
    SetLength(info, 0, 0, 0, false);
    if (info.BitRate == 0) return true;  // no frame found
    const int64_t size = info.FileSize;
    ChunkReader reader(source, size);
    Frame first;
    int64_t at = 0;
    if (!FindFirstFrame(reader, startOffset, info, first, at)) return true;

    const size_t frameBytes = static_cast<size_t>(std::min<int64_t>(first.length, size - at));
    StreamHeader h;
    const uint8_t* frame = reader.At(at, frameBytes);
    const bool headed = frame && (ReadXingHeader(frame, frameBytes, first, h) || ReadVbriHeader(frame, frameBytes, h));
    if (headed && h.frames > 0) {
        const int64_t samples = h.frames * first.samples;
        // Delay and padding that would leave nothing are not believed.
        const int64_t played = h.delay + h.padding < samples ? samples - h.delay - h.padding : samples;
        const int64_t audioBytes = h.bytes > first.length ? h.bytes - first.length
                                                          : AudioEnd(source, size, at + first.length) - (at + first.length);
        SetLength(info, played * 1000 / first.sampleRate, h.frames, KbitPerSecond(audioBytes, samples, first.sampleRate),
                  h.vbr);
        return true;
    }

    // A header without a frame count holds no audio: the stream starts behind it.
    Frame audio;
    if (const uint8_t* p = headed ? reader.At(at + first.length, 4) : nullptr;
        p && ParseFrame(Be32(p), audio) && SameStream(audio, first)) {
        at += first.length;
        first = audio;
    }
    // No header: the frames in memory, then a few stretches inside, tell whether the bit rate varies.
    // The frames counted first are those in the bytes read so far (the first chunk among them).
    const int64_t audioEnd = AudioEnd(source, size, at);
    reader.SetEnd(audioEnd);
    reader.AllowReading(false);
    StreamTable stream(first);
    Walk walk{.next = at};
    // A rate seen to vary asks for the count; the count itself tells whether the frames vary.
    if (!StepFrames(reader, stream, walk) &&
        (walk.varied || (!FillsWithFrames(audioEnd - at, first, walk.frames) &&
                         ProbesFindOtherRates(source, stream, at, audioEnd)))) {
        reader.AllowReading(counting == FrameCounting::All, cancel);
        if (!StepFrames(reader, stream, walk)) {
            SetLength(info, -1, 0, 0, true);
            return false;
        }
    }
    if (!walk.varied) {
        const int64_t audioBytes = audioEnd - at;
        const int32_t rate = first.bitRate;  // kbit/s are bits per millisecond
        const int64_t ms = audioBytes / rate * 8 + audioBytes % rate * 8 / rate;
        const double frames = static_cast<double>(audioBytes) * 8 * first.sampleRate /
                              (static_cast<double>(first.samples) * rate * 1000);
        SetLength(info, ms, std::llround(frames), rate, false);
        return true;
    }
    const int64_t samples = walk.frames * first.samples;
    SetLength(info, samples * 1000 / first.sampleRate, walk.frames, KbitPerSecond(walk.bytes, samples, first.sampleRate),
              true);
    return true;
}

} // namespace brindlex
