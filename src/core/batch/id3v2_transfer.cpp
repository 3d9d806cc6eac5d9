#include "core/batch/id3v2_transfer.h"

#include "core/batch/multi_writer.h"

#include <cstring>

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
    using namespace id3v1;
    Id3v1Block b{};
    std::memcpy(b.data(), "TAG", 3);
    PutField(b, kTitle, kTextWidth, texts.Title);
    PutField(b, kArtist, kTextWidth, texts.Artist);
    PutField(b, kAlbum, kTextWidth, texts.Album);
    PutField(b, kYear, kYearWidth, texts.Year);
    PutField(b, kComment, kCommentWidth, texts.Comment);
    b[kTrack] = TrackFromText(texts.Track);
    b[kGenre] = kNoGenre;
    return b;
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
