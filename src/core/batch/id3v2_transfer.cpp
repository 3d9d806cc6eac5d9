#include "core/batch/id3v2_transfer.h"

#include "core/batch/editor_trailer.h"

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

Id3v2StripResult StripId3v2(const std::string& path, Tid3v2tag& tag) {
    Id3v2StripResult r;
    r.LoadResult = tag.LoadFromFile(path, 0);
    if (r.LoadResult != 0) return r;
    if (!ReadId3v1Tag(path).isTagged()) {
        WriteId3v1Block(path, TrailerFromId3v2Texts(ReadId3v2Texts(tag)));
        // Files under 128 bytes are left without one by the trailer writer.
        r.TrailerAdded = ReadId3v1Tag(path).isTagged();
    }
    r.RemoveResult = tag.RemoveTag();
    return r;
}
