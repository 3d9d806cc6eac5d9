// Loading a tag that holds a 5 MB picture, beside reading the same bytes with one pread; and
// removing the tag from a 100 MB file, beside copying that file once with a 1 MiB buffer.
// Goals: loading at 1 GB/s or more; removal within 1.5x of the copy.
#include "core/id3v2/id3v2.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace brindlex;

namespace {

// A version-3 tag holding one picture frame and 1 KiB of padding.
std::vector<uint8_t> TagWithPicture(uint32_t pictureSize) {
    // The body counts the 10-byte frame header, the picture and 1024 bytes of padding. For
    // 5,000,000 that is 5,001,034 bytes, so the vector holds 5,001,044 bytes with the tag header.
    const uint32_t body = 10 + pictureSize + 1024;
    std::vector<uint8_t> t(10 + body, 0);
    // The tag size is stored seven bits per byte (synchsafe), while the frame size after the frame
    // ID is a plain big-endian 32-bit value. The last two bytes are the frame flags.
    const uint8_t header[] = {'I', 'D', '3', 3, 0, 0, uint8_t(body >> 21 & 0x7F), uint8_t(body >> 14 & 0x7F),
                              uint8_t(body >> 7 & 0x7F), uint8_t(body & 0x7F), 'A', 'P', 'I', 'C',
                              uint8_t(pictureSize >> 24), uint8_t(pictureSize >> 16), uint8_t(pictureSize >> 8),
                              uint8_t(pictureSize), 0, 0};
    std::copy(header, header + sizeof header, t.begin());
    // The picture starts at offset 20, after the tag header and the frame header, and the trailing
    // 1024 bytes stay zero as padding.
    for (uint32_t i = 0; i < pictureSize; ++i) t[20 + i] = uint8_t(i * 31 + 7);
    return t;
}

// Audio is written in whole 1 MiB chunks, so audioBytes is rounded up to a multiple of 1 MiB. Any
// failed open or short write aborts the program.
void WriteFile(const std::string& path, const std::vector<uint8_t>& head, size_t audioBytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, head.data(), head.size()) != static_cast<ssize_t>(head.size())) std::abort();
    std::vector<uint8_t> audio(size_t{1} << 20, 0x55);
    for (size_t done = 0; done < audioBytes; done += audio.size())
        if (::write(fd, audio.data(), audio.size()) != static_cast<ssize_t>(audio.size())) std::abort();
    // On the disk before timing starts, so no measurement pays for writing back its set-up.
    ::fsync(fd);
    ::close(fd);
}

// Creates a fresh temporary directory on construction and deletes it with everything inside on
// destruction.
struct Folder {
    std::string path;
    Folder() {
        char templ[] = "/tmp/brindlex-bench-XXXXXX";
        if (!::mkdtemp(templ)) std::abort();
        path = templ;
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string file(const char* name) const { return path + "/" + name; }
};

// A function-local static, so the folder is made on first use, shared by every benchmark and
// removed at program exit.
Folder& TheFolder() {
    static Folder folder;
    return folder;
}

constexpr uint32_t kPicture = 5'000'000;
constexpr size_t kBigAudio = size_t{100} << 20;

// Built lazily once and reused, so the pread baseline and the load benchmark read the very same
// file: the tag followed by 1 MiB of audio.
const std::string& PictureFile() {
    static const std::string path = [] {
        const std::string p = TheFolder().file("picture.mp3");
        WriteFile(p, TagWithPicture(kPicture), size_t{1} << 20);
        return p;
    }();
    return path;
}

void BM_LoadPictureTag(benchmark::State& state) {
    const std::string& path = PictureFile();
    // Rebuilt here only so its length can be used for the bytes-processed figure.
    const std::vector<uint8_t> tag = TagWithPicture(kPicture);
    Tid3v2tag t;
    for (auto _ : state) {
        if (t.LoadFromFile(path) != 0 || t.Frames.Entry(1).Data.size() != kPicture) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(t.Frames.Entry(1).Data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tag.size()));
}

void BM_PreadPictureTag(benchmark::State& state) {
    const std::string& path = PictureFile();
    // Only the tag's length is read, 5,001,044 bytes from offset 0; the audio behind it is not.
    const size_t size = TagWithPicture(kPicture).size();
    for (auto _ : state) {
        // Opening, allocating and closing inside the loop makes each iteration pay the same
        // per-call costs that a full load pays.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<uint8_t> bytes(size);
        if (::pread(fd, bytes.data(), size, 0) != static_cast<ssize_t>(size)) state.SkipWithError("short read");
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_RemoveTag100MB(benchmark::State& state) {
    const std::string path = TheFolder().file("big.mp3");
    const std::vector<uint8_t> tag = TagWithPicture(100'000);
    for (auto _ : state) {
        // Each removal rewrites the file, so a full copy is laid down again with the clock paused
        // before every timed removal.
        state.PauseTiming();
        WriteFile(path, tag, kBigAudio);
        state.ResumeTiming();
        Tid3v2tag t;
        if (t.LoadFromFile(path) != 0 || t.RemoveTag() != rrDone) state.SkipWithError("removal failed");
    }
    // Throughput is counted over the audio alone, which is the data the removal has to move.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigAudio));
}

// Copies `from` into a new file with a 1 MiB buffer; with `sync`, also flushes it to the disk as
// the removal does before it renames the new file into place.
void CopyFile(const std::string& from, const std::string& to, bool sync) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<uint8_t> buf(size_t{1} << 20);
    ssize_t n;
    // Stops on end of file (0) or on a read error (negative).
    while ((n = ::read(in, buf.data(), buf.size())) > 0)
        if (::write(out, buf.data(), size_t(n)) != n) std::abort();
    if (sync) ::fsync(out);
    ::close(in);
    ::close(out);
}

void BM_Copy100MB(benchmark::State& state, bool sync) {
    const std::string from = TheFolder().file("big.mp3"), to = TheFolder().file("copy.mp3");
    // The source is written once, outside the timed loop; only the target is deleted between
    // iterations.
    WriteFile(from, TagWithPicture(100'000), kBigAudio);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(to);
        state.ResumeTiming();
        CopyFile(from, to, sync);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigAudio));
}

} // namespace

BENCHMARK(BM_PreadPictureTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPictureTag)->Unit(benchmark::kMillisecond);
// A fixed iteration count adds "/iterations:8" to the benchmark name, and main looks the results
// up under that name.
BENCHMARK_CAPTURE(BM_Copy100MB, plain, false)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_Copy100MB, synced, true)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_RemoveTag100MB)->Unit(benchmark::kMillisecond)->Iterations(8);

// Runs them all and prints our figures beside the baselines.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Stores each run's adjusted real time, in the milliseconds set for it, under the benchmark
    // name, then prints as usual.
    struct Reporter : benchmark::ConsoleReporter {
        std::map<std::string, double> ms;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that did not run reads as 0 through operator[], and the check below then skips
    // the line.
    const double load = reporter.ms["BM_LoadPictureTag"], pread = reporter.ms["BM_PreadPictureTag"];
    const double tagBytes = double(TagWithPicture(kPicture).size());
    if (load > 0 && pread > 0)
        std::printf("load of a 5 MB picture tag: %.2f GB/s (goal >= 1), one pread of it: %.2f GB/s\n",
                    tagBytes / load / 1e6, tagBytes / pread / 1e6);
    const double removal = reporter.ms["BM_RemoveTag100MB/iterations:8"];
    const double copy = reporter.ms["BM_Copy100MB/plain/iterations:8"];
    const double synced = reporter.ms["BM_Copy100MB/synced/iterations:8"];
    if (removal > 0 && copy > 0 && synced > 0)
        std::printf("removal from 100 MB: %.1f ms; 1 MiB copy %.1f ms (ratio %.2f, goal <= 1.5); "
                    "copy + fsync %.1f ms (ratio %.2f)\n",
                    removal, copy, removal / copy, synced, removal / synced);
    benchmark::Shutdown();
    return 0;
}
