/*
 * Encodes the journal's records and reads entry files back. RecordWriter builds a payload from a
 * kind byte and little-endian fields, and Frame puts a 32-bit length and a CRC-32 in front of it.
 * ParseEntry and ParseEntryFile walk the frames until one is short, oversized or fails its CRC,
 * and hand each whole payload to EntryParser. EntryParser makes Record values of change records
 * and applies the later records (temp, done, move, runs, close) to earlier changes by index. So a
 * record about a change must come after that change in the file.
 */
#include "core/journal/journal_records.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace brindlex::journal {

RecordWriter& RecordWriter::Number(uint64_t v) {
    char bytes[8];
    // Byte i holds bits 8i to 8i+7, so 0x0102 is written as 02 01 00 00 00 00 00 00.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out_.append(bytes, sizeof bytes);
    return *this;
}

RecordWriter& RecordWriter::Bytes(const uint8_t* p, size_t n) {
    // The length is an 8-byte number ahead of the bytes, as RecordReader::Text reads it back.
    Number(n);
    out_.append(reinterpret_cast<const char*>(p), n);
    return *this;
}

RecordWriter& RecordWriter::Text(const std::string& s) {
    return Bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

RecordWriter& RecordWriter::Stamp(const FileStamp& s) {
    return Number(s.Device).Number(s.Inode).Number(static_cast<uint64_t>(s.Size)).Number(static_cast<uint64_t>(s.MTimeNs));
}

RecordWriter& RecordWriter::Block(const std::optional<Id3v1Block>& b) {
    // An absent block is written as the all-ones number in place of a length. RecordReader::Block
    // peeks for it, and a real block's length is its size, never that value.
    return b ? Bytes(b->data(), b->size()) : Number(~uint64_t{0});
}

std::string EncodeHeader(const Header& h) {
    RecordWriter w(kHeader);
    // The leading 1 is the format number, which ReadHeaderFields requires. The fields follow in
    // the order it reads them, ending with the file count and the files.
    w.Number(1).Number(h.Id).Number(static_cast<uint64_t>(h.Time)).Number(h.Pid).Number(h.UndoOf);
    w.Number(static_cast<uint64_t>(h.Depth)).Text(h.Command).Text(h.Target).Number(h.Files.size());
    for (const std::string& f : h.Files) w.Text(f);
    return w.Payload();
}

void Frame(const std::string& payload, std::string& out) {
    const uint32_t crc = static_cast<uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size())));
    const uint64_t length = payload.size();
    char head[8];
    // Only the low 32 bits of the length are written. A payload of 300 bytes gets 2C 01 00 00,
    // then the CRC's four bytes.
    for (int i = 0; i < 4; ++i) head[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    out.append(head, sizeof head);
    out += payload;
}

namespace {

// Reading a payload; any read past its end marks it bad.
class RecordReader {
public:
    RecordReader(const char* p, size_t n) : p_(p), end_(p + n) {}
    bool ok() const { return ok_; }
    uint64_t Number() {
        if (end_ - p_ < 8) return Fail();
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t{static_cast<uint8_t>(p_[i])} << (8 * i);
        p_ += 8;
        return v;
    }
    std::string Text() {
        const uint64_t n = Number();
        // The length is compared with the bytes left rather than added to p_, so a huge damaged
        // length cannot move the pointer past the end.
        if (!ok_ || static_cast<uint64_t>(end_ - p_) < n) return Fail(), std::string();
        std::string s(p_, n);
        p_ += n;
        return s;
    }
    FileStamp Stamp() {
        FileStamp s;
        s.Device = Number();
        s.Inode = Number();
        s.Size = static_cast<int64_t>(Number());
        s.MTimeNs = static_cast<int64_t>(Number());
        return s;
    }
    std::optional<Id3v1Block> Block() {
        // The marker is only tested when eight bytes remain; with fewer, Text fails the reader.
        if (end_ - p_ >= 8 && Peek() == ~uint64_t{0}) return Number(), std::nullopt;
        const std::string s = Text();
        // A byte string of any length but id3v1::kSize marks the payload bad.
        if (s.size() != id3v1::kSize) return Fail(), std::nullopt;
        Id3v1Block b;
        std::memcpy(b.data(), s.data(), b.size());
        return b;
    }

private:
    uint64_t Peek() {
        const char* at = p_;
        // Callers check first that eight bytes remain, so this read cannot fail and clear ok_; the
        // position is then restored.
        const uint64_t v = Number();
        p_ = at;
        return v;
    }
    uint64_t Fail() {
        ok_ = false;
        // Jumping to the end makes every later read fail too, so a caller may read all its fields
        // and check ok() once.
        p_ = end_;
        return 0;
    }
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

uint32_t Le32(const char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(p[i])} << (8 * i);
    return v;
}

// A header's fields up to its count of files; false when they are cut short or of a format this
// program does not know.
bool ReadHeaderFields(RecordReader& r, Header& h) {
    // Only format 1 is known. A reader that already failed returns 0 and is refused here as well.
    if (r.Number() != 1) return false;
    h.Id = r.Number();
    h.Time = static_cast<int64_t>(r.Number());
    h.Pid = r.Number();
    h.UndoOf = r.Number();
    h.Depth = static_cast<int>(r.Number());
    h.Command = r.Text();
    h.Target = r.Text();
    h.FileCount = r.Number();
    return r.ok();
}

} // namespace

std::optional<Header> DecodeHeaderStart(const char* payload, size_t n) {
    // An empty payload is refused before its kind byte is read.
    if (n == 0 || payload[0] != kHeader) return std::nullopt;
    RecordReader r(payload + 1, n - 1);
    Header h;
    if (!ReadHeaderFields(r, h)) return std::nullopt;
    return h;
}

namespace {

// Takes an entry's records one by one, each checked whole (its length and CRC) by the caller.
class EntryParser {
public:
    // False when the record ends the entry (a header this program cannot read).
    bool Add(const char* payload, uint32_t length, size_t at);
    ParsedEntry entry;
};

bool EntryParser::Add(const char* payload, uint32_t length, size_t at) {
    // The callers stop at a zero length, so length - 1 does not wrap here.
    RecordReader r(payload + 1, length - 1);
    Record rec;
    rec.Kind = static_cast<RecordKind>(payload[0]);
    switch (rec.Kind) {
    case kHeader: {
        Header h;
        // A header cut short or of an unknown format ends the entry: Add returns false and the
        // parse stops after this record.
        if (!ReadHeaderFields(r, h)) return false;
        for (uint64_t i = 0; i < h.FileCount && r.ok(); ++i) h.Files.push_back(r.Text());
        // A damaged file list still lets parsing go on, but Head keeps its earlier value (nullopt
        // when no header was read).
        if (r.ok()) entry.Head = std::move(h);
        return true;
    }
    case kFiles: {
        const uint64_t count = r.Number();
        std::vector<std::string> files;
        for (uint64_t i = 0; i < count && r.ok(); ++i) files.push_back(r.Text());
        // Files are only added to a header already read, and FileCount then follows the list.
        // Three header files plus a kFiles record of two give five.
        if (r.ok() && entry.Head) {
            for (std::string& f : files) entry.Head->Files.push_back(std::move(f));
            entry.Head->FileCount = entry.Head->Files.size();
        }
        return true;
    }
    case kRename:
        rec.Folder = r.Text();
        rec.OldName = r.Text();
        rec.NewName = r.Text();
        rec.ProposedName = r.Text();
        rec.Before = r.Stamp();
        break;
    case kTrailer:
        rec.Path = r.Text();
        rec.Before = r.Stamp();
        rec.Old = r.Block();
        rec.New = r.Block();
        break;
    case kSplice:
        rec.Path = r.Text();
        rec.Before = r.Stamp();
        rec.At = r.Number();
        rec.RemovedOffset = r.Number();
        rec.RemovedLength = r.Number();
        rec.InsertedOffset = r.Number();
        rec.InsertedLength = r.Number();
        rec.Dropped = r.Text();
        rec.Appended = r.Text();
        rec.HeadAfter = r.Text();
        break;
    case kTemp: {
        const uint64_t index = r.Number();
        std::string name = r.Text();
        // The index counts Changes from 0 in file order. An index not yet reached is ignored, so a
        // temp record must follow its change.
        if (r.ok() && index < entry.Changes.size()) entry.Changes[index].TempFiles.push_back(std::move(name));
        return true;
    }
    case kDone: {
        const uint64_t index = r.Number();
        std::string name = r.Text();
        const FileStamp after = r.Stamp();
        if (r.ok() && index < entry.Changes.size()) {
            Record& done = entry.Changes[index];
            done.Done = true;
            done.DoneName = std::move(name);
            done.After = after;
        }
        return true;
    }
    case kMove: {
        const uint64_t index = r.Number();
        // A later move step for the same change overwrites these fields, so only the last step's
        // positions stay.
        const uint64_t from = r.Number(), to = r.Number(), offset = r.Number(), size = r.Number();
        if (r.ok() && index < entry.Changes.size()) {
            Record& moving = entry.Changes[index];
            moving.Moving = true;
            moving.MoveFrom = from;
            moving.MoveTo = to;
            moving.OverwrittenOffset = offset;
            moving.OverwrittenLength = size;
        }
        return true;
    }
    case kDoneRun: {
        const uint64_t first = r.Number();
        const uint64_t count = r.Number();
        if (!r.ok()) return true;
        // Testing i - first < count, not i < first + count, cannot overflow for a huge count. With
        // first 4 and count 3, changes 4, 5 and 6 are marked, and those past the end of Changes
        // are skipped.
        for (uint64_t i = first; i < entry.Changes.size() && i - first < count; ++i) entry.Changes[i].Done = true;
        return true;
    }
    case kWrittenBy: {
        const uint64_t first = r.Number();
        const uint64_t count = r.Number();
        const int64_t by = static_cast<int64_t>(r.Number());
        if (!r.ok()) return true;
        for (uint64_t i = first; i < entry.Changes.size() && i - first < count; ++i) {
            entry.Changes[i].Done = true;
            // Each change of the run gets the same upper bound on its write time.
            entry.Changes[i].WrittenBy = by;
        }
        return true;
    }
    case kClosed:
    case kClosedPartial:
        entry.Closed = true;
        entry.Partial = rec.Kind == kClosedPartial;
        // at is where the frame starts, head included. Records after the close are still read.
        entry.ClosedAt = at;
        return true;
    default:
        // The frame gives the record's length, so an unknown kind is stepped over whole.
        return true;  // a kind a later version added
    }
    // A change record whose fields run past its payload is dropped, although its frame checked
    // out.
    if (r.ok()) entry.Changes.push_back(std::move(rec));
    return true;
}

bool FrameIsWhole(const char* frame, uint32_t length) {
    // The CRC spans the payload after the 8-byte head and is compared with the head's second
    // 32-bit word.
    return static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(frame + 8), length)) == Le32(frame + 4);
}

} // namespace

ParsedEntry ParseEntry(const std::string& bytes) {
    EntryParser parser;
    // at never passes bytes.size(), since each step adds a frame already known to fit, so the
    // subtraction cannot wrap.
    for (size_t at = 0; bytes.size() - at >= 8;) {
        const uint32_t length = Le32(bytes.data() + at);
        // A zero, oversized or cut-short length ends the reading, as does a failed CRC below. A
        // crash's half-written tail stops here.
        if (length == 0 || length > kMaxRecordSize || bytes.size() - at - 8 < length) break;
        if (!FrameIsWhole(bytes.data() + at, length)) break;
        const bool goOn = parser.Add(bytes.data() + at + 8, length, at);
        at += 8 + length;
        // Length is set after every record read, a header that ends the parse included, and marks
        // the end of the whole records.
        parser.entry.Length = at;
        if (!goOn) break;
    }
    return std::move(parser.entry);
}

ParsedEntry ParseEntryFile(const FileHandle& file, int64_t size, size_t piece) {
    EntryParser parser;
    std::string buffer;
    size_t at = 0;        // where the next record starts in buffer
    int64_t readTo = 0;   // the file's bytes read into buffer so far
    size_t consumed = 0;  // the file's bytes before buffer's first byte
    // Makes `need` bytes from `at` on available; false at the end of the file or on a failed read.
    auto have = [&](size_t need) {
        if (buffer.size() - at >= need) return true;
        // Bytes already parsed are dropped before more are read, so the buffer holds the current
        // record plus at most one piece.
        buffer.erase(0, at);
        consumed += at;
        at = 0;
        const int64_t left = size - readTo;
        // When the file has fewer bytes left than are still needed, the record cannot be whole and
        // nothing is read.
        if (left < static_cast<int64_t>(need - buffer.size())) return false;
        // At least a piece is read, more when the record needs it, never past size. With a 1 MiB
        // piece and a 3 MiB record, the 3 MiB less the bytes already buffered are read at once.
        const size_t want = static_cast<size_t>(std::min<int64_t>(left, std::max(need - buffer.size(), piece)));
        const size_t old = buffer.size();
        buffer.resize(old + want);
        size_t got = 0;
        (void)file.ReadAt(buffer.data() + old, want, readTo, got);  // a failed read ends the records there
        buffer.resize(old + got);
        readTo += static_cast<int64_t>(got);
        return buffer.size() - at >= need;
    };
    while (have(8)) {
        const uint32_t length = Le32(buffer.data() + at);
        // The length is checked before have() runs, so a damaged huge length never makes the
        // buffer grow to it.
        if (length == 0 || length > kMaxRecordSize || !have(size_t{8} + length)) break;
        if (!FrameIsWhole(buffer.data() + at, length)) break;
        // consumed + at is the record's offset in the file, the same value ParseEntry passes, so
        // ClosedAt means the same in both.
        const bool goOn = parser.Add(buffer.data() + at + 8, length, consumed + at);
        at += 8 + length;
        parser.entry.Length = consumed + at;
        if (!goOn) break;
    }
    return std::move(parser.entry);
}

} // namespace brindlex::journal
