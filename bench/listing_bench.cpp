// Listing and naming a folder of 10,000 small MP3 files, beside a bare open + pread(128) + close
// loop over the same files. Goal: the listing within 1.5x of the bare loop.
#include "core/batch/file_list.h"
#include "core/batch/proposed_name.h"
#include "core/platform/file_io.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace brindlex;

namespace {

constexpr int kFiles = 10000;

// Built once: a temporary folder of 10,000 files of 2,048 bytes each. The last 128 bytes of each
// file start with "TAG", with the title at offset 3 and the artist at offset 33.
struct Folder {
    std::string path;
    std::vector<std::string> names;
    Folder() {
        char templ[] = "/tmp/brindlex-bench-XXXXXX";
        path = ::mkdtemp(templ);
        std::vector<char> body(2048, 0x55);
        for (int i = 0; i < kFiles; ++i) {
            char name[64];
            // 7919 shares no factor with 10,000, so i*7919 % 10000 visits every number from 0 to
            // 9999 once. The names are distinct but written out of order: i=1 gives "Track
            // 07919.mp3".
            std::snprintf(name, sizeof name, "Track %05d.mp3", (i * 7919) % kFiles);
            char* t = body.data() + body.size() - 128;
            std::memset(t, 0, 128);
            std::memcpy(t, "TAG", 3);
            // A size of 30 keeps each text and its terminating zero inside its own 30-byte field,
            // and the memset above leaves the rest of the field zero.
            std::snprintf(t + 3, 30, "title number %d", i);
            std::snprintf(t + 33, 30, "THE ARTIST feat. someone");
            std::ofstream(path + "/" + name, std::ios::binary).write(body.data(), static_cast<long>(body.size()));
            names.push_back(name);
        }
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

// The static folder is made on the first call, which comes before either timed loop, so both
// benchmarks share it. It is removed when the program exits.
Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void BM_ListAndName(benchmark::State& state) {
    const Folder& f = TheFolder();
    NameRules rules;
    for (auto _ : state) {
        size_t total = 0;
        // The name lengths are summed only so that the listing and naming can't be optimised away.
        for (const std::string& name : ListFiles(f.path, "mp3")) total += ProposedName(f.path, name, rules).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_BareOpenPreadClose(benchmark::State& state) {
    const Folder& f = TheFolder();
    for (auto _ : state) {
        char buf[128];
        size_t total = 0;
        for (const std::string& name : f.names) {
            // No listing is done here: the names come from memory, and each file gives up the 128
            // bytes at offset 1920, where its trailer lies.
            const int fd = ::open((f.path + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            total += static_cast<size_t>(::pread(fd, buf, sizeof buf, 2048 - 128));
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

} // namespace

BENCHMARK(BM_BareOpenPreadClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAndName)->Unit(benchmark::kMillisecond);

// Runs both and prints their ratio so the goal can be read off directly.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        std::map<std::string, double> times;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // If a benchmark was filtered out, operator[] yields 0 for it, so the ratio line is skipped.
    const double bare = reporter.times["BM_BareOpenPreadClose"], ours = reporter.times["BM_ListAndName"];
    if (bare > 0 && ours > 0)
        std::printf("listing+naming %.2f ms vs bare open+pread+close %.2f ms: ratio %.2f (goal <= 1.5)\n", ours, bare,
                    ours / bare);
    benchmark::Shutdown();
    return 0;
}
