// RemoveTag: cutting the loaded tag out of its file without ever leaving a half-moved file.
#include "core/id3v2/id3v2.h"
#include "core/id3v2/file_splice.h"
#include "core/id3v2/removal_hook.h"
#include "core/id3v2/tag_header.h"
#include "core/platform/file_io.h"
#include "core/platform/io_error.h"
#include "core/tags/id3v1.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace brindlex {

std::function<void(const std::string&)> RemovalCopiedHook;

namespace {

constexpr size_t kCopyBlock = size_t{1} << 20;  // copying into the new file
constexpr size_t kMoveBlock = 16384;            // moving data forward in place

void Check(int err) {
    if (err) RaiseIoError(err);
}

void ReadExact(const FileHandle& f, uint8_t* buf, size_t n, int64_t offset) {
    const int64_t got = f.ReadAt(buf, n, offset);
    if (got < 0) RaiseIoError(static_cast<int>(-got));
    if (got != static_cast<int64_t>(n)) RaiseShortRead();
}

// The tag's length as its header at `start` gives it now, cut to the end of the file; 0 when no
// tag header stands there.
int64_t TagLengthAt(const FileHandle& f, int64_t fileSize, uint32_t start) {
    if (fileSize - start < static_cast<int64_t>(kTagHeaderSize)) return 0;
    uint8_t header[kTagHeaderSize];
    ReadExact(f, header, sizeof header, start);
    if (!IsTagHeader(header)) return 0;
    return std::min<int64_t>(int64_t{SynchsafeValue(header + 6)} + kTagHeaderSize, fileSize - start);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsHiddenName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return path[slash == std::string::npos ? 0 : slash + 1] == '.';
}

// The file a link points to, so that the new file replaces the target and the link stays.
std::string ResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

constexpr char kNewFilePrefix[] = ".brindlex-";
constexpr char kNewFileLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kNewFileRandom = 6;

// A new, hidden file in a folder; unlinked again unless it has been renamed into place.
class TempFile {
public:
    ~TempFile() {
        handle.Close();
        if (!path.empty()) ::unlink(path.c_str());
    }
    // Returns 0 or the errno of creating it. The recorder learns each name before it is created,
    // so a crash cannot leave a file nobody knows of.
    int Create(const std::string& folder, RemovalRecorder* recorder) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            uint8_t random[kNewFileRandom];
            if (::getrandom(random, sizeof random, 0) != sizeof random) return errno;
            std::string name = JoinPath(folder, kNewFilePrefix);
            for (const uint8_t r : random) name += kNewFileLetters[r % (sizeof kNewFileLetters - 1)];
            if (recorder) recorder->BeforeTempFile(name);
            const int err = handle.Open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
            if (err == EEXIST) continue;
            if (err) return err;
            path = name;
            return 0;
        }
        return EEXIST;
    }
    void Keep() { path.clear(); }

    FileHandle handle;
    std::string path;
};

// Where the next data at or after `pos` begins and where it ends, within [pos, end); the range
// between `pos` and the data is a hole. A file system that cannot tell holes gives all as data.
std::pair<int64_t, int64_t> NextData(const FileHandle& from, int64_t pos, int64_t end) {
    const off_t data = ::lseek(from.Fd(), pos, SEEK_DATA);
    if (data < 0) return errno == ENXIO ? std::pair{end, end} : std::pair{pos, end};
    if (data >= end) return {end, end};
    const off_t hole = ::lseek(from.Fd(), data, SEEK_HOLE);
    return {data, hole < 0 ? end : std::min<int64_t>(hole, end)};
}

// Counts the bytes a removal has dealt with, for its caller's progress display.
class ProgressCount {
public:
    ProgressCount(const CopyProgress& report, int64_t total) : report_(report), total_(total) {}
    void Add(int64_t bytes) {
        done_ += bytes;
        if (report_) report_(done_, total_);
    }

private:
    const CopyProgress& report_;
    int64_t total_;
    int64_t done_ = 0;
};

// Copies [begin, end) of `from` to `written` onwards in `to`. Holes are skipped, so a sparse file
// stays sparse; the caller sets the new file's length at the end.
void CopyRange(const FileHandle& from, int64_t begin, int64_t end, const FileHandle& to, int64_t& written,
               std::vector<uint8_t>& buf, ProgressCount& progress) {
    for (int64_t pos = begin; pos < end;) {
        const auto [data, dataEnd] = NextData(from, pos, end);
        written += data - pos;
        if (data > pos) progress.Add(data - pos);
        for (pos = data; pos < dataEnd;) {
            const size_t n = static_cast<size_t>(std::min<int64_t>(dataEnd - pos, static_cast<int64_t>(buf.size())));
            ReadExact(from, buf.data(), n, pos);
            Check(to.WriteAt(buf.data(), n, written));
            pos += static_cast<int64_t>(n);
            written += static_cast<int64_t>(n);
            progress.Add(static_cast<int64_t>(n));
        }
    }
}

// Gives the new file the original's extended attributes, its ACLs among them
// (system.posix_acl_access). One the new file may not take (a trusted.* or security.* name for a
// user without the right) stays behind; a file system without them has none to give.
void CopyExtendedAttributes(const FileHandle& from, const FileHandle& to) {
    std::vector<char> names;
    for (;;) {
        const ssize_t n = ::flistxattr(from.Fd(), nullptr, 0);
        if (n < 0) {
            if (errno == ENOTSUP) return;
            RaiseIoError(errno);
        }
        if (n == 0) return;
        names.resize(static_cast<size_t>(n));
        const ssize_t got = ::flistxattr(from.Fd(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            break;
        }
        if (errno != ERANGE) RaiseIoError(errno);  // ERANGE: one was added meanwhile
    }
    std::vector<char> value;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        ssize_t n;
        for (;;) {
            n = ::fgetxattr(from.Fd(), name, nullptr, 0);
            if (n < 0) break;
            value.resize(static_cast<size_t>(n));
            n = ::fgetxattr(from.Fd(), name, value.data(), value.size());
            if (n >= 0 || errno != ERANGE) break;
        }
        if (n < 0) {
            if (errno == ENODATA || errno == ENOTSUP || errno == EPERM || errno == EACCES) continue;
            RaiseIoError(errno);
        }
        if (::fsetxattr(to.Fd(), name, value.data(), static_cast<size_t>(n), 0) != 0) {
            if (errno == ENOTSUP || errno == EPERM || errno == EACCES) continue;
            RaiseIoError(errno);
        }
    }
}

// What a failed removal leaves to tell: the errno of the failing step and whether the file had
// already been changed.
struct Failure {
    int err = 0;
    bool partlyDone = false;
};

// A journaled in-place move goes in steps of this many bytes (or the tag's length, when longer):
// each step costs a flush of the moved data, of the bytes it overwrites and of its record.
constexpr int64_t kMoveStep = int64_t{32} << 20;

// A step of a move cut short, done again: it ends at To, and the bytes it overwrote (which the
// file may no longer hold) are at At in Holder.
struct MoveStep {
    int64_t To = 0;
    const FileHandle* Holder = nullptr;
    int64_t At = 0;
};

// Moves [from, size) of `f` forward by `shift`, first to last, so no byte is overwritten before it
// has been read; then `append` follows and the file is cut. With a recorder it goes in steps, each
// told first where the original bytes it overwrites are (see RemovalRecorder::BeforeMoveStep), so
// that a crash anywhere leaves a file the journal can finish: the bytes before the step are moved
// and on disk, the step's own overwritten bytes are in the journal, and everything behind it is as
// it was. `resumed`: the step that had begun at `from`, when finishing a move cut short.

void MoveForward(const FileHandle& f, int64_t from, int64_t size, int64_t shift, const std::vector<uint8_t>& append,
                 RemovalRecorder* recorder, const MoveStep* resumed, Failure& failure, ProgressCount& progress) {
    std::vector<uint8_t> block(kMoveBlock);
    const int64_t step = recorder ? std::max(kMoveStep, shift) : std::max<int64_t>(size - from, 1);
    for (int64_t begin = from; begin < size;) {
        const bool again = resumed && begin == from;
        const int64_t end = again ? resumed->To : std::min(size, begin + step);
        // [begin, end - shift) is written over before its moved copy is on disk.
        const int64_t held = again ? std::max(begin, end - shift) : begin;
        if (recorder) {
            Check(::fdatasync(f.Fd()) == 0 ? 0 : errno);
            recorder->BeforeMoveStep(begin, end, std::max<int64_t>(0, end - shift - begin), again ? *resumed->Holder : f,
                                     again ? resumed->At : begin);
        }
        for (int64_t pos = begin; pos < end;) {
            size_t n = static_cast<size_t>(std::min<int64_t>(end - pos, kMoveBlock));
            if (pos < held) {
                n = std::min(n, static_cast<size_t>(held - pos));
                ReadExact(*resumed->Holder, block.data(), n, resumed->At + (pos - begin));
            } else {
                ReadExact(f, block.data(), n, pos);
            }
            failure.partlyDone = true;  // from the first write on, a failure leaves the file changed
            Check(f.WriteAt(block.data(), n, pos - shift));
            pos += static_cast<int64_t>(n);
            progress.Add(static_cast<int64_t>(n));
        }
        begin = end;
    }
    if (recorder) {
        Check(::fdatasync(f.Fd()) == 0 ? 0 : errno);
        recorder->BeforeMoveStep(size, size, 0, f, size);
    }
    if (!append.empty()) {
        failure.partlyDone = true;
        Check(f.WriteAt(append.data(), append.size(), size - shift));
    }
    Check(f.Truncate(size - shift + static_cast<int64_t>(append.size())));
}

// The fallback where no new file can be made: the data behind the tag moves forward in place. A
// failure part way leaves a partly moved file, which the journal (when there is one) can finish.
RemoveResult MoveInPlace(const std::string& path, int64_t fileSize, uint32_t tagStart, int64_t tagLength,
                         const std::vector<uint8_t>& append, Failure& failure, ProgressCount& progress,
                         RemovalRecorder* recorder) {
    FileHandle f;
    if (const int err = f.Open(path, O_RDWR)) {
        failure.err = err;
        return rrCannotOpen;
    }
    MoveForward(f, tagStart + tagLength, fileSize, tagLength, append, recorder, nullptr, failure, progress);
    Check(f.Close());
    failure.partlyDone = false;
    return rrDone;
}

// What identifies one state of a file's content: a write by any program changes the
// modification time or the size, and a change of either changes the change time.
struct Version {
    int64_t size;
    timespec mtime;
    timespec ctime;
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

struct stat StatOf(const FileHandle& f) {
    struct stat st {};
    if (::fstat(f.Fd(), &st) != 0) RaiseIoError(errno);
    return st;
}

Version VersionOf(const struct stat& st) {
    return {st.st_size, st.st_mtim, st.st_ctim};
}

bool SameVersion(const Version& a, const Version& b) {
    return a.size == b.size && SameTime(a.mtime, b.mtime) && SameTime(a.ctime, b.ctime);
}

// The file already ends in an ID3v1 trailer behind the tag.
bool HasTrailer(const FileHandle& f, int64_t size, int64_t audioStart) {
    if (size - audioStart < 128) return false;
    uint8_t head[3];
    ReadExact(f, head, sizeof head, size - 128);
    return head[0] == 'T' && head[1] == 'A' && head[2] == 'G';
}

// The bytes [at, at + n) of the file, cut to its end.
std::vector<uint8_t> BytesAt(const FileHandle& f, int64_t fileSize, int64_t at, int64_t n) {
    n = std::max<int64_t>(0, std::min(n, fileSize - at));
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (n) ReadExact(f, bytes.data(), bytes.size(), at);
    return bytes;
}

// What the recorder is told before a splice: the bytes it takes away, the bytes it puts in, and
// the first bytes from `At` as the file will be.
SpliceRecord RecordOf(const std::string& target, const FileHandle& original, const struct stat& st, const Splice& s) {
    SpliceRecord r;
    r.Path = target;
    r.Before = st;
    r.At = s.At;
    r.Removed = BytesAt(original, st.st_size, s.At, s.Cut);
    r.Inserted = s.Insert;
    r.Dropped = BytesAt(original, st.st_size, st.st_size - s.Drop, s.Drop);
    r.Appended = s.Append;
    constexpr size_t kHead = 64;
    r.HeadAfter.assign(s.Insert.begin(), s.Insert.begin() + static_cast<std::ptrdiff_t>(std::min(kHead, s.Insert.size())));
    const std::vector<uint8_t> rest = BytesAt(original, st.st_size - s.Drop, int64_t{s.At} + s.Cut,
                                              static_cast<int64_t>(kHead - r.HeadAfter.size()));
    r.HeadAfter.insert(r.HeadAfter.end(), rest.begin(), rest.end());
    for (size_t i = 0; r.HeadAfter.size() < kHead && i < s.Append.size(); ++i) r.HeadAfter.push_back(s.Append[i]);
    return r;
}

} // namespace

SpliceRecord DescribeSplice(const std::string& target, const FileHandle& original, const struct stat& st,
                            const Splice& splice) {
    return RecordOf(target, original, st, splice);
}

int SpliceInPlace(const FileHandle& file, int64_t size, const Splice& s) {
    if (!s.Append.empty())
        if (const int err = file.WriteAt(s.Append.data(), s.Append.size(), size - s.Drop)) return err;
    if (const int err = file.WriteAt(s.Insert.data(), s.Insert.size(), s.At)) return err;
    const int64_t length = size - s.Drop + static_cast<int64_t>(s.Append.size());
    return length < size ? file.Truncate(length) : 0;
}

bool IsSpliceNewFileName(const std::string& path, const std::string& target) {
    const std::string prefix = JoinPath(FolderOf(target), kNewFilePrefix);
    if (path.size() != prefix.size() + kNewFileRandom || path.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(path.begin() + static_cast<std::ptrdiff_t>(prefix.size()), path.end(), [](char c) {
        return std::strchr(kNewFileLetters, c) != nullptr && c != '\0';
    });
}

SpliceOutcome SpliceThroughNewFile(const std::string& target, const FileHandle& original, const Splice& splice,
                                   RemovalRecorder* recorder, const CopyProgress& report) {
    const struct stat st = StatOf(original);
    const Version before = VersionOf(st);
    const int64_t size = before.size;
    if (recorder) recorder->BeforeSplice(RecordOf(target, original, st, splice));
    TempFile temp;
    if (const int err = temp.Create(FolderOf(target), recorder)) {
        if (err != EACCES && err != EPERM && err != EROFS) RaiseIoError(err);
        return SpliceOutcome::NoNewFile;
    }
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(size, 1), kCopyBlock)));
    int64_t written = 0;
    ProgressCount progress(report, size - splice.Cut - splice.Drop);
    CopyRange(original, 0, splice.At, temp.handle, written, buf, progress);
    if (!splice.Insert.empty()) Check(temp.handle.WriteAt(splice.Insert.data(), splice.Insert.size(), written));
    written += static_cast<int64_t>(splice.Insert.size());
    CopyRange(original, int64_t{splice.At} + splice.Cut, size - splice.Drop, temp.handle, written, buf, progress);
    if (!splice.Append.empty()) Check(temp.handle.WriteAt(splice.Append.data(), splice.Append.size(), written));
    // A hole at the end left the new file short of its length.
    Check(temp.handle.Truncate(written + static_cast<int64_t>(splice.Append.size())));
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    if (::fchown(temp.handle.Fd(), st.st_uid, st.st_gid) != 0) {
        // Not permitted for another user's file: the new file keeps our ownership.
    }
    Check(::fchmod(temp.handle.Fd(), st.st_mode & 07777) == 0 ? 0 : errno);
    // After the owner and the mode: setting an ACL sets the group bits of the mode, and a change
    // of owner drops a file's capabilities.
    CopyExtendedAttributes(original, temp.handle);
    Check(::fsync(temp.handle.Fd()) == 0 ? 0 : errno);
    Check(temp.handle.Close());
    if (RemovalCopiedHook) RemovalCopiedHook(target);
    // Our lock keeps other commands out, but not a program that takes no lock: what it wrote
    // meanwhile would be lost with the old file.
    if (!SameVersion(before, VersionOf(StatOf(original)))) return SpliceOutcome::ChangedMeanwhile;
    Check(::rename(temp.path.c_str(), target.c_str()) == 0 ? 0 : errno);
    temp.Keep();
    if (recorder) {
        struct stat after {};
        if (::stat(target.c_str(), &after) == 0) recorder->SpliceDone(after);
    }
    // Make the rename itself durable; the data already is, so a failure here changes nothing.
    FileHandle folder;
    if (folder.Open(FolderOf(target), O_RDONLY | O_DIRECTORY) == 0) ::fsync(folder.Fd());
    return SpliceOutcome::Done;
}

void FinishMoveInPlace(const FileHandle& file, int64_t size, int64_t shift, int64_t from, int64_t to,
                       const FileHandle& holder, int64_t at, const std::vector<uint8_t>& append,
                       RemovalRecorder* recorder) {
    if (from > size || to > size || to < from || from - shift < 0) RaiseShortRead();  // records that do not fit the file
    Failure failure;
    const CopyProgress none;
    ProgressCount progress(none, 0);
    const MoveStep resumed{to, &holder, at};
    MoveForward(file, from, size, shift, append, recorder, &resumed, failure, progress);
}

namespace {

// One attempt on the locked original: rrChangedMeanwhile when another program changed it while
// it was copied (the copy is then dropped).
RemoveResult RemoveOnce(const std::string& path, const FileHandle& original, uint32_t tagStart,
                        const std::vector<uint8_t>& append, Failure& failure, bool& appended,
                        RemovalRecorder* recorder, const CopyProgress& report) {
    const int64_t size = StatOf(original).st_size;
    if (size < static_cast<int64_t>(tagStart)) return rrDone;
    const int64_t tagLength = TagLengthAt(original, size, tagStart);
    if (tagLength == 0) return rrNoTagHeader;
    // Decided under the lock: a trailer written since the caller looked is kept, not doubled. A
    // file under 128 bytes gets none, as the trailer writer leaves such files alone.
    const std::vector<uint8_t> none;
    const bool keepAsIs = size < id3v1::kSize || HasTrailer(original, size, tagStart + tagLength);
    const std::vector<uint8_t>& trailer = keepAsIs ? none : append;

    const std::string target = ResolvedPath(path);
    const Splice splice{tagStart, tagLength, {}, 0, trailer};
    switch (SpliceThroughNewFile(target, original, splice, recorder, report)) {
    case SpliceOutcome::Done:
        appended = !trailer.empty();
        return rrDone;
    case SpliceOutcome::ChangedMeanwhile:
        return rrChangedMeanwhile;
    case SpliceOutcome::NoNewFile:
        break;
    }
    // The original's handle stays open: its lock covers the move.
    ProgressCount progress(report, size - tagLength);
    const RemoveResult result = MoveInPlace(target, size, tagStart, tagLength, trailer, failure, progress, recorder);
    appended = result == rrDone && !trailer.empty();
    struct stat after {};
    if (result == rrDone && recorder && ::stat(target.c_str(), &after) == 0) recorder->SpliceDone(after);
    return result;
}

RemoveResult RemoveTagFromFile(const std::string& path, uint32_t tagStart, const std::vector<uint8_t>& append,
                               Failure& failure, bool& appended, RemovalRecorder* recorder,
                               const CopyProgress& progress) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        failure.err = errno;
        return rrCannotOpen;
    }
    if (!S_ISREG(st.st_mode)) {
        failure.err = kErrNotRegularFile;
        return rrReadOnly;
    }
    if (IsHiddenName(path)) return rrReadOnly;
    if (::access(path.c_str(), W_OK) != 0) {
        failure.err = errno;
        return rrReadOnly;
    }

    // Checked again once open: the name may have been given to a FIFO meanwhile. The lock is held
    // until the new file has replaced the original.
    FileHandle original;
    if (const int err = OpenLockedRegularFile(original, path, O_RDONLY)) {
        failure.err = err;
        return err == kErrNotRegularFile ? rrReadOnly : rrCannotOpen;
    }
    // A change by another program during the copy starts it over once; a second one gives up
    // and leaves the file as that program made it.
    RemoveResult result = RemoveOnce(path, original, tagStart, append, failure, appended, recorder, progress);
    if (result == rrChangedMeanwhile)
        result = RemoveOnce(path, original, tagStart, append, failure, appended, recorder, progress);
    return result;
}

} // namespace

RemoveResult Tid3v2tag::RemoveTag(const std::vector<uint8_t>& append, RemovalRecorder* recorder,
                                  const CopyProgress& progress) {
    LastErrno = 0;
    RemovePartlyDone = false;
    if (LoadResult & kLoadOutcomeMask) return rrLoadFailed;
    if (!Loaded) return rrNotLoaded;
    RemoveAppended = false;
    Failure failure;
    RemoveResult result;
    try {
        result = RemoveTagFromFile(FileName, TagStart, append, failure, RemoveAppended, recorder, progress);
    } catch (const EInOutError& e) {
        failure.err = e.Errno;
        result = rrIoError;
    }
    LastErrno = failure.err;
    RemovePartlyDone = failure.partlyDone;
    return result;
}

} // namespace brindlex
