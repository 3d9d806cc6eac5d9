// The jobs of the file list, the details and the removal, each beside its floor: a plain C-like
// routine doing the least I/O the job needs, measured in the same run, the two alternating round
// by round so that a change in the machine's load falls on both. Prints the medians, their ratio
// and the goal; the runs of brindlex-cli also print their peak resident memory.
//   names     in the process (ScanFolder with the names built by its threads) and brindlex-cli
//             names, 10,000 files of 17 KB, beside readdir + open + fstat + pread 128 + close per
//             file, serial;
//             brindlex-cli names on 100,000 files beside the same floor
//   io_uring  the bare trailer reads through io_uring (openat, statx, read, close in batches)
//             beside the same reads on a thread per core, and the whole scan with names each way
//             ScanFolder can read (threads with a ring each, threads reading one file at a time,
//             one thread with a ring): its default is the fastest
//   names-v2  brindlex-cli names --prefer v2 (names from the ID3v2 tags) and the same scan in the
//             process, 10,000 ID3v2-tagged files, beside the serial floor of a details read:
//             open + fstat + pread of the ID3v2 header, its body and the trailer + close
//   names-cold the same with a cold page cache (each run after sync and drop_caches, as root),
//             brindlex-cli names with and without reading the ID3v2 tags; skipped, and said so,
//             where the kernel refuses
//   info      ReadFileDetails in the process and brindlex-cli info --json, 10,000 files, beside
//             open + pread of the ID3v2 header, its body and the first frame header + close
//   length    ReadFileDetails beside the same reads without the stream's length (the trailer, the
//             tag, the scan, the line), 10,000 files each: the files of `info`; 100 KB files at a
//             constant rate without header, behind a Xing header, and varying without header; with
//             JOBS_BASE_CLI (a brindlex-cli built before the length was read) also info --json by
//             it beside this build's
//   removal   removing a 5 MB tag from a 101 MB file beside copying its audio to a new file +
//             fdatasync + rename over the original + fsync of the folder
// JOBS_ROUNDS (default 5) sets the rounds; JOBS_DIR the folder the files are made in (default
// the system's temporary folder; it should be on the disk the files of interest live on).
#include "core/batch/file_details.h"
#include "core/batch/folder_scan.h"
#include "core/id3v2/id3v2.h"
#include "core/mpeg/mpeg_info_line.h"
#include "core/platform/byte_source.h"
#include "core/tags/id3v1.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#if BRINDLEX_HAVE_IO_URING
#include <liburing.h>
#endif
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace brindlex;

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kFrameHeader = 0xFFFB9064;  // MPEG-1 Layer III, 128 kbps, 44100 Hz
constexpr size_t kFrameLength = 417;

void Die(const char* what) {
    std::perror(what);
    std::exit(1);
}

void PutFile(const std::string& path, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Die(path.c_str());
    ::close(fd);
}

void PutSynchsafe(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (21 - 7 * i) & 0x7F);
}

void AppendTextFrame(Bytes& b, const char* id, const std::string& text) {
    const uint32_t size = static_cast<uint32_t>(text.size() + 1);
    const uint8_t header[] = {uint8_t(id[0]), uint8_t(id[1]), uint8_t(id[2]), uint8_t(id[3]), uint8_t(size >> 24),
                              uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), 0, 0, 0};
    b.insert(b.end(), header, header + sizeof header);
    b.insert(b.end(), text.begin(), text.end());
}

// A file of `size` bytes as taggers leave them: an ID3v2.3 tag with three texts and padding when
// `id3v2`, MPEG frames, and an ID3v1 trailer.
Bytes TrackFile(int i, size_t size, bool id3v2) {
    Bytes b;
    if (id3v2) {
        b = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
        AppendTextFrame(b, "TIT2", "title number " + std::to_string(i));
        AppendTextFrame(b, "TPE1", "THE ARTIST feat. someone");
        AppendTextFrame(b, "TALB", "an album");
        b.resize(1024, 0);
        PutSynchsafe(b.data() + 6, static_cast<uint32_t>(b.size() - 10));
    }
    while (b.size() + kFrameLength + 128 <= size) {
        const size_t at = b.size();
        b.resize(at + kFrameLength, 0);
        for (int k = 0; k < 4; ++k) b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(kFrameHeader >> (24 - 8 * k));
    }
    b.resize(size - 128, 0);
    uint8_t t[128] = {'T', 'A', 'G'};
    std::snprintf(reinterpret_cast<char*>(t) + 3, 30, "title number %d", i);
    std::snprintf(reinterpret_cast<char*>(t) + 33, 30, "THE ARTIST feat. someone");
    std::snprintf(reinterpret_cast<char*>(t) + 63, 30, "an album");
    t[126] = static_cast<uint8_t>(i);
    b.insert(b.end(), t, t + 128);
    return b;
}

// The streams of the length job, each in a file of about `size` bytes with an ID3v2 tag of 1 KiB
// in front and an ID3v1 trailer behind.
enum class Stream { Constant, Xing, Varying };

Bytes StreamFile(int i, size_t size, Stream stream) {
    Bytes b = TrackFile(i, 1024 + 128, true);  // the tag and the trailer
    const Bytes trailer(b.end() - 128, b.end());
    b.resize(1024);
    const size_t first = b.size();  // the Xing header's frame
    const struct {
        uint32_t header;
        double length;  // the mean: frames are padded by a byte as the fraction adds up, as encoders do
    } rates[] = {{kFrameHeader, 417.959}, {0xFFFBA064, 522.449}, {0xFFFB5064, 208.980}};  // 128, 160, 64 kbit/s
    size_t n = 0;
    double owed = 0;
    for (; b.size() + 1044 + 128 <= size; ++n) {
        const auto& f = rates[stream == Stream::Constant ? 0 : n % 3];
        owed += f.length - static_cast<size_t>(f.length);
        const bool padded = owed >= 1;
        owed -= padded ? 1 : 0;
        const uint32_t header = f.header | (padded ? 0x200 : 0);
        const size_t at = b.size();
        b.resize(at + static_cast<size_t>(f.length) + (padded ? 1 : 0), 0);
        for (int k = 0; k < 4; ++k) b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(header >> (24 - 8 * k));
    }
    if (stream == Stream::Xing) {
        // As LAME writes it: "Xing", flags, the frame count (the header's own frame left out), the
        // stream's bytes.
        const size_t bytes = b.size() - first;
        const uint8_t header[16] = {'X', 'i', 'n', 'g', 0, 0, 0, 3, uint8_t((n - 1) >> 24), uint8_t((n - 1) >> 16),
                                    uint8_t((n - 1) >> 8), uint8_t(n - 1), uint8_t(bytes >> 24), uint8_t(bytes >> 16),
                                    uint8_t(bytes >> 8), uint8_t(bytes)};
        std::memcpy(b.data() + first + 36, header, sizeof header);
    }
    b.insert(b.end(), trailer.begin(), trailer.end());  // right behind the last frame, as encoders leave it
    return b;
}

struct Folder {
    std::string path;
    std::vector<std::string> names;  // in the order they were made
    Folder(const std::string& base, int files, size_t size, bool id3v2)
        : Folder(base, files, [&](int i) { return TrackFile(i, size, id3v2); }) {}
    Folder(const std::string& base, int files, const std::function<Bytes(int)>& make) {
        std::string templ = base + "/brindlex-jobs-XXXXXX";
        if (!::mkdtemp(templ.data())) Die("mkdtemp");
        path = templ;
        for (int i = 0; i < files; ++i) {
            char name[80];
            std::snprintf(name, sizeof name, "The Artist %06d - Track Title.mp3", (i * 7919) % files);
            PutFile(path + "/" + name, make(i));
            names.push_back(name);
        }
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int Rounds() {
    const char* r = std::getenv("JOBS_ROUNDS");
    return r && std::atoi(r) > 0 ? std::atoi(r) : 5;
}

// Runs floor and job alternately (after one warm-up run of each) and prints both medians and the
// ratio. `setup`, when given, runs untimed before each run.
void Compare(const char* job, const char* floorName, const std::function<void()>& floor,
             const std::function<void()>& ours, const char* goal, const std::function<void()>& setup = {}) {
    std::vector<double> floorMs, oursMs;
    for (int round = -1; round < Rounds(); ++round) {
        for (int which = 0; which < 2; ++which) {
            if (setup) setup();
            const auto start = Clock::now();
            (which == 0 ? floor : ours)();
            const double ms = Ms(Clock::now() - start);
            if (round >= 0) (which == 0 ? floorMs : oursMs).push_back(ms);
        }
    }
    const double f = Median(floorMs), o = Median(oursMs);
    std::printf("%-44s %9.1f ms   floor %9.1f ms (%s)   ratio %.2f   goal %s\n", job, o, f, floorName, o / f, goal);
    std::fflush(stdout);
}

// ---- the floors ----

// ReadFileDetails without the stream's length: the same open, head read, trailer, tag, scan and line.
void DetailsWithoutLength(const std::string& path) {
    constexpr size_t kHeadBytes = 32 * 1024;  // as ReadFileDetails reads
    FileHandle file;
    struct stat st {};
    if (OpenRegularFileForReading(file, path, st) != 0) Die(path.c_str());
    const HeadCachedSource source(file, st.st_size, kHeadBytes);
    const Id3v1Tag v1 = ReadId3v1Tag(source, st.st_size);
    Tid3v2tag tag;
    const uint16_t loaded = tag.LoadFromFile(source, st.st_size, path, 0);
    MpegFileInfo info;
    const int32_t rc = ScanMpegFile(source, st, path, info, loaded == loRead ? tag.TagSize : 0);
    if (MpegInfoLine(rc, info).empty() || !v1.IsTagged()) Die("details");
}

// readdir, then open + fstat + pread of the last 128 bytes + close for every *.mp3, serial.
size_t TrailerFloor(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) Die("opendir");
    size_t tagged = 0;
    while (const dirent* e = ::readdir(dir)) {
        const size_t len = std::strlen(e->d_name);
        if (len < 4 || strcasecmp(e->d_name + len - 4, ".mp3") != 0) continue;
        const int fd = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_CLOEXEC);
        struct stat st {};
        char buf[128];
        if (fd >= 0 && ::fstat(fd, &st) == 0 && ::pread(fd, buf, 128, st.st_size - 128) == 128 && buf[0] == 'T')
            ++tagged;
        ::close(fd);
    }
    ::closedir(dir);
    return tagged;
}

// open + pread of the ID3v2 header, its body and the first frame header behind it + close.
size_t DetailsFloor(const std::string& folder, const std::vector<std::string>& names) {
    size_t found = 0;
    std::vector<uint8_t> body;
    for (const std::string& name : names) {
        const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        uint8_t h[10], frame[4];
        if (fd >= 0 && ::pread(fd, h, 10, 0) == 10) {
            const uint32_t size = uint32_t(h[6]) << 21 | uint32_t(h[7]) << 14 | uint32_t(h[8]) << 7 | h[9];
            body.resize(size);
            if (::pread(fd, body.data(), size, 10) == static_cast<ssize_t>(size) &&
                ::pread(fd, frame, 4, 10 + size) == 4 && frame[0] == 0xFF)
                ++found;
        }
        ::close(fd);
    }
    return found;
}

// open + fstat + pread of the ID3v2 header, its body and the 128-byte trailer + close per file,
// serial: what reading a file's details takes at least.
size_t DetailsReadFloor(const std::string& folder, const std::vector<std::string>& names) {
    size_t found = 0;
    std::vector<uint8_t> body;
    for (const std::string& name : names) {
        const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        uint8_t h[10], trailer[128];
        if (fd >= 0 && ::fstat(fd, &st) == 0 && ::pread(fd, h, 10, 0) == 10) {
            const uint32_t size = uint32_t(h[6]) << 21 | uint32_t(h[7]) << 14 | uint32_t(h[8]) << 7 | h[9];
            body.resize(size);
            if (::pread(fd, body.data(), size, 10) == static_cast<ssize_t>(size) &&
                ::pread(fd, trailer, 128, st.st_size - 128) == 128 && trailer[0] == 'T')
                ++found;
        }
        ::close(fd);
    }
    return found;
}

// Writes the page cache out and drops it; false when the kernel refuses (not root, or a
// container's read-only /proc/sys).
bool DropCaches() {
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool done = ::write(fd, "3", 1) == 1;
    ::close(fd);
    return done;
}

#if BRINDLEX_HAVE_IO_URING
// ---- the trailer reads through io_uring ----

// Reads every listed file's trailer in rounds of up to `depth` files: openat + statx, then read,
// then close, each round submitted at once.
size_t IoUringTrailers(const std::string& folder, const std::vector<std::string>& names, unsigned depth) {
    io_uring ring;
    if (io_uring_queue_init(depth * 2, &ring, 0) != 0) Die("io_uring_queue_init");
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<int> fds(depth);
    std::vector<struct statx> stx(depth);
    std::vector<std::array<char, 128>> bufs(depth);
    size_t tagged = 0;
    const auto reap = [&](unsigned n, const std::function<void(unsigned, int)>& each) {
        io_uring_submit_and_wait(&ring, n);
        for (unsigned done = 0; done < n; ++done) {
            io_uring_cqe* cqe;
            if (io_uring_wait_cqe(&ring, &cqe) != 0) Die("io_uring_wait_cqe");
            if (each) each(static_cast<unsigned>(io_uring_cqe_get_data64(cqe)), cqe->res);
            io_uring_cqe_seen(&ring, cqe);
        }
    };
    for (size_t first = 0; first < names.size(); first += depth) {
        const unsigned n = static_cast<unsigned>(std::min<size_t>(depth, names.size() - first));
        for (unsigned i = 0; i < n; ++i) {
            io_uring_sqe* open = io_uring_get_sqe(&ring);
            io_uring_prep_openat(open, dirFd, names[first + i].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
            io_uring_sqe_set_data64(open, i);
            io_uring_sqe* st = io_uring_get_sqe(&ring);
            io_uring_prep_statx(st, dirFd, names[first + i].c_str(), 0, STATX_SIZE | STATX_TYPE, &stx[i]);
            io_uring_sqe_set_data64(st, depth + i);
        }
        reap(2 * n, [&](unsigned id, int res) {
            if (id < depth) fds[id] = res;
        });
        unsigned reads = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (fds[i] < 0 || !S_ISREG(stx[i].stx_mode)) continue;
            io_uring_sqe* read = io_uring_get_sqe(&ring);
            const uint64_t size = stx[i].stx_size;
            io_uring_prep_read(read, fds[i], bufs[i].data(), 128, size < 128 ? 0 : size - 128);
            io_uring_sqe_set_data64(read, i);
            ++reads;
        }
        reap(reads, [&](unsigned id, int res) { tagged += res == 128 && bufs[id][0] == 'T'; });
        unsigned closes = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (fds[i] < 0) continue;
            io_uring_prep_close(io_uring_get_sqe(&ring), fds[i]);
            ++closes;
        }
        reap(closes, {});
    }
    ::close(dirFd);
    io_uring_queue_exit(&ring);
    return tagged;
}

// The same reads (openat + fstat + pread + close) on a thread per core, each taking runs of 32
// files from a shared counter, as the scan does.
size_t ThreadTrailers(const std::string& folder, const std::vector<std::string>& names) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::atomic<size_t> next{0}, tagged{0};
    const auto work = [&] {
        for (size_t first; (first = next.fetch_add(32)) < names.size();) {
            for (size_t i = first; i < std::min(first + 32, names.size()); ++i) {
                const int fd = ::openat(dirFd, names[i].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                struct stat st {};
                char buf[128];
                if (fd >= 0 && ::fstat(fd, &st) == 0 && ::pread(fd, buf, 128, st.st_size - 128) == 128 && buf[0] == 'T')
                    ++tagged;
                ::close(fd);
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < std::thread::hardware_concurrency(); ++i) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    ::close(dirFd);
    return tagged;
}
#endif

// ---- the jobs ----

// The scan as brindlex-cli names runs it: the reading threads build the proposed names too.
size_t ScanAndName(const std::string& folder, ScanOptions options = {}, NameSource source = NameSource::Id3v1First) {
    NameRules rules;
    rules.Source = source;
    options.Rules = &rules;
    const std::atomic<bool> cancel{false};
    size_t total = 0;
    ScanFolder(folder, "mp3", 512,
               [&](std::vector<ScannedFile>&& batch) {
                   for (const ScannedFile& f : batch) total += f.Proposed.size();
               },
               cancel, options);
    return total;
}

// Runs brindlex-cli (or another build of it) with the arguments, its output to /dev/null; returns
// its peak resident memory in KiB.
long RunCli(const std::vector<std::string>& args, const char* program = BRINDLEX_CLI_PATH) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) Die("posix_spawn");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) Die("wait4");
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "brindlex-cli %s failed\n", args[0].c_str());
        std::exit(1);
    }
    return usage.ru_maxrss;
}

// Copies [from, end) of `in` to `out` with read and write through a 1 MiB buffer.
void CopyTail(int in, int out, off_t from) {
    static std::vector<char> buf(size_t{1} << 20);
    if (::lseek(in, from, SEEK_SET) != from) Die("lseek");
    ssize_t n;
    while ((n = ::read(in, buf.data(), buf.size())) > 0)
        if (::write(out, buf.data(), static_cast<size_t>(n)) != n) Die("write");
}

// The least a crash-safe replacement does: the audio into a new file, flushed, renamed over the
// original, and the folder flushed so that the rename lasts.
// With `kernelCopy` the audio goes by copy_file_range instead of read and write.
void RemovalFloor(const std::string& folder, const std::string& path, off_t audioStart, bool kernelCopy = false) {
    const std::string temp = folder + "/.floor.tmp";
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) Die("open");
    if (kernelCopy) {
        loff_t from = audioStart;
        while (::copy_file_range(in, &from, out, nullptr, size_t{1} << 30, 0) > 0) {
        }
    } else {
        CopyTail(in, out, audioStart);
    }
    if (::fdatasync(out) != 0) Die("fdatasync");
    ::close(out);
    ::close(in);
    if (::rename(temp.c_str(), path.c_str()) != 0) Die("rename");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

std::string BaseFolder() {
    const char* d = std::getenv("JOBS_DIR");
    if (d && *d) return d;
    return std::filesystem::temp_directory_path().string();
}

} // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    const auto wanted = [&](const char* job) { return only.empty() || only == job; };
    std::printf("%d rounds each, medians; %u cores, load average now: ", Rounds(), std::thread::hardware_concurrency());
    double load[3];
    if (::getloadavg(load, 3) == 3) std::printf("%.2f %.2f %.2f\n", load[0], load[1], load[2]);
    const std::string base = BaseFolder();

    if (wanted("names") || wanted("io_uring") || wanted("info") || wanted("names-v2") || wanted("names-cold")) {
        const Folder small(base, 10000, 17 * 1024, true);
        const std::string& dir = small.path;
        if (wanted("names")) {
            Compare("names, 10,000 files, in process", "serial", [&] { TrailerFloor(dir); }, [&] { ScanAndName(dir); },
                    "<= 0.7 with the reads on all cores");
            long rss = 0;
            Compare("brindlex-cli names, 10,000 files", "serial", [&] { TrailerFloor(dir); },
                    [&] { rss = RunCli({"names", dir}); }, "<= 0.7");
            std::printf("%-44s peak RSS %ld KiB\n", "", rss);
        }
        if (wanted("names-v2")) {
            Compare("names from ID3v2, 10,000 files, in process", "details",
                    [&] { DetailsReadFloor(dir, small.names); },
                    [&] { ScanAndName(dir, {}, NameSource::Id3v2First); }, "<= 0.8");
            long rss = 0;
            Compare("brindlex-cli names --prefer v2, 10,000 files", "details",
                    [&] { DetailsReadFloor(dir, small.names); },
                    [&] { rss = RunCli({"names", "--prefer", "v2", dir}); }, "<= 0.8");
            std::printf("%-44s peak RSS %ld KiB\n", "", rss);
        }
        if (wanted("names-cold")) {
            if (!DropCaches()) {
                std::printf("%-44s skipped: the kernel refused drop_caches (%s)\n", "names, cold cache",
                            std::strerror(errno));
            } else {
                const auto cold = [] { DropCaches(); };
                Compare("brindlex-cli names, cold cache (ID3v1 only)", "details",
                        [&] { DetailsReadFloor(dir, small.names); }, [&] { RunCli({"names", "--prefer", "v1", dir}); }, "<= 0.35",
                        cold);
                Compare("brindlex-cli names --prefer v2, cold cache", "details",
                        [&] { DetailsReadFloor(dir, small.names); },
                        [&] { RunCli({"names", "--prefer", "v2", dir}); }, "<= 0.35", cold);
            }
        }
#if BRINDLEX_HAVE_IO_URING
        if (wanted("io_uring")) {
            const std::vector<std::string> names = [&] {
                std::vector<std::string> n;
                ScanFolder(dir, "mp3", 100000, [&](std::vector<ScannedFile>&& b) { for (auto& f : b) n.push_back(f.Name); },
                           std::atomic<bool>{false});
                return n;
            }();
            for (unsigned depth : {32u, 256u})
                Compare(("trailers via io_uring, depth " + std::to_string(depth)).c_str(), "serial",
                        [&] { TrailerFloor(dir); }, [&] { IoUringTrailers(dir, names, depth); },
                        "compare with the scan");
            Compare("trailers via a thread per core", "serial", [&] { TrailerFloor(dir); },
                    [&] { ThreadTrailers(dir, names); }, "compare with io_uring");
            // The whole scan with names (listing, sorting, decoding) each way it can read.
            const struct {
                const char* job;
                unsigned threads;
                bool ring;
            } ways[] = {{"names: threads per core, io_uring each", 0, true},
                        {"names: threads per core, one file at a time", 0, false},
                        {"names: one thread, io_uring", 1, true}};
            for (const auto& way : ways) {
                ScanOptions options;
                options.Threads = way.threads;
                options.Ring = way.ring;
                Compare(way.job, "serial", [&] { TrailerFloor(dir); }, [&] { ScanAndName(dir, options); },
                        "the default is the fastest");
            }
        }
#endif
        if (wanted("info")) {
            Compare("ReadFileDetails, 10,000 files", "details", [&] { DetailsFloor(dir, small.names); },
                    [&] {
                        for (const std::string& name : small.names) ReadFileDetails(dir + "/" + name);
                    },
                    "<= 1.3");
            const std::string list = dir + ".list";
            {
                FILE* f = std::fopen(list.c_str(), "w");
                for (const std::string& name : small.names) std::fprintf(f, "%s/%s\n", dir.c_str(), name.c_str());
                std::fclose(f);
            }
            Compare("brindlex-cli info --json, 10,000 files", "details", [&] { DetailsFloor(dir, small.names); },
                    [&] { RunCli({"info", "--json", "--files-from", list}); }, "<= 1.3");
            std::filesystem::remove(list);
        }
    }

    if (wanted("length")) {
        // An earlier build of brindlex-cli, which reads no length: info --json by it and by this one.
        const char* baseCli = std::getenv("JOBS_BASE_CLI");
        const auto compare = [&](const char* files, const Folder& folder) {
            Compare((std::string("details with length, ") + files).c_str(), "no length",
                    [&] {
                        for (const std::string& name : folder.names) DetailsWithoutLength(folder.path + "/" + name);
                    },
                    [&] {
                        for (const std::string& name : folder.names) ReadFileDetails(folder.path + "/" + name);
                    },
                    "<= 1.05");
            if (!baseCli || !*baseCli) return;
            const std::string list = folder.path + ".list";
            FILE* f = std::fopen(list.c_str(), "w");
            for (const std::string& name : folder.names) std::fprintf(f, "%s/%s\n", folder.path.c_str(), name.c_str());
            std::fclose(f);
            Compare((std::string("brindlex-cli info --json, ") + files).c_str(), "JOBS_BASE_CLI",
                    [&] { RunCli({"info", "--json", "--files-from", list}, baseCli); },
                    [&] { RunCli({"info", "--json", "--files-from", list}); }, "<= 1.05");
            std::filesystem::remove(list);
        };
        compare("the files of info", Folder(base, 10000, 17 * 1024, true));
        const size_t size = 100 * 1024;
        compare("100 KB Xing VBR", Folder(base, 10000, [&](int i) { return StreamFile(i, size, Stream::Xing); }));
        compare("100 KB CBR, no header", Folder(base, 10000, [&](int i) { return StreamFile(i, size, Stream::Constant); }));
        compare("100 KB VBR, no header (counted)",
                Folder(base, 10000, [&](int i) { return StreamFile(i, size, Stream::Varying); }));
    }

    if (wanted("names100k")) {
        const Folder big(base, 100000, 2048, false);
        long rss = 0;
        Compare("brindlex-cli names, 100,000 files", "serial", [&] { TrailerFloor(big.path); },
                [&] { rss = RunCli({"names", big.path}); }, "< 1 s, < 200 MB");
        std::printf("%-44s peak RSS %ld KiB\n", "", rss);
        Compare("names, 100,000 files, in process", "serial", [&] { TrailerFloor(big.path); },
                [&] { ScanAndName(big.path); }, "<= 0.7");
    }

    if (wanted("removal")) {
        std::string templ = base + "/brindlex-jobs-XXXXXX";
        if (!::mkdtemp(templ.data())) Die("mkdtemp");
        const std::string folder = templ, path = folder + "/big.mp3", master = folder + "/.master";
        {
            // A 5 MB tag (one big private frame) in front of 96 MB of audio.
            Bytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 'P', 'R', 'I', 'V'};
            const uint32_t frame = 5'000'000;
            const uint8_t size[] = {uint8_t(frame >> 24), uint8_t(frame >> 16), uint8_t(frame >> 8), uint8_t(frame), 0, 0};
            tag.insert(tag.end(), size, size + sizeof size);
            tag.resize(tag.size() + frame, 0x11);
            tag.resize(tag.size() + 4096, 0);
            PutSynchsafe(tag.data() + 6, static_cast<uint32_t>(tag.size() - 10));
            const int fd = ::open(master.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, tag.data(), tag.size()) != static_cast<ssize_t>(tag.size())) Die("write");
            Bytes audio(size_t{1} << 20);
            for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<uint8_t>(i * 31 + 7);
            for (int mb = 0; mb < 96; ++mb)
                if (::write(fd, audio.data(), audio.size()) != static_cast<ssize_t>(audio.size())) Die("write");
            ::fsync(fd);
            ::close(fd);
        }
        off_t audioStart = 0;
        {
            Tid3v2tag t;
            if (t.LoadFromFile(master) != 0) Die("load");
            audioStart = static_cast<off_t>(t.TagSize) + 10;
        }
        // Each run starts from the same file, written and flushed before the clock starts.
        const auto fresh = [&] {
            const int in = ::open(master.c_str(), O_RDONLY | O_CLOEXEC);
            const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            CopyTail(in, out, 0);
            ::fsync(out);
            ::close(out);
            ::close(in);
        };
        Compare("removal of a 5 MB tag, 101 MB file", "replace", [&] { RemovalFloor(folder, path, audioStart); },
                [&] {
                    Tid3v2tag t;
                    if (t.LoadFromFile(path) != 0 || t.RemoveTag() != rrDone) Die("removal");
                },
                "<= 1.1", fresh);
        Compare("the floor by copy_file_range", "replace", [&] { RemovalFloor(folder, path, audioStart); },
                [&] { RemovalFloor(folder, path, audioStart, true); }, "read/write or copy_file_range", fresh);
        std::filesystem::remove_all(folder);
    }
    return 0;
}
