// The MPEG scan of a 100 MiB file without any frame sync, which it must read to the end, next to
// plain read(2) of the same file into a 1 MiB buffer. Goal: the scan takes at most twice as long.
// The last line prints the ratio of the two.
#include "core/mpeg/MPEGUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace brindlex;

namespace {

constexpr int64_t kFileSize = int64_t{100} << 20;
constexpr size_t kReadBuffer = size_t{1} << 20;

char filePath[] = "/tmp/mpeg_bench-XXXXXX";

void RemoveFile() { ::unlink(filePath); }

// Pseudo-random bytes with no 0xFF at all, so no four bytes ever carry the frame sync.
bool CreateFile() {
    const int fd = ::mkstemp(filePath);
    if (fd < 0) return false;
    std::atexit(RemoveFile);
    std::vector<uint8_t> block(kReadBuffer);
    uint32_t x = 2463534242u;
    bool ok = true;
    for (int64_t done = 0; ok && done < kFileSize; done += static_cast<int64_t>(block.size())) {
        for (uint8_t& b : block) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<uint8_t>(x >> 24) == 0xFF ? 0x7F : static_cast<uint8_t>(x >> 24);
        }
        ok = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    }
    return ::close(fd) == 0 && ok;
}

void BM_PlainRead(benchmark::State& state) {
    std::vector<char> buf(kReadBuffer);
    for (auto _ : state) {
        const int fd = ::open(filePath, O_RDONLY | O_CLOEXEC);
        int64_t total = 0;
        for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) total += n;
        ::close(fd);
        if (total != kFileSize) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_ScanNoSync(benchmark::State& state) {
    for (auto _ : state) {
        MpegFileInfo info;
        if (ScanMpegFile(filePath, info, 0) != -1 || info.FileSize != kFileSize)
            state.SkipWithError("unexpected scan result");
        benchmark::DoNotOptimize(info);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_ScanNoSync)->Unit(benchmark::kMillisecond);

// The console table, then the scan's times over the plain read's, wall clock and CPU.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto read = times_.find("BM_PlainRead"), scan = times_.find("BM_ScanNoSync");
        if (read == times_.end() || scan == times_.end()) return;
        const auto [readReal, readCpu] = read->second;
        const auto [scanReal, scanCpu] = scan->second;
        std::printf("scan / plain read: real %.2f / %.2f ms = %.2fx, CPU %.2f / %.2f ms = %.2fx (goal <= 2.00x)\n",
                    scanReal, readReal, scanReal / readReal, scanCpu, readCpu, scanCpu / readCpu);
    }

private:
    std::map<std::string, std::pair<double, double>> times_;  // real, CPU per iteration
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!CreateFile()) {
        std::perror("cannot create the test file in /tmp");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
