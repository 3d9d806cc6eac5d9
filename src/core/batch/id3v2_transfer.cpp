#include "core/batch/id3v2_transfer.h"

#include "core/batch/editor_trailer.h"
#include "core/platform/io_error.h"
#include "core/platform/utf8.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

namespace brindlex {

Id3v2Texts ReadId3v2Texts(Tid3v2tag& tag) {
    Id3v2Texts t;
    const auto note = [&](const char* id, FrameTextResult result, char32_t cutAt) {
        if (result == ftWideChar || result == ftUnknownEncoding || result == ftInvalidText || result == ftEncrypted)
            t.Losses.push_back({id, result, cutAt});
    };
    const std::pair<const char*, std::string*> fields[] = {{"TIT2", &t.Title}, {"TPE1", &t.Artist},
                                                           {"TALB", &t.Album}, {"COMM", &t.Comment},
                                                           {"TYER", &t.Year},  {"TRCK", &t.Track}};
    for (const auto& [id, text] : fields) {
        char32_t cutAt = 0;
        if (std::string_view(id) == "COMM") {
            note(id, tag.GetCommentText(*text, &cutAt), cutAt);
            continue;
        }
        const FrameTextResult result = tag.GetFrameText(id, *text, &cutAt);
        // Version 4 keeps the year in the recording time ("2003-05-01T20:00"), without TYER.
        if (result == ftNoFrame && std::string_view(id) == "TYER") {
            std::string time;
            const FrameTextResult timeResult = tag.GetFrameText("TDRC", time, &cutAt);
            if (time.size() >= 4 && std::all_of(time.begin(), time.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
                text->assign(time, 0, 4);
            // A time cut behind its year loses nothing the year holds.
            note("TDRC", timeResult == ftWideChar && !text->empty() ? ftOk : timeResult, cutAt);
            continue;
        }
        note(id, result, cutAt);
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

Id3v2StripResult StripId3v2(const std::string& path, RemovalRecorder* recorder, const CopyProgress& progress) {
    Id3v2StripResult r;
    Tid3v2tag tag;
    r.LoadResult = tag.LoadFromFile(path, 0);
    r.Errno = tag.LastErrno;
    if (r.LoadResult != 0) return r;
    // The trailer goes into the new file with the audio: one rename puts both in place. Whether
    // the file wants it (no trailer of its own, 128 bytes or more) is decided under the lock.
    Id3v2Texts texts = ReadId3v2Texts(tag);
    const Id3v1Block block = TrailerFromId3v2Texts(texts);
    const std::vector<uint8_t> trailer(block.begin(), block.end());
    r.Removal = tag.RemoveTag(trailer, recorder, progress);
    r.TrailerAdded = tag.RemoveAppended;
    if (r.TrailerAdded) r.Losses = std::move(texts.Losses);
    r.Errno = tag.LastErrno;
    r.PartlyDone = tag.RemovePartlyDone;
    return r;
}

std::string StripResultText(const Id3v2StripResult& r) {
    if (!r.Failed()) return {};
    // Nothing is written before the load succeeded.
    if (r.LoadResult != loRead) return LoadFailureText(r.LoadResult, r.Errno) + "; the file is unchanged";
    // The trailer comes with the removal or not at all.
    return RemoveResultText(r.Removal, r.Errno, r.PartlyDone);
}

} // namespace brindlex
