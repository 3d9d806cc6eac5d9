// Writing the named text fields into an ID3v2.3 or 2.4 tag: every other frame is kept byte for
// byte and in its place, and so are the version, the header's flags and the extended header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brindlex {

// The texts to write, in UTF-8 and whole. A field left unset keeps its frame as it is; an empty
// text removes the frame.
struct Id3v2TextChanges {
    std::optional<std::string> Title;    // TIT2
    std::optional<std::string> Artist;   // TPE1
    std::optional<std::string> Album;    // TALB
    std::optional<std::string> Year;     // TYER (2.3), TDRC (2.4)
    std::optional<std::string> Comment;  // COMM without a description; its language kept ("eng" when new)
    std::optional<std::string> Genre;    // TCON, the genre's name
    std::optional<std::string> Track;    // TRCK; a "/total" the frame had is kept unless one is given

    bool Any() const { return Title || Artist || Album || Year || Comment || Genre || Track; }
};

// Why a tag is left as it is.
enum class TagWriteRefusal : uint8_t {
    None = 0,
    Unreadable,          // no tag header, a size beyond the bytes, a frame that does not fit or is not a frame
    UnknownVersion,      // neither 2.3 nor 2.4
    UnknownFlags,        // header flags the version does not define
    Crc,                 // the extended header holds a CRC of the frames
    EncryptedOrGrouped,  // a frame to change is encrypted or in a group
    UndecodableFrame,    // a COMM frame whose description cannot be read (so whether it is the comment)
    NoNewFile,           // the tag outgrew its room and the file's folder takes no new file
};

// New tags (a tag that outgrows its room, a tag added to a file without one) get this much padding,
// so the next few edits fit in place.
constexpr size_t kNewTagPadding = 1024;

struct Id3v2Rewrite {
    TagWriteRefusal Refusal = TagWriteRefusal::None;
    // The new tag. When the changed frames fit the old tag's bytes (`InPlace`) it is exactly as
    // long as the old tag, the padding taking up the difference; otherwise it carries
    // kNewTagPadding bytes of padding (none behind a footer, which forbids padding).
    std::vector<uint8_t> Bytes;
    bool InPlace = false;
    bool Changed = false;  // the new tag differs from the old
};

// The stored length of the tag at the start of `head` (header, body and a 2.4 footer), or 0 when
// `head` (at least 10 bytes) holds no tag header.
size_t StoredTagLength(const uint8_t* head, size_t size);

// Rewrites `tag` (the whole tag as stored: header, body and footer; bytes behind it are not
// looked at) with `changes`.
Id3v2Rewrite RewriteId3v2Tag(const std::vector<uint8_t>& tag, const Id3v2TextChanges& changes);

// A version 2.4 tag holding only the set, non-empty fields, with kNewTagPadding bytes of padding;
// empty when there is no such field.
std::vector<uint8_t> NewId3v2Tag(const Id3v2TextChanges& changes);

} // namespace brindlex
