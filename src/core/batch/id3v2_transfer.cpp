#include "core/batch/id3v2_transfer.h"

#include "core/batch/editor_trailer.h"
#include "core/platform/io_error.h"
#include "core/platform/utf8.h"

#include <cstdio>
#include <utility>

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
    const std::pair<const char*, std::string*> fields[] = {{"TIT2", &t.Title}, {"TPE1", &t.Artist},
                                                           {"TALB", &t.Album}, {"COMM", &t.Comment},
                                                           {"TYER", &t.Year},  {"TRCK", &t.Track}};
    for (const auto& [id, text] : fields) {
        char32_t cutAt = 0;
        const FrameTextResult result = tag.GetFrameText(id, *text, &cutAt);
        if (result == ftWideChar || result == ftUnknownEncoding || result == ftInvalidText || result == ftEncrypted)
            t.Losses.push_back({id, result, cutAt});
    }
    return t;
}

std::string TextLossText(const TextLoss& loss) {
    switch (loss.Result) {
    case ftWideChar: {
        std::string shown;
        if (loss.CutAt >= 0xD800 && loss.CutAt <= 0xDFFF) {  // a lone surrogate has no UTF-8 form
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(loss.CutAt));
            shown = buf;
        } else {
            AppendUtf8(shown, loss.CutAt);
        }
        return loss.FrameId + " cut at '" + shown + "'";
    }
    case ftUnknownEncoding: return loss.FrameId + " not read: unknown text encoding";
    case ftInvalidText: return loss.FrameId + " not read: invalid text";
    case ftEncrypted: return loss.FrameId + " not read: encrypted";
    default: return {};
    }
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
        Id3v2Texts texts = ReadId3v2Texts(tag);
        WriteTrailerOrSayWhatBecameOfTheFile(path, TrailerFromId3v2Texts(texts));
        // Files under 128 bytes are left without one by the trailer writer.
        r.TrailerAdded = ReadId3v1Tag(path).IsTagged();
        if (r.TrailerAdded) r.Losses = std::move(texts.Losses);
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
