#include "core/batch/folder_scan.h"

#include "core/batch/file_list.h"
#include "core/id3v2/name_frames.h"
#include "core/platform/byte_source.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <dirent.h>
#include <fcntl.h>
#if BRINDLEX_HAVE_IO_URING
#include <liburing.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

namespace brindlex {

namespace {

// The first bytes of a file read for its ID3v2 name texts: the tag's header and, as taggers
// write them, its text frames (a tag's pictures and padding come behind them).
constexpr size_t kNameHeadBytes = 4096;

// The files a thread takes at a time, and whose reads go to the kernel together through a ring:
// one system call a step for this many files.
constexpr unsigned kRunFiles = 64;

// Whether a file of `size` bytes whose trailer says `tagged` is read for its ID3v2 names.
bool WantsId3v2(bool allId3v2, bool tagged, int64_t size) {
    return (allId3v2 || !tagged) && size >= 10;
}

// The ID3v2 name texts of a row from its file's source.
void ReadId3v2Names(const ByteSource& source, int64_t size, ScannedFile& row) {
    Id3v2NameTexts texts;
    if (ReadId3v2NameTexts(source, size, texts)) row.Id3v2 = std::make_shared<const Id3v2NameTexts>(std::move(texts));
}

// The tags of one entry, as ReadFileTags(folder, name) gives them, one file at a time: the way
// for what the ring does not take, and for all when there is no ring. An entry the folder
// calls a regular file is opened by name inside the open folder, non-blocking: should it have
// become a FIFO or device since, the open cannot block and the fstat refuses it. Links and
// entries of unknown kind take the careful path that opens nothing but regular files; what the
// folder calls anything else (folder, FIFO, socket, device) is not opened at all.
void ReadEntryTags(int folderFd, const std::string& folder, const FolderEntry& entry, bool allId3v2, ScannedFile& row) {
    row.Id3v2.reset();
    if (entry.Type == DT_REG && folderFd >= 0) {
        FileHandle file(::openat(folderFd, entry.Name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (file.IsOpen() && ::fstat(file.Fd(), &st) == 0 && S_ISREG(st.st_mode))
            return ReadFileTags(file, st.st_size, allId3v2, row);
    } else if (entry.Type == DT_LNK || entry.Type == DT_UNKNOWN || folderFd < 0) {
        ScannedFile read = ReadFileTags(folder, entry.Name, allId3v2);
        row.Tag = std::move(read.Tag);
        row.Id3v2 = std::move(read.Id3v2);
        return;
    }
    row.Tag = DecodeId3v1Block(Id3v1Block{});
}

#if BRINDLEX_HAVE_IO_URING
// The tag reads of the regular files of a run, through io_uring: the opens of the whole run go
// to the kernel in one call, then their status, their reads and their closes, so a run costs a
// few system calls instead of four a file. A file read for its ID3v2 names also has its first
// kNameHeadBytes read: with the trailer when every file's are wanted, else in a step of its own
// for the files without a trailer. The results are ReadEntryTags'.
class TagRing {
public:
    // Without `wanted` no ring is set up and Usable() is false.
    explicit TagRing(bool wanted) { ok_ = wanted && io_uring_queue_init(2 * kRunFiles, &ring_, 0) == 0; }
    ~TagRing() {
        if (ok_) io_uring_queue_exit(&ring_);
    }
    TagRing(const TagRing&) = delete;
    TagRing& operator=(const TagRing&) = delete;

    // False when the system offers no io_uring (an old kernel, or one that forbids it).
    bool Usable() const { return ok_; }

    // Reads the tags of those of the n entries that the folder calls regular files into their
    // rows. False when the ring failed: nothing is left open, the ring is not used again, and the
    // caller reads these files another way.
    bool Read(int folderFd, const FolderEntry* entries, ScannedFile* rows, unsigned n, bool allId3v2) {
        count_ = 0;
        for (unsigned i = 0; i < n; ++i)
            if (entries[i].Type == DT_REG) slots_[count_++] = Slot{.Row = i};
        const auto readHead = [&](Slot& s, unsigned k) {
            s.HeadRead = true;
            io_uring_prep_read(Queue(k, 1), s.Fd, Head(k), kNameHeadBytes, 0);
        };
        const bool read =
            Step([&](Slot&, unsigned k) {
                     io_uring_prep_openat(Queue(k, 0), folderFd, entries[slots_[k].Row].Name.c_str(),
                                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
                     return 1u;
                 },
                 [](Slot& s, unsigned, int res) { s.Fd = res; }) &&
            Step([&](Slot& s, unsigned k) {
                     if (s.Fd < 0) return 0u;
                     io_uring_prep_statx(Queue(k, 0), s.Fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE, &s.Status);
                     return 1u;
                 },
                 [](Slot& s, unsigned, int res) { s.Regular = res == 0 && S_ISREG(s.Status.stx_mode); }) &&
            Step([&](Slot& s, unsigned k) {
                     if (!s.Regular) return 0u;
                     io_uring_prep_read(Queue(k, 0), s.Fd, s.Block.data(), id3v1::kSize, static_cast<uint64_t>(s.TrailerAt()));
                     // The trailer is not read yet: the first bytes come along where every file's are wanted.
                     if (!WantsId3v2(allId3v2, true, s.Size())) return 1u;
                     readHead(s, k);
                     return 2u;
                 },
                 [](Slot& s, unsigned op, int res) { (op == 0 ? s.Got : s.GotHead) = res; });
        if (!read) {
            Abandon();
            return false;
        }
        for (unsigned k = 0; k < count_; ++k) {
            Slot& s = slots_[k];
            if (s.Regular && s.Got > 0 && s.Got < id3v1::kSize) {
                // A short read goes on as ReadId3v1Tag's does, up to the trailer's end or the file's.
                FileHandle file(s.Fd);
                size_t more = 0;  // a failed read leaves the trailer as far as it came
                (void)file.ReadAt(s.Block.data() + s.Got, id3v1::kSize - static_cast<size_t>(s.Got), s.TrailerAt() + s.Got, more);
                s.Fd = file.Release();
            }
            rows[s.Row].Tag = DecodeId3v1Block(s.Block);
            rows[s.Row].Id3v2.reset();
        }
        if (!allId3v2 && !Step(
                             [&](Slot& s, unsigned k) {
                                 if (!s.Regular || !WantsId3v2(false, rows[s.Row].Tag.IsTagged(), s.Size())) return 0u;
                                 readHead(s, k);
                                 return 1u;
                             },
                             [](Slot& s, unsigned, int res) { s.GotHead = res; })) {
            Abandon();
            return false;
        }
        for (unsigned k = 0; k < count_; ++k) {
            Slot& s = slots_[k];
            if (!s.HeadRead || s.GotHead < 0) continue;
            // What the tag holds past the bytes read comes from the file.
            FileHandle file(s.Fd);
            ReadId3v2Names(PrefetchedSource(file, s.Size(), Head(k), static_cast<size_t>(s.GotHead)), s.Size(),
                           rows[s.Row]);
            s.Fd = file.Release();
        }
        // Closing cannot lose anything of a file only read; a ring that fails here still closes.
        if (!Step(
                [&](Slot& s, unsigned k) {
                    if (s.Fd < 0) return 0u;
                    io_uring_prep_close(Queue(k, 0), s.Fd);
                    return 1u;
                },
                [](Slot& s, unsigned, int) { s.Fd = -1; }))
            Abandon();
        return true;
    }

private:
    // Closes what the run still holds open and gives the ring up.
    void Abandon() {
        for (unsigned k = 0; k < count_; ++k)
            if (slots_[k].Fd >= 0) ::close(slots_[k].Fd);
        io_uring_queue_exit(&ring_);
        ok_ = false;
    }

    struct Slot {
        unsigned Row = 0;
        int Fd = -1;
        bool Regular = false;
        int Got = 0;
        bool HeadRead = false;  // the file's first bytes were asked for
        int GotHead = -1;
        struct statx Status {};
        Id3v1Block Block{};
        int64_t Size() const { return static_cast<int64_t>(Status.stx_size); }
        // A file shorter than the trailer is read from its first byte.
        int64_t TrailerAt() const { return Size() < id3v1::kSize ? 0 : Size() - id3v1::kSize; }
    };

    // Where slot k's first bytes go; the room for them is made when first wanted.
    uint8_t* Head(unsigned k) {
        if (!heads_) heads_ = std::make_unique_for_overwrite<uint8_t[]>(kRunFiles * kNameHeadBytes);
        return heads_.get() + size_t{k} * kNameHeadBytes;
    }

    // An entry of the ring for operation `op` (0 or 1) of slot k.
    io_uring_sqe* Queue(unsigned k, unsigned op) {
        io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
        io_uring_sqe_set_data64(sqe, 2 * k + op);
        return sqe;
    }

    // Queues the operations of every slot (`prepare` queues them through Queue and says how
    // many), submits them in one call and hands each result to `done` with its slot and
    // operation. False when the ring failed (what it had taken is completed first).
    template <class Prepare, class Done>
    bool Step(Prepare&& prepare, Done&& done) {
        unsigned queued = 0;
        for (unsigned k = 0; k < count_; ++k) queued += prepare(slots_[k], k);
        int submitted;
        while ((submitted = io_uring_submit(&ring_)) == -EINTR) {
        }
        for (int n = 0; n < submitted; ++n) {
            io_uring_cqe* cqe = nullptr;
            int rc;
            while ((rc = io_uring_wait_cqe(&ring_, &cqe)) == -EINTR) {
            }
            if (rc != 0) return false;
            const uint64_t data = io_uring_cqe_get_data64(cqe);
            done(slots_[data / 2], static_cast<unsigned>(data % 2), cqe->res);
            io_uring_cqe_seen(&ring_, cqe);
        }
        return submitted == static_cast<int>(queued);
    }

    io_uring ring_{};
    bool ok_ = false;
    Slot slots_[kRunFiles];
    unsigned count_ = 0;
    std::unique_ptr<uint8_t[]> heads_;
};
#else
// Built without liburing: every file is read on its own.
class TagRing {
public:
    explicit TagRing(bool) {}
    bool Usable() const { return false; }
    bool Read(int, const FolderEntry*, ScannedFile*, unsigned, bool) { return false; }
};
#endif

// One reading thread's way to the tags of a run of entries: through its own ring, or one file at
// a time.
class RunReader {
public:
    RunReader(bool ring, bool allId3v2) : ring_(ring), allId3v2_(allId3v2) {}

    void Read(int folderFd, const std::string& folder, const FolderEntry* entries, ScannedFile* rows, unsigned n) {
        const bool ringRead = ring_.Usable() && folderFd >= 0 && ring_.Read(folderFd, entries, rows, n, allId3v2_);
        for (unsigned i = 0; i < n; ++i)
            if (!ringRead || entries[i].Type != DT_REG) ReadEntryTags(folderFd, folder, entries[i], allId3v2_, rows[i]);
    }

private:
    TagRing ring_;
    const bool allId3v2_;
};

// The rows of a scan in runs of kRunFiles entries, read while the listing goes on: the calling
// thread lists the folder into runs and publishes each run once it is full; reading threads,
// started as there are runs for them, take the next published run, read and decode its files into
// its rows and mark it done. The calling thread then sorts the listing (the threads still
// reading), reads runs itself and hands the finished rows over in the listing's order. Every
// thread started is joined when the scan ends, however it ends.
class ScanRuns {
public:
    ScanRuns(const std::string& folder, int folderFd, const ScanOptions& options, const std::atomic<bool>& cancel)
        : folder_(folder), folderFd_(folderFd), options_(options), cancel_(cancel),
          threads_(options.Threads ? options.Threads : std::max(1u, std::thread::hardware_concurrency())),
          allId3v2_(options.AllId3v2Texts || (options.Rules && options.Rules->Source == NameSource::Id3v2First)) {
        if (options.Rules) proposer_.emplace(*options.Rules);
    }
    ~ScanRuns() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : helpers_) t.join();
    }
    ScanRuns(const ScanRuns&) = delete;
    ScanRuns& operator=(const ScanRuns&) = delete;

    // A reader as this scan's threads read.
    RunReader Reader() const { return RunReader(options_.Ring, allId3v2_); }

    // The calling thread's listing: the next entry, and the end of the list.
    void Add(FolderEntry&& entry) {
        if (runs_.empty() || open_->Count == kRunFiles) {
            if (!runs_.empty()) Publish();
            const std::lock_guard<std::mutex> lock(mutex_);  // readers look runs up meanwhile
            open_ = &runs_.emplace_back();
        }
        open_->Entries[open_->Count++] = std::move(entry);
    }
    void EndListing() {
        if (!runs_.empty()) Publish();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            listed_ = true;
        }
        changed_.notify_all();
    }

    // Reads the next published run nobody has taken; false when none is (after EndListing: none
    // is left) or the scan is to stop.
    bool ReadNextRun(RunReader& reader) {
        Run* run = nullptr;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!Takeable()) return false;
            run = &runs_[next_++];
        }
        Read(*run, reader);
        return true;
    }

    // After EndListing: the entries and rows, by their index in the folder's order.
    std::size_t Count() const { return runs_.empty() ? 0 : (runs_.size() - 1) * kRunFiles + runs_.back().Count; }
    FolderEntry& Entry(std::size_t index) { return runs_[index / kRunFiles].Entries[index % kRunFiles]; }
    ScannedFile& Row(std::size_t index) { return runs_[index / kRunFiles].Rows[index % kRunFiles]; }

    // How many rows of the listing's order, from the first on, are read.
    std::size_t ReadyRows(const std::vector<uint32_t>& order) {
        while (ready_ < order.size() && runs_[order[ready_] / kRunFiles].Done.load(std::memory_order_acquire)) ++ready_;
        return ready_;
    }

    // Waits until the run of the first row not yet ready is done; only when every run has been
    // taken, so the thread that took it finishes it.
    void WaitForNextRow(const std::vector<uint32_t>& order) {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::atomic<bool>& done = runs_[order[ready_] / kRunFiles].Done;
        changed_.wait(lock, [&] { return done.load(std::memory_order_acquire); });
    }

private:
    struct Run {
        unsigned Count = 0;
        FolderEntry Entries[kRunFiles];
        ScannedFile Rows[kRunFiles];
        std::atomic<bool> Done{false};
    };

    bool Takeable() const { return !stop_ && !cancel_.load(std::memory_order_relaxed) && next_ < published_; }

    // Hands the open run to the readers, and starts one more reading thread while there are more
    // runs than threads, up to the thread count.
    void Publish() {
        bool another = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++published_;
            another = !helpersFailed_ && helpers_.size() + 1 < std::min<std::size_t>(threads_, published_);
        }
        changed_.notify_one();
        if (!another) return;
        try {
            helpers_.emplace_back([this] {
                RunReader reader = Reader();
                while (WaitForRun()) ReadNextRun(reader);  // another thread may take it first
            });
        } catch (const std::system_error&) {
            helpersFailed_ = true;  // no more threads to be had: those there read the rest
        }
    }

    // Waits until a published run can be taken; false when none will come any more or the scan
    // is to stop.
    bool WaitForRun() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || listed_ || Takeable(); });
        return Takeable();
    }

    void Read(Run& run, RunReader& reader) {
        reader.Read(folderFd_, folder_, run.Entries, run.Rows, run.Count);
        for (unsigned i = 0; i < run.Count; ++i) {
            ScannedFile& row = run.Rows[i];
            row.HasTag = row.Tag.IsTagged();
            // The name itself is moved in when the row is handed over: the calling thread may be
            // sorting by the entries' names now.
            if (proposer_) {
                NameProposal p = proposer_->Propose(run.Entries[i].Name, row.Tag, row.Id3v2.get());
                row.Proposed = std::move(p.Name);
                row.ProposedFrom = p.From;
            }
        }
        {
            // Under the lock, so the calling thread cannot miss it between its look and its wait.
            const std::lock_guard<std::mutex> lock(mutex_);
            run.Done.store(true, std::memory_order_release);
        }
        changed_.notify_all();
    }

    const std::string& folder_;
    const int folderFd_;
    const ScanOptions& options_;
    const std::atomic<bool>& cancel_;
    const unsigned threads_;
    const bool allId3v2_;
    std::optional<NameProposer> proposer_;  // when the rows get their names here
    // Runs are only added (by the calling thread, under the lock), so a run's place never moves.
    std::deque<Run> runs_;
    Run* open_ = nullptr;         // the run the listing fills, not yet published
    std::size_t published_ = 0;   // runs handed to the readers
    std::size_t next_ = 0;        // the first published run nobody has taken
    bool listed_ = false;         // the listing is done: no run comes any more
    bool stop_ = false;
    bool helpersFailed_ = false;
    std::size_t ready_ = 0;       // rows of the listing's order, from the first on, read as last seen
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> helpers_;
};

} // namespace

bool ScanFolder(const std::string& folder, const std::string& extension, std::size_t batchSize,
                const std::function<void(std::vector<ScannedFile>&&)>& onBatch, const std::atomic<bool>& cancel,
                const ScanOptions& options) {
    batchSize = std::max<std::size_t>(batchSize, 1);
    const FileHandle folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ScanRuns runs(folder, folderFd.Fd(), options, cancel);
    std::vector<uint32_t> order;
    if (options.ReadInListingOrder) {
        // Sorted first, then read in that order.
        std::vector<FolderEntry> entries = ReadFolderEntries(folder, extension);
        for (const uint32_t i : ListingOrder(entries)) runs.Add(std::move(entries[i]));
        runs.EndListing();
        order.resize(runs.Count());
        std::iota(order.begin(), order.end(), 0u);
    } else {
        // Read while the listing goes on, and sorted while the reading goes on.
        ForEachFolderEntry(folder, extension, [&](FolderEntry&& e) { runs.Add(std::move(e)); });
        runs.EndListing();
        std::vector<std::string_view> names(runs.Count());
        for (std::size_t i = 0; i < names.size(); ++i) names[i] = runs.Entry(i).Name;
        order = ListingOrder(names);
    }
    RunReader reader = runs.Reader();
    for (std::size_t handed = 0; handed < order.size();) {
        if (cancel.load(std::memory_order_relaxed)) return false;
        const std::size_t ready = runs.ReadyRows(order);
        if (ready - handed >= batchSize || ready == order.size()) {
            std::vector<ScannedFile> batch;
            batch.reserve(std::min(batchSize, order.size() - handed));
            for (; batch.size() < batchSize && handed < order.size(); ++handed) {
                ScannedFile& row = runs.Row(order[handed]);
                row.Name = std::move(runs.Entry(order[handed]).Name);  // its thread is done with it
                batch.push_back(std::move(row));
            }
            onBatch(std::move(batch));
        } else if (!runs.ReadNextRun(reader)) {
            // Every run is taken (or the scan was cancelled): the rows come from the other threads.
            if (cancel.load(std::memory_order_relaxed)) return false;
            runs.WaitForNextRow(order);
        }
    }
    return !cancel.load();
}

std::string ProposedNameFromTag(const ScannedFile& file, const NameRules& rules) {
    return NameProposer(rules).Propose(file.Name, file.Tag, file.Id3v2.get()).Name;
}

void ReadFileTags(const FileHandle& file, int64_t size, bool allId3v2, ScannedFile& row) {
    row.Id3v2.reset();
    if (!allId3v2) {
        row.Tag = ReadId3v1Tag(FileSource(file), size);
        if (!WantsId3v2(false, row.Tag.IsTagged(), size)) return;
    }
    // The trailer of a small file comes from the same first bytes.
    const HeadCachedSource head(file, size, kNameHeadBytes);
    if (allId3v2) row.Tag = ReadId3v1Tag(head, size);
    if (WantsId3v2(allId3v2, row.Tag.IsTagged(), size)) ReadId3v2Names(head, size, row);
}

ScannedFile ReadFileTags(const std::string& folder, const std::string& name, bool allId3v2) {
    ScannedFile row;
    FileHandle file;
    int64_t size = 0;
    if (OpenRegularFile(file, JoinPath(folder, name), O_RDONLY) == 0 && file.Size(size) == 0) {
        ReadFileTags(file, size, allId3v2, row);
    } else {
        row.Tag = DecodeId3v1Block(Id3v1Block{});
    }
    row.HasTag = row.Tag.IsTagged();
    return row;
}

} // namespace brindlex
