// ID3v2 tags of major versions 3 and 4 at the start of an MP3 file: reading one into a Tid3v2tag,
// the texts of its text frames, and cutting it out of its file. Tags are never written.
//
// One Tid3v2tag is reused for every file; each load overwrites what it holds. Frame texts and
// removal are meant for the tag of a load that returned 0. Failures are result codes, with the
// errno of the failing step kept in LastErrno; only the frame index raises (ERangeError, for a bad
// index).
#pragma once

#include "core/id3v2/frame_index.h"
#include "core/id3v2/removal_recorder.h"
#include "core/platform/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brindlex {

// LoadFromFile's result word: the outcome in the high byte, warning bits in the low byte. Only 0 is
// a tag read without any remark. Warnings can come with loRead and with the outcomes from
// loTagBeyondFile on.
constexpr uint16_t loRead = 0x0000;              // the tag was read
constexpr uint16_t loCannotOpen = 0x0100;        // no such file, not a regular file, or it cannot be opened
constexpr uint16_t loReadError = 0x0300;         // the file ended early while it was read (it changed meanwhile)
constexpr uint16_t loIoError = 0x0500;           // the system reported an error while reading
constexpr uint16_t loOffsetBeyondFile = 0x0800;  // the file is not longer than the start offset
constexpr uint16_t loNoTag = 0x1000;             // fewer than 10 bytes at the offset, or no valid tag header
constexpr uint16_t loBadVersion = 0x1100;        // the major version is neither 3 nor 4
constexpr uint16_t loTagBeyondFile = 0x2000;     // the header announces more bytes than the file holds
constexpr uint16_t loBadFrameId = 0x2100;        // a frame identifier is not four letters or digits
constexpr uint16_t loCorrupt = 0xFE00;           // sizes or extended header do not fit the tag
constexpr uint16_t kLoadOutcomeMask = 0xFF00;

constexpr uint16_t lwUnknownTagFlags = 0x80;  // the tag header has flags its version does not define
constexpr uint16_t lwExtHeaderFlags = 0x40;   // unknown extended header flags (v4 also: more than one flag byte)
constexpr uint16_t lwRevision = 0x10;         // the revision byte is not 0
constexpr uint16_t lwPaddingMismatch = 0x04;  // v3: the extended header's padding size differs from the padding found

// GetFrameText's result. The text is empty for every result but ftOk and ftWideChar.
enum FrameTextResult : uint8_t {
    ftOk = 0,
    ftNoFrame = 1,          // the tag has no frame with that identifier
    ftNoText = 2,           // the frame holds no text
    ftNotTextFrame = 3,     // not four characters, not beginning with 'T', or "TXXX"
    ftWideChar = 4,         // a character the tag code page lacks: the text holds the characters before it
    ftUnknownEncoding = 5,  // encoding byte above 3
    ftInvalidText = 8,      // a control character, 0xFF in ISO-8859-1, a UTF-16 text without a byte
                            // order mark, or a malformed UTF-8 sequence
    ftEncrypted = 9,
};

// RemoveTag's result. Every result but rrDone leaves the file exactly as it was, except an error
// while moving data in place (only where the folder takes no new file), which stops part way.
enum RemoveResult : uint8_t {
    rrDone = 0,         // removed (also: the file is shorter than TagStart, nothing to do)
    rrCannotOpen = 1,   // the file does not exist or cannot be opened
    rrReadOnly = 2,     // no write permission, a hidden name (".x") or not a regular file
    rrIoError = 5,      // reading or writing failed
    rrNoTagHeader = 16, // no tag header stands at TagStart any more
    rrChangedMeanwhile = 17, // another program changed the file while it was copied, twice: its
                             // change is kept, the tag stays
    rrNotLoaded = 252,  // the last load found no tag it could read
    rrLoadFailed = 254, // the last load ended with an outcome other than loRead
};

enum TagFlag : uint8_t {
    tfUnsynchronisation = 0x80,
    tfExtendedHeader = 0x40,
    tfExperimental = 0x20,
    tfFooter = 0x10,  // version 4 only
};

// Extended header flags, in version-4 positions for both versions.
enum ExtHeaderFlag : uint8_t { efUpdate = 0x40, efCrc = 0x20, efRestrictions = 0x10 };

class Tid3v2tag {
public:
    Tid3v2tag() = default;
    Tid3v2tag(const Tid3v2tag&) = delete;
    Tid3v2tag& operator=(const Tid3v2tag&) = delete;

    // Reads the tag that starts at the low 32 bits of startOffset. Returns the result word
    // (LoadOutcome | LoadWarning bits). loCannotOpen and loOffsetBeyondFile leave the object as it
    // was but for LastErrno; from the header parse on, the fields reached are overwritten.
    uint16_t LoadFromFile(const std::string& fileName, int64_t startOffset = 0);
    // The same from the bytes of fileName, already open (FileSource, HeadCachedSource), whose size
    // the caller has.
    uint16_t LoadFromFile(const ByteSource& file, int64_t size, const std::string& fileName, int64_t startOffset = 0);
    // The same over bytes in memory standing for a whole file; FileName becomes empty, so
    // RemoveTag has no file to act on.
    uint16_t LoadFromBytes(const uint8_t* data, size_t size, int64_t startOffset = 0);

    // The text of the first frame with this identifier (compared exactly), in the tag code page
    // (CurrentCodePage). Every encoding is read: 0 ISO-8859-1, 1 UTF-16 with byte order mark, 2
    // UTF-16BE, 3 UTF-8; the first character the code page lacks ends the text (ftWideChar) and is
    // given in *cutAt (0 for every other result). Undoes the frame's unsynchronisation and
    // compression once, in place.
    FrameTextResult GetFrameText(const std::string& frameId, std::string& text, char32_t* cutAt = nullptr);
    // The same text in UTF-8, whole (FrameTextUtf8): for file names, which are not limited to the
    // code page.
    FrameTextResult GetFrameTextUtf8(const std::string& frameId, std::string& text);
    // The comment (COMM) in the tag code page, as GetFrameText gives a text: the first COMM frame
    // without a description, else the first that is not one of iTunes' notes ("iTunNORM", ...);
    // ftNoFrame when there is none.
    FrameTextResult GetCommentText(std::string& text, char32_t* cutAt = nullptr);

    // Cuts the tag of the last load out of FileName: the bytes behind it, then `append`, are
    // written to a new file in the same folder that then replaces the original in one rename
    // (permission bits, owner where allowed, extended attributes with the ACLs, and the holes of
    // a sparse file kept); until that rename the original is untouched. Only where no file can
    // be created in that folder are they moved forward in place. `append` (an ID3v1 trailer) is
    // left out when the file ends in a trailer by then, or is shorter than 128 bytes. The file is locked (flock) throughout;
    // when another program changes it while it is copied, the copy starts over once, then the
    // removal gives up (rrChangedMeanwhile). Changes no field of the object but LastErrno,
    // RemovePartlyDone and RemoveAppended. A recorder (the change journal) is told each step
    // before it is taken; when it cannot record one, the file stays untouched (rrIoError).
    // `progress`, when set, follows the copy.
    RemoveResult RemoveTag(const std::vector<uint8_t>& append = {}, RemovalRecorder* recorder = nullptr,
                           const CopyProgress& progress = {});

    uint8_t MajorVersion = 3;
    uint8_t Revision = 0;
    uint32_t TagSize = 0;        // bytes of the tag after its 10-byte header
    uint8_t Flags = 0;           // TagFlag bits of the header
    uint8_t ExtFlags = 0;        // ExtHeaderFlag bits
    uint32_t PaddingSize = 0;    // padding behind the frames
    uint32_t ExtHeaderSize = 0;  // size field of the extended header; 0 without one
    uint32_t Crc = 0;
    uint8_t Restrictions = 0;    // v4 restrictions byte
    uint16_t LoadResult = 0;     // result word of the last load that reached a version reader
    std::string FileName;        // file of the last load that reached the header parse
    uint32_t TagStart = 0;       // offset of that tag in its file
    bool Loaded = true;          // the last header parse ran a version reader to its end
    TFrameIndex Frames;

    // What the system said when the last LoadFromFile or RemoveTag failed: the errno of the failing
    // step (kErrNotRegularFile for a directory, FIFO, socket or device); 0 when it succeeded or
    // failed for a reason of the file's content (a short read included).
    int LastErrno = 0;
    // The last RemoveTag failed while moving data forward in place: the file is partly moved.
    bool RemovePartlyDone = false;
    // The last RemoveTag put its `append` into the file.
    bool RemoveAppended = false;
};

// Why RemoveTag gave `result` (not rrDone), with the tag's LastErrno: the system's text where the
// system said something ("Disk full", "File access denied", "Not a regular file", ...).
std::string RemoveFailureReason(RemoveResult result, int err);

// The user's text for a RemoveTag result other than rrDone (empty for rrDone): the reason and what
// became of the file, from the tag's LastErrno and RemovePartlyDone.
std::string RemoveResultText(RemoveResult result, int err, bool partlyDone);

// The reason a load found no tag for a system's cause (loCannotOpen, loReadError, loIoError), as the
// system's text; empty for every other result word.
std::string LoadFailureText(uint16_t loadResult, int err);

} // namespace brindlex
