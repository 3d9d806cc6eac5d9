#include "core/batch/folder_scan.h"

#include "core/batch/file_list.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"

#include <algorithm>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace brindlex {

namespace {

// Files a thread takes at a time: large enough that the shared counters are touched rarely, small
// enough that the first batch is ready soon.
constexpr std::size_t kFilesPerClaim = 32;

// The trailer of one entry, as ReadId3v1Tag(JoinPath(folder, name)) gives it. An entry the folder
// calls a regular file is opened by name inside the open folder, non-blocking: should it have
// become a FIFO or device since, the open cannot block and the fstat refuses it. Links and
// entries of unknown kind take the careful path that opens nothing but regular files; what the
// folder calls anything else (folder, FIFO, socket, device) is not opened at all.
Id3v1Tag ReadEntryTrailer(int folderFd, const std::string& folder, const FolderEntry& entry) {
    if (entry.Type == DT_REG && folderFd >= 0) {
        FileHandle file(::openat(folderFd, entry.Name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (file.IsOpen() && ::fstat(file.Fd(), &st) == 0 && S_ISREG(st.st_mode)) return ReadId3v1Tag(file, st.st_size);
        return DecodeId3v1Block(Id3v1Block{});
    }
    if (entry.Type == DT_LNK || entry.Type == DT_UNKNOWN || folderFd < 0) return ReadId3v1Tag(JoinPath(folder, entry.Name));
    return DecodeId3v1Block(Id3v1Block{});
}

// Reads the trailers into rows laid out as the batches they are handed over in. Threads (the
// caller among them) claim runs of files from a shared counter; the caller hands each batch over
// as soon as all its rows are in, in order.
class ParallelScan {
public:
    ParallelScan(const std::string& folder, std::vector<FolderEntry>& entries, std::size_t batchSize,
                 const std::atomic<bool>& cancel)
        : folder_(folder), entries_(entries), batchSize_(batchSize), cancel_(cancel),
          batches_((entries.size() + batchSize - 1) / batchSize), missing_(batches_.size()),
          folderFd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        for (std::size_t b = 0; b < batches_.size(); ++b) {
            missing_[b] = std::min(batchSize, entries.size() - b * batchSize);
            batches_[b].resize(missing_[b]);
        }
    }

    ~ParallelScan() {
        stop_ = true;
        for (std::thread& t : helpers_) t.join();
    }

    bool Run(const std::function<void(std::vector<ScannedFile>&&)>& onBatch) {
        const std::size_t claims = (entries_.size() + kFilesPerClaim - 1) / kFilesPerClaim;
        const std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), claims);
        for (std::size_t i = 1; i < threads; ++i) helpers_.emplace_back([this] {
            while (ReadClaim()) {
            }
        });
        for (std::size_t next = 0; next < batches_.size(); ++next) {
            // Helps with the reading until the batch due next is complete.
            while (!BatchReady(next)) {
                if (Stopped()) return false;
                if (!ReadClaim()) {
                    std::unique_lock lock(mutex_);
                    ready_.wait(lock, [&] { return missing_[next] == 0 || Stopped(); });
                }
            }
            if (Stopped()) return false;
            onBatch(std::move(batches_[next]));
        }
        return !cancel_.load();
    }

private:
    bool Stopped() const { return stop_ || cancel_.load(std::memory_order_relaxed); }

    bool BatchReady(std::size_t b) {
        std::lock_guard lock(mutex_);
        return missing_[b] == 0;
    }

    // Reads the next run of files; false when none is left or the scan stops.
    bool ReadClaim() {
        if (Stopped()) {
            // Wakes the caller, which may wait for rows that will now never come.
            std::lock_guard lock(mutex_);
            ready_.notify_all();
            return false;
        }
        const std::size_t first = nextClaim_.fetch_add(kFilesPerClaim);
        if (first >= entries_.size()) return false;
        const std::size_t end = std::min(first + kFilesPerClaim, entries_.size());
        for (std::size_t i = first; i < end; ++i) {
            ScannedFile& row = batches_[i / batchSize_][i % batchSize_];
            row.Tag = ReadEntryTrailer(folderFd_.Fd(), folder_, entries_[i]);
            row.HasTag = row.Tag.IsTagged();
            row.Name = std::move(entries_[i].Name);
        }
        std::lock_guard lock(mutex_);
        for (std::size_t i = first; i < end;) {
            const std::size_t b = i / batchSize_;
            const std::size_t inBatch = std::min(end, (b + 1) * batchSize_) - i;
            missing_[b] -= inBatch;
            i += inBatch;
        }
        ready_.notify_all();
        return true;
    }

    const std::string& folder_;
    std::vector<FolderEntry>& entries_;
    const std::size_t batchSize_;
    const std::atomic<bool>& cancel_;
    std::vector<std::vector<ScannedFile>> batches_;
    std::vector<std::size_t> missing_;  // rows of each batch not yet read; guarded by mutex_
    FileHandle folderFd_;
    std::atomic<std::size_t> nextClaim_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::thread> helpers_;
};

} // namespace

bool ScanFolder(const std::string& folder, const std::string& extension, std::size_t batchSize,
                const std::function<void(std::vector<ScannedFile>&&)>& onBatch, const std::atomic<bool>& cancel) {
    std::vector<FolderEntry> entries = ListFileEntries(folder, extension);
    if (cancel.load()) return false;
    return ParallelScan(folder, entries, std::max<std::size_t>(batchSize, 1), cancel).Run(onBatch);
}

std::string ProposedNameFromTag(const ScannedFile& file, const NameRules& rules) {
    std::string built = BuildFileName(file.Tag, rules.Pattern, rules.ProtectedWords, rules.Modes);
    // Without a tag, or with nothing of a name left, the file keeps the one it has.
    if (built.empty()) return file.Name;
    // Plain ASCII is the same in every code page and in UTF-8.
    if (std::all_of(built.begin(), built.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return built;
    return ToUtf8(built);
}

} // namespace brindlex
