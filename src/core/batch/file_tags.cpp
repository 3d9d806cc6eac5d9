#include "core/batch/file_tags.h"

#include "core/batch/trailer_batch.h"
#include "core/id3v2/file_splice.h"
#include "core/id3v2/tag_header.h"
#include "core/journal/journal_entry.h"
#include "core/platform/file_io.h"
#include "core/platform/ini_file.h"
#include "core/platform/settings_location.h"
#include "core/platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace brindlex {

const char* V2WriteModeName(V2WriteMode mode) {
    switch (mode) {
    case V2WriteMode::Update: return "update";
    case V2WriteMode::Leave: return "leave";
    case V2WriteMode::Add: return "add";
    }
    return "update";
}

bool ParseV2WriteMode(const std::string& text, V2WriteMode& mode) {
    for (const V2WriteMode m : {V2WriteMode::Update, V2WriteMode::Leave, V2WriteMode::Add})
        if (text == V2WriteModeName(m)) {
            mode = m;
            return true;
        }
    return false;
}

V2WriteMode V2WriteModeSetting(const IniFile& settings) {
    V2WriteMode mode = V2WriteMode::Update;
    ParseV2WriteMode(settings.ReadString(kSettingsSection, kV2WritesKey, ""), mode);
    return mode;
}

namespace {


// One file of a batch whose ID3v2 tag changes, with both its tags.
struct TagChange {
    size_t Index = 0;
    FileHandle File;
    struct stat St {};
    std::string Target;  // the file a link points to: a new file replaces the target, not the link
    Splice Change;
    bool InPlace = false;
    std::vector<uint8_t> OldTag;           // the tag as it stands
    std::optional<Id3v1Block> OldTrailer;  // the trailer, when the change replaces it
};

std::string ResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

int ReadExactAt(const FileHandle& f, void* buf, size_t n, int64_t at) {
    const int64_t got = f.ReadAt(buf, n, at);
    if (got < 0) return static_cast<int>(-got);
    return got == static_cast<int64_t>(n) ? 0 : kErrShortRead;
}

// Plans the file's change under its lock: true when its ID3v2 tag is to change (both tags are then
// in `change`), false when only its trailer is (or nothing); `outcome` tells why the tag stays.
// Returns through `err` a failure to read.
bool PlanTagChange(TagChange& change, const FileTagFields& fields, V2WriteMode mode, V2FileOutcome& outcome, int& err) {
    const FileHandle& f = change.File;
    const int64_t size = change.St.st_size;
    // The first 4 KiB in one read: the header, and the whole tag of most files.
    constexpr int64_t kHeadRead = 4096;
    std::vector<uint8_t>& tag = change.OldTag;
    tag.resize(static_cast<size_t>(std::min(size, kHeadRead)));
    if (tag.size() < kTagHeaderSize) return false;
    if ((err = ReadExactAt(f, tag.data(), tag.size(), 0))) return false;
    const size_t tagLength = StoredTagLength(tag.data(), tag.size());
    // A file too short for a trailer behind its tag is the trailer writer's to pass over.
    if (size < static_cast<int64_t>(tagLength) + id3v1::kSize) return false;

    std::vector<uint8_t> newTag;
    if (tagLength == 0) {
        if (mode != V2WriteMode::Add) return false;
        tag.clear();
        newTag = NewId3v2Tag(fields.V2);
        if (newTag.empty()) return false;
        outcome.Written = V2Written::Added;
    } else {
        const size_t have = tag.size();
        tag.resize(tagLength);
        if (tagLength > have && (err = ReadExactAt(f, tag.data() + have, tagLength - have, static_cast<int64_t>(have))))
            return false;
        Id3v2Rewrite rewrite = RewriteId3v2Tag(tag, fields.V2);
        if (rewrite.Refusal != TagWriteRefusal::None) {
            outcome.Written = V2Written::Refused;
            outcome.Refusal = rewrite.Refusal;
            return false;
        }
        if (!rewrite.Changed) return false;
        newTag = std::move(rewrite.Bytes);
        change.InPlace = rewrite.InPlace;
        outcome.Written = V2Written::Updated;
    }

    Id3v1Block last{};
    if ((err = ReadExactAt(f, last.data(), last.size(), size - id3v1::kSize))) return false;
    const bool hasTrailer = std::memcmp(last.data(), "TAG", 3) == 0;
    const Id3v1Block trailer =
        fields.V1Block ? *fields.V1Block : BuildMultiTrailer(hasTrailer ? DecodeId3v1Block(last) : Id3v1Tag{}, fields.V1);
    if (change.InPlace) {
        // Only the bytes that differ are written and journaled: a tag keeps its frames in place,
        // so a change often leaves its start and its padding as they were.
        size_t from = 0, to = newTag.size();
        while (from < to && newTag[from] == tag[from]) ++from;
        while (to > from && newTag[to - 1] == tag[to - 1]) --to;
        change.Change.At = static_cast<uint32_t>(from);
        change.Change.Insert.assign(newTag.begin() + static_cast<std::ptrdiff_t>(from),
                                    newTag.begin() + static_cast<std::ptrdiff_t>(to));
    } else {
        change.Change.At = 0;
        change.Change.Insert = std::move(newTag);
    }
    change.Change.Cut = static_cast<int64_t>(change.InPlace ? change.Change.Insert.size() : tagLength);
    if (!hasTrailer || trailer != last) {
        change.Change.Drop = hasTrailer ? id3v1::kSize : 0;
        change.Change.Append.assign(trailer.begin(), trailer.end());
        if (hasTrailer) change.OldTrailer = last;
    }
    outcome.InPlace = change.InPlace;
    return true;
}

// What the journal keeps of an in-place change, from the bytes already read: the old and new tag
// and trailer, and the file's first bytes as the change leaves them.
SpliceRecord InPlaceRecord(const TagChange& c) {
    const Splice& s = c.Change;
    SpliceRecord r;
    r.Path = c.Target;
    r.Before = c.St;
    r.At = s.At;
    r.Removed.assign(c.OldTag.begin() + s.At, c.OldTag.begin() + s.At + s.Cut);
    r.Inserted = s.Insert;
    if (c.OldTrailer) r.Dropped.assign(c.OldTrailer->begin(), c.OldTrailer->end());
    r.Appended = s.Append;
    // The bytes from the change on as it leaves the file: the rest of the new tag first.
    constexpr size_t kHead = 64;
    const size_t changedEnd = s.At + s.Insert.size();
    for (size_t i = s.At; i < c.OldTag.size() && r.HeadAfter.size() < kHead; ++i)
        r.HeadAfter.push_back(i < changedEnd ? s.Insert[i - s.At] : c.OldTag[i]);
    if (r.HeadAfter.size() == kHead) return r;
    return DescribeSplice(c.Target, c.File, c.St, s);  // near the tag's end: the audio behind it too
}

// Writes a change whose tag is as long as the old one over the file itself. A failure puts the old
// bytes back as far as it can; the journal has them in any case.
int WriteInPlace(const TagChange& c) {
    const int err = SpliceInPlace(c.File, c.St.st_size, c.Change);
    if (err) {
        const FileHandle& f = c.File;
        f.WriteAt(c.OldTag.data(), c.OldTag.size(), 0);
        if (c.OldTrailer) f.WriteAt(c.OldTrailer->data(), c.OldTrailer->size(), c.St.st_size - id3v1::kSize);
        f.Truncate(c.St.st_size);
    }
    return err;
}

} // namespace

FileTagsResult WriteFileTags(const std::vector<std::string>& paths, const std::vector<FileTagFields>& fields,
                             V2WriteMode mode, JournalEntry* journal, const std::function<void(size_t)>& reached,
                             const std::atomic<bool>* stop) {
    FileTagsResult result;
    result.V2.resize(paths.size());
    size_t failedIndex = 0;
    const auto fail = [&](size_t i, int err) {
        failedIndex = i;
        result.FailedPath = paths[i];
        result.FailedErrno = err ? err : EIO;
        result.V2[i] = {};
    };
    const auto reach = [&](size_t i) {
        ++result.Reached;
        if (reached) reached(i);
    };
    // The trailers of files whose ID3v2 tag stays, written the way Save Tags always wrote them.
    const auto writeTrailers = [&](const std::vector<size_t>& indexes) {
        if (indexes.empty()) return true;
        std::vector<std::string> subset;
        for (const size_t i : indexes) subset.push_back(paths[i]);
        const auto build = [&](size_t n, const FileStamp&, const std::optional<Id3v1Block>& present) {
            const FileTagFields& f = fields[indexes[n]];
            if (f.V1Block) return TrailerPlan{TrailerAction::Write, *f.V1Block, {}};
            const Id3v1Tag tag = present ? DecodeId3v1Block(*present) : Id3v1Tag{};
            return TrailerPlan{TrailerAction::Write, BuildMultiTrailer(tag, f.V1), {}};
        };
        const std::vector<TrailerOutcome> outcomes =
            ChangeTrailers(subset, build, journal, true, [&](size_t n) { reach(indexes[n]); }, stop);
        for (size_t n = 0; n < outcomes.size(); ++n) {
            if (outcomes[n].PassedOver()) result.PassedOver.emplace_back(paths[indexes[n]], outcomes[n].Error);
            if (outcomes[n].Error && !outcomes[n].PassedOver()) {
                fail(indexes[n], outcomes[n].Error);
                return false;
            }
        }
        return !(stop && *stop);
    };

    if (mode == V2WriteMode::Leave) {
        std::vector<size_t> all(paths.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = i;
        writeTrailers(all);
        return result;
    }

    // As many files held open and locked at once as the trailer writer holds: one journal flush
    // covers the in-place changes of them all.
    const size_t batchFiles = FilesHeldAtOnce();
    for (size_t next = 0; next < paths.size();) {
        std::vector<TagChange> changes;
        std::vector<size_t> trailersOnly;
        // Only the batch's first file is waited for, as ChangeTrailers does: two commands going
        // through the same files in other orders cannot deadlock.
        const size_t first = next;
        for (; next < paths.size() && next - first < batchFiles; ++next) {
            if (stop && *stop) break;
            if (!fields[next].V2.Any()) {
                trailersOnly.push_back(next);
                continue;
            }
            TagChange c;
            c.Index = next;
            const int err = OpenLockedRegularFile(c.File, paths[next], O_RDWR, changes.empty(), &c.St);
            if (err == EWOULDBLOCK && !changes.empty()) break;
            if (err) {
                // A file that cannot be opened is the trailer writer's to report, with the same
                // reasons as before; it ends the batch, so no file after it is changed first.
                trailersOnly.push_back(next++);
                break;
            }
            int readErr = 0;  // a file that cannot be read: the trailer writer reads it again and says why
            if (!PlanTagChange(c, fields[next], mode, result.V2[next], readErr)) {
                c.File.Close();
                if (result.V2[next].Written != V2Written::Refused) result.V2[next] = {};
                trailersOnly.push_back(next);
                continue;
            }
            // A new file replaces a link's target, not the link; a change in place goes through it.
            c.Target = c.InPlace ? paths[next] : ResolvedPath(paths[next]);
            changes.push_back(std::move(c));
        }

        // The in-place changes of the batch: recorded with one flush, then written.
        std::vector<SpliceRecord> records;
        for (const TagChange& c : changes)
            if (c.InPlace && journal) records.push_back(InPlaceRecord(c));
        const size_t firstRecord = journal ? journal->RecordSplices(records) : 0;
        bool failed = false;
        size_t done = 0;
        for (size_t k = 0; k < changes.size() && !failed; ++k) {
            TagChange& c = changes[k];
            reach(c.Index);
            if (c.InPlace) {
                int err = WriteInPlace(c);
                struct stat after {};
                if (!err && journal && ::fstat(c.File.Fd(), &after) == 0) journal->SpliceDone(firstRecord + done, after);
                ++done;
                if (!err) err = c.File.Close();
                if (err) {
                    fail(c.Index, err);
                    failed = true;
                }
                continue;
            }
            try {
                SpliceOutcome outcome = SpliceThroughNewFile(c.Target, c.File, c.Change, journal);
                if (outcome == SpliceOutcome::ChangedMeanwhile) {
                    fail(c.Index, EBUSY);
                    failed = true;
                } else if (outcome == SpliceOutcome::NoNewFile) {
                    // The tag outgrew its room and the folder takes no new file: the trailer alone.
                    result.V2[c.Index] = {V2Written::Refused, TagWriteRefusal::NoNewFile, false};
                    c.File.Close();
                    trailersOnly.push_back(c.Index);
                }
            } catch (const ECoreError& e) {
                fail(c.Index, e.Errno);
                failed = true;
            }
            c.File.Close();
        }
        if (failed) {
            // The files after the failed one are let go untouched; the trailers of those before
            // it are written, as they would have been in order.
            for (TagChange& c : changes)
                if (result.V2[c.Index].Written != V2Written::Refused && c.File.IsOpen()) result.V2[c.Index] = {};
            const FileTagsResult failure = result;
            const size_t failedAt = failedIndex;
            std::vector<size_t> before;
            for (const size_t i : trailersOnly)
                if (i < failedAt) before.push_back(i);
            std::sort(before.begin(), before.end());
            if (writeTrailers(before)) {  // else an earlier file failed: that one is the command's end
                result.FailedPath = failure.FailedPath;
                result.FailedErrno = failure.FailedErrno;
            }
            return result;
        }
        std::sort(trailersOnly.begin(), trailersOnly.end());
        if (!writeTrailers(trailersOnly)) return result;
        if (stop && *stop) break;
    }
    return result;
}

} // namespace brindlex
