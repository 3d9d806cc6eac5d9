// What keeping ID3v2 tags in step costs Save Tags: 10,000 files with an ID3v2.3 tag (texts, a
// comment, a 2 KiB picture behind or before them, 1 KiB of padding), audio and a trailer, written journaled as the
// command writes them, with the ID3v2 choice "update" (the title goes into the tag's padding, in
// place) and "leave" (the trailer alone). Goal: update within 1.5x of leave. Either way the
// journal is flushed once per batch of files held open, before the batch is written.
#include "core/batch/file_tags.h"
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

using Bytes = std::vector<uint8_t>;

void PutFrame(Bytes& out, const char* id, const Bytes& data) {
    out.insert(out.end(), id, id + 4);
    const uint32_t n = static_cast<uint32_t>(data.size());
    out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0, 0});
    out.insert(out.end(), data.begin(), data.end());
}

Bytes Text(const std::string& s) {
    Bytes b(s.size() + 1, 0);
    std::memcpy(b.data() + 1, s.data(), s.size());
    return b;
}

// A version 2.3 tag as taggers write one, then 16 KiB of audio and a trailer. With `pictureFirst`
// the picture stands before the texts (a changed text then moves only the texts behind it), else
// behind them, as mutagen and eyeD3 order frames (a changed title moves the picture too, and the
// journal keeps those bytes as well).
Bytes TaggedFile(int i, bool pictureFirst) {
    Bytes texts, picture;
    PutFrame(texts, "TIT2", Text("Title " + std::to_string(i)));
    PutFrame(texts, "TPE1", Text("The Artist"));
    PutFrame(texts, "TALB", Text("The Album"));
    PutFrame(texts, "COMM", Text(std::string("eng\0A comment", 13)));
    Bytes apic = Text("image/jpeg");
    apic.insert(apic.end(), {0, 3, 0});
    apic.resize(apic.size() + 2048, 0x5A);
    PutFrame(picture, "APIC", apic);
    Bytes frames = pictureFirst ? picture : texts;
    const Bytes& second = pictureFirst ? texts : picture;
    frames.insert(frames.end(), second.begin(), second.end());
    frames.resize(frames.size() + 1024, 0);
    const uint32_t n = static_cast<uint32_t>(frames.size());
    Bytes file{'I', 'D', '3', 3, 0, 0, uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F), uint8_t(n >> 7 & 0x7F),
               uint8_t(n & 0x7F)};
    file.insert(file.end(), frames.begin(), frames.end());
    file.resize(file.size() + 16384, 0x55);
    Bytes trailer(128, 0);
    std::memcpy(trailer.data(), "TAG", 3);
    file.insert(file.end(), trailer.begin(), trailer.end());
    return file;
}

struct Folder {
    std::string path, journal;
    std::vector<std::string> files;
    explicit Folder(bool pictureFirst) {
        char templ[] = "/tmp/brindlex-v2-bench-XXXXXX";
        path = ::mkdtemp(templ);
        journal = path + "/.journal";
        std::filesystem::create_directory(path + "/music");
        for (int i = 0; i < kFiles; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "/music/a%05d.mp3", i);
            const Bytes bytes = TaggedFile(i, pictureFirst);
            std::ofstream(path + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<long>(bytes.size()));
            files.push_back(path + name);
        }
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

Folder& TheFolder(bool pictureFirst) {
    static Folder after(false), before(true);
    return pictureFirst ? before : after;
}

// Writes out what earlier rounds left in the page cache, untimed, so a journal flush waits for
// its own data only.
void SettleDisk(benchmark::State& state) {
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

// state.range(0): 1 when the picture stands before the texts.
void SaveTags(benchmark::State& state, V2WriteMode mode) {
    Folder& f = TheFolder(state.range(0) == 1);
    Journal journal(f.journal);
    FileTagFields fields;
    fields.V1.Artist = fields.V2.Artist = "The Artist";
    static int round = 0;  // across the runs the library makes, so every title is new
    for (auto _ : state) {
        SettleDisk(state);
        // A new title of another length each round: the padding takes up the difference.
        const std::string title = "Round " + std::to_string(round) + std::string(static_cast<size_t>(round % 7), '!');
        ++round;
        fields.V1.Title = fields.V2.Title = title;
        const auto entry = journal.Begin("Save Tags", f.files);
        const FileTagsResult r = WriteFileTags(f.files, std::vector<FileTagFields>(f.files.size(), fields), mode, entry.get());
        entry->Close();
        if (!r.FailedPath.empty()) {
            state.SkipWithError(("failed: " + r.FailedPath).c_str());
            break;
        }
        if (mode == V2WriteMode::Update && (r.V2.front().Written != V2Written::Updated || !r.V2.front().InPlace)) {
            state.SkipWithError("the tag did not take the change in place");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SaveTagsLeave(benchmark::State& state) { SaveTags(state, V2WriteMode::Leave); }
void BM_SaveTagsUpdate(benchmark::State& state) { SaveTags(state, V2WriteMode::Update); }

} // namespace

BENCHMARK(BM_SaveTagsLeave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_SaveTagsUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        std::map<std::string, std::pair<double, double>> times;  // real, CPU
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs) times[r.benchmark_name()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* layout : {"0", "1"}) {
        const auto find = [&](const std::string& name) {
            for (const auto& [key, t] : reporter.times)
                if (key.rfind(name + "/" + layout, 0) == 0) return t;
            return std::pair<double, double>{};
        };
        const auto leave = find("BM_SaveTagsLeave"), update = find("BM_SaveTagsUpdate");
        if (leave.first > 0 && update.first > 0)
            std::printf("Save Tags of %d files, picture %s the texts: update %.1f ms vs leave %.1f ms: ratio %.3f "
                        "(CPU %.3f; goal <= 1.5)\n",
                        kFiles, *layout == '1' ? "before" : "behind", update.first, leave.first,
                        update.first / leave.first, update.second / leave.second);
    }
    benchmark::Shutdown();
    return 0;
}
