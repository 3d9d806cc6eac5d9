// What the change journal costs: renaming 10,000 files and Save Tags over 10,000 files, each with
// and without the journal (its entry written and flushed as the commands do). Goal: the journaled
// run within 1.10x of the plain one.
#include "core/batch/multi_writer.h"
#include "core/batch/rename_files.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace brindlex;

namespace {

constexpr int kFiles = 10000;

struct Folder {
    std::string path, journal;
    std::vector<std::string> files;
    Folder() {
        char templ[] = "/tmp/brindlex-journal-bench-XXXXXX";
        path = ::mkdtemp(templ);
        journal = path + "/.journal";
        std::filesystem::create_directory(path + "/music");
        std::vector<char> body(4096, 0x55);
        for (int i = 0; i < kFiles; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "/music/a%05d.mp3", i);
            // Every other file is tagged, as in a folder half done.
            if (i % 2) std::memcpy(body.data() + body.size() - 128, "TAG", 3);
            else std::memcpy(body.data() + body.size() - 128, "xxx", 3);
            std::ofstream(path + name, std::ios::binary).write(body.data(), static_cast<long>(body.size()));
            files.push_back(path + name);
        }
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

// Writes out what earlier rounds and other programs left in the page cache, untimed: a flush of
// the journal would otherwise wait for the disk to take their data too, and the figure would
// depend on what ran before.
void SettleDisk(benchmark::State& state) {
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

// Renames every file a* -> b* and back, so each round renames all 10,000.
void Rename(benchmark::State& state, bool journaled) {
    Folder& f = TheFolder();
    Journal journal(f.journal);
    const std::string music = f.path + "/music";
    char from = 'a', to = 'b';
    for (auto _ : state) {
        SettleDisk(state);
        std::vector<RenameRequest> requests;
        requests.reserve(kFiles);
        for (int i = 0; i < kFiles; ++i) {
            char a[32], b[32];
            std::snprintf(a, sizeof a, "%c%05d.mp3", from, i);
            std::snprintf(b, sizeof b, "%c%05d.mp3", to, i);
            requests.push_back({a, b});
        }
        const auto entry = journaled ? journal.Begin("rename", {}) : nullptr;
        const auto results = CarryOutRenames(music, PlanRenames(music, requests), entry.get());
        if (entry) entry->Close();
        benchmark::DoNotOptimize(results.data());
        std::swap(from, to);
    }
    // Leave the names as they were for the next benchmark.
    if (from != 'a') {
        std::vector<RenameRequest> back;
        for (int i = 0; i < kFiles; ++i) {
            char a[32], b[32];
            std::snprintf(a, sizeof a, "a%05d.mp3", i);
            std::snprintf(b, sizeof b, "b%05d.mp3", i);
            back.push_back({b, a});
        }
        CarryOutRenames(music, PlanRenames(music, back));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void SaveTags(benchmark::State& state, bool journaled) {
    Folder& f = TheFolder();
    Journal journal(f.journal);
    MultiTagFields fields;
    fields.Artist = "The Artist";
    fields.Comment = "";
    int round = 0;
    for (auto _ : state) {
        // Every round starts from the folder half done: the untagged files lose the trailer the
        // round before gave them, so each round appends 5,000 trailers and rewrites 5,000.
        state.PauseTiming();
        for (int i = 0; i < kFiles; i += 2)
            if (::truncate(f.files[static_cast<size_t>(i)].c_str(), 4096) != 0) std::perror("truncate");
        state.ResumeTiming();
        SettleDisk(state);
        fields.Title = "round " + std::to_string(round++);
        const auto entry = journaled ? journal.Begin("Save Tags", f.files) : nullptr;
        WriteMultiTags(f.files, fields, entry.get());
        if (entry) entry->Close();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_Rename(benchmark::State& state) { Rename(state, false); }
void BM_RenameJournaled(benchmark::State& state) { Rename(state, true); }
void BM_SaveTags(benchmark::State& state) { SaveTags(state, false); }
void BM_SaveTagsJournaled(benchmark::State& state) { SaveTags(state, true); }

} // namespace

BENCHMARK(BM_Rename)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RenameJournaled)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveTags)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveTagsJournaled)->Unit(benchmark::kMillisecond)->MinTime(2);

// Runs them and prints each journaled run beside the plain one.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        std::map<std::string, std::pair<double, double>> times;  // real, CPU
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs)
                times[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_Rename", "BM_SaveTags"}) {
        const auto plain = reporter.times[name], journaled = reporter.times[std::string(name) + "Journaled"];
        if (plain.first > 0 && journaled.first > 0)
            std::printf("%s of %d files: %.1f ms journaled vs %.1f ms without: ratio %.3f (CPU %.3f; goal <= 1.10)\n",
                        name + 3, kFiles, journaled.first, plain.first, journaled.first / plain.first,
                        journaled.second / plain.second);
    }
    benchmark::Shutdown();
    return 0;
}
