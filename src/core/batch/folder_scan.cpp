#include "core/batch/folder_scan.h"

#include "core/batch/file_list.h"
#include "core/platform/byte_source.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlex {

namespace {

// Files whose reads go to the kernel together: one system call a step for this many files.
constexpr unsigned kRingDepth = 64;

// The trailer of one entry, as ReadId3v1Tag(JoinPath(folder, name)) gives it, one file at a time:
// the way for what the ring does not take, and for all when there is no ring. An entry the folder
// calls a regular file is opened by name inside the open folder, non-blocking: should it have
// become a FIFO or device since, the open cannot block and the fstat refuses it. Links and
// entries of unknown kind take the careful path that opens nothing but regular files; what the
// folder calls anything else (folder, FIFO, socket, device) is not opened at all.
Id3v1Tag ReadEntryTrailer(int folderFd, const std::string& folder, const FolderEntry& entry) {
    if (entry.Type == DT_REG && folderFd >= 0) {
        FileHandle file(::openat(folderFd, entry.Name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (file.IsOpen() && ::fstat(file.Fd(), &st) == 0 && S_ISREG(st.st_mode))
            return ReadId3v1Tag(FileSource(file), st.st_size);
        return DecodeId3v1Block(Id3v1Block{});
    }
    if (entry.Type == DT_LNK || entry.Type == DT_UNKNOWN || folderFd < 0) return ReadId3v1Tag(JoinPath(folder, entry.Name));
    return DecodeId3v1Block(Id3v1Block{});
}

// The trailer reads of the regular files of a run, through io_uring: the opens of the whole run go
// to the kernel in one call, then their status, their reads and their closes, so a run costs four
// system calls instead of four a file. The results are ReadEntryTrailer's.
class TrailerRing {
public:
    TrailerRing() { ok_ = io_uring_queue_init(kRingDepth, &ring_, 0) == 0; }
    ~TrailerRing() {
        if (ok_) io_uring_queue_exit(&ring_);
    }
    TrailerRing(const TrailerRing&) = delete;
    TrailerRing& operator=(const TrailerRing&) = delete;

    // False when the system offers no io_uring (an old kernel, or one that forbids it).
    bool Usable() const { return ok_; }

    // Reads the tags of those of the n entries that the folder calls regular files into their
    // rows. False when the ring failed: nothing is left open, the ring is not used again, and the
    // caller reads these files another way.
    bool Read(int folderFd, const FolderEntry* entries, ScannedFile* rows, unsigned n) {
        count_ = 0;
        for (unsigned i = 0; i < n; ++i)
            if (entries[i].Type == DT_REG) slots_[count_++] = Slot{.Row = i};
        const bool read =
            Step([](const Slot&) { return true; },
                 [&](io_uring_sqe* sqe, Slot& s) {
                     io_uring_prep_openat(sqe, folderFd, entries[s.Row].Name.c_str(),
                                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
                 },
                 [](Slot& s, int res) { s.Fd = res; }) &&
            Step([](const Slot& s) { return s.Fd >= 0; },
                 [](io_uring_sqe* sqe, Slot& s) {
                     io_uring_prep_statx(sqe, s.Fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE, &s.Status);
                 },
                 [](Slot& s, int res) { s.Regular = res == 0 && S_ISREG(s.Status.stx_mode); }) &&
            Step([](const Slot& s) { return s.Regular; },
                 [](io_uring_sqe* sqe, Slot& s) {
                     io_uring_prep_read(sqe, s.Fd, s.Block.data(), id3v1::kSize, static_cast<uint64_t>(s.TrailerAt()));
                 },
                 [](Slot& s, int res) { s.Got = res; });
        if (!read) {
            Abandon();
            return false;
        }
        for (unsigned k = 0; k < count_; ++k) {
            Slot& s = slots_[k];
            if (s.Regular && s.Got > 0 && s.Got < id3v1::kSize) {
                // A short read goes on as ReadId3v1Tag's does, up to the trailer's end or the file's.
                FileHandle file(s.Fd);
                file.ReadAt(s.Block.data() + s.Got, id3v1::kSize - static_cast<size_t>(s.Got), s.TrailerAt() + s.Got);
                s.Fd = file.Release();
            }
            rows[s.Row].Tag = DecodeId3v1Block(s.Block);
        }
        // Closing cannot lose anything of a file only read; a ring that fails here still closes.
        if (!Step([](const Slot& s) { return s.Fd >= 0; },
                  [](io_uring_sqe* sqe, Slot& s) { io_uring_prep_close(sqe, s.Fd); }, [](Slot& s, int) { s.Fd = -1; }))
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
        struct statx Status {};
        Id3v1Block Block{};
        // A file shorter than the trailer is read from its first byte.
        int64_t TrailerAt() const {
            return Status.stx_size < id3v1::kSize ? 0 : static_cast<int64_t>(Status.stx_size) - id3v1::kSize;
        }
    };

    // Queues one operation for every slot that wants it, submits them in one call and hands each
    // slot its result. False when the ring failed (what it had taken is completed first).
    bool Step(const std::function<bool(const Slot&)>& wants, const std::function<void(io_uring_sqe*, Slot&)>& prepare,
              const std::function<void(Slot&, int)>& done) {
        unsigned queued = 0;
        for (unsigned k = 0; k < count_; ++k) {
            if (!wants(slots_[k])) continue;
            io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
            prepare(sqe, slots_[k]);
            io_uring_sqe_set_data64(sqe, k);
            ++queued;
        }
        int submitted;
        while ((submitted = io_uring_submit(&ring_)) == -EINTR) {
        }
        for (int n = 0; n < submitted; ++n) {
            io_uring_cqe* cqe = nullptr;
            int rc;
            while ((rc = io_uring_wait_cqe(&ring_, &cqe)) == -EINTR) {
            }
            if (rc != 0) return false;
            done(slots_[io_uring_cqe_get_data64(cqe)], cqe->res);
            io_uring_cqe_seen(&ring_, cqe);
        }
        return submitted == static_cast<int>(queued);
    }

    io_uring ring_{};
    bool ok_ = false;
    Slot slots_[kRingDepth];
    unsigned count_ = 0;
};

} // namespace

bool ScanFolder(const std::string& folder, const std::string& extension, std::size_t batchSize,
                const std::function<void(std::vector<ScannedFile>&&)>& onBatch, const std::atomic<bool>& cancel) {
    batchSize = std::max<std::size_t>(batchSize, 1);
    std::vector<FolderEntry> entries = ListFileEntries(folder, extension);
    const FileHandle folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    TrailerRing ring;
    std::vector<ScannedFile> batch;
    for (std::size_t first = 0; first < entries.size(); first += kRingDepth) {
        if (cancel.load(std::memory_order_relaxed)) return false;
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(kRingDepth, entries.size() - first));
        ScannedFile rows[kRingDepth];
        const bool ringRead = ring.Usable() && folderFd.IsOpen() && ring.Read(folderFd.Fd(), &entries[first], rows, n);
        for (unsigned i = 0; i < n; ++i) {
            const FolderEntry& entry = entries[first + i];
            if (!ringRead || entry.Type != DT_REG) rows[i].Tag = ReadEntryTrailer(folderFd.Fd(), folder, entry);
            rows[i].HasTag = rows[i].Tag.IsTagged();
            rows[i].Name = std::move(entries[first + i].Name);
            batch.push_back(std::move(rows[i]));
            if (batch.size() == batchSize) {
                if (cancel.load(std::memory_order_relaxed)) return false;
                onBatch(std::move(batch));
                batch.clear();
                batch.reserve(batchSize);
            }
        }
    }
    if (cancel.load()) return false;
    if (!batch.empty()) onBatch(std::move(batch));
    return true;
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
