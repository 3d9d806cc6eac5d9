#include "core/batch/id3v2_transfer.h"

#include "core/batch/editor_trailer.h"
#include "core/platform/io_error.h"

#include <sys/stat.h>

namespace brindlex {

namespace {

int64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The trailer is appended (the file has none), and the writer cuts a failed append back: a file of
// its old length is unchanged. The error then says so, or that the file may have changed.
void WriteTrailerOrSayWhatBecameOfTheFile(const std::string& path, const Id3v1Block& block) {
    const int64_t before = FileSize(path);
    try {
        WriteId3v1Block(path, block);
    } catch (const EInOutError& e) {
        const bool unchanged = before >= 0 && FileSize(path) == before;
        throw EInOutError(e.ErrorCode,
                          std::string(e.what()) + (unchanged ? "; the file is unchanged" : "; the file may have changed"),
                          e.Errno);
    }
}

} // namespace

Id3v2Texts ReadId3v2Texts(Tid3v2tag& tag) {
    Id3v2Texts t;
    tag.GetFrameText("TIT2", t.Title);
    tag.GetFrameText("TPE1", t.Artist);
    tag.GetFrameText("TALB", t.Album);
    tag.GetFrameText("COMM", t.Comment);
    tag.GetFrameText("TYER", t.Year);
    tag.GetFrameText("TRCK", t.Track);
    return t;
}

Id3v1Block TrailerFromId3v2Texts(const Id3v2Texts& texts) {
    // Laid out exactly as the single-file editor saves its fields, with no genre.
    return BuildEditorTrailer({texts.Title, texts.Artist, texts.Album, texts.Comment, texts.Year, texts.Track,
                               id3v1::kNoGenre});
}

bool Id3v2StripResult::Failed() const {
    if (LoadResult != loRead) return !LoadFailureText(LoadResult, Errno).empty();
    return Removal != rrDone;
}

Id3v2StripResult StripId3v2(const std::string& path) {
    Id3v2StripResult r;
    Tid3v2tag tag;
    r.LoadResult = tag.LoadFromFile(path, 0);
    r.Errno = tag.LastErrno;
    if (r.LoadResult != 0) return r;
    if (!ReadId3v1Tag(path).IsTagged()) {
        WriteTrailerOrSayWhatBecameOfTheFile(path, TrailerFromId3v2Texts(ReadId3v2Texts(tag)));
        // Files under 128 bytes are left without one by the trailer writer.
        r.TrailerAdded = ReadId3v1Tag(path).IsTagged();
    }
    r.Removal = tag.RemoveTag();
    r.Errno = tag.LastErrno;
    r.PartlyDone = tag.RemovePartlyDone;
    return r;
}

std::string StripResultText(const Id3v2StripResult& r) {
    if (!r.Failed()) return {};
    // Nothing is written before the load succeeded.
    if (r.LoadResult != loRead) return LoadFailureText(r.LoadResult, r.Errno) + "; the file is unchanged";
    if (!r.TrailerAdded) return RemoveResultText(r.Removal, r.Errno, r.PartlyDone);
    const std::string reason = RemoveFailureReason(r.Removal, r.Errno);
    if (r.PartlyDone) return reason + "; the ID3v1 tag was added and the file is damaged: its audio data was partly moved";
    return reason + "; the ID3v1 tag was added, the ID3v2 tag was kept";
}

} // namespace brindlex
