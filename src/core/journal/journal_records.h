// The journal's file format. An entry file is a sequence of records, each framed as its length
// and a CRC-32 of its bytes, so a record cut short by a crash is recognised and ignored.
// Numbers are 64-bit little-endian; texts and byte strings are a length and their bytes.
#pragma once

#include "core/platform/file_io.h"
#include "core/platform/file_stamp.h"
#include "core/tags/id3v1.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brindlex::journal {

enum RecordKind : char {
    kHeader = 'H',   // the entry: command, time, files, what it undoes
    kRename = 'R',   // a planned rename
    kTrailer = 'T',  // a trailer change
    kSplice = 'S',   // an ID3v2 tag cut out of a file or put back
    kTemp = 'P',     // the name of a new file a splice is about to create
    kMove = 'M',     // a step of a splice's move in place: from, to, and where its overwritten bytes are
    kDone = 'D',     // what a change left
    kDoneRun = 'N',  // a run of renames, each done as planned: the first record's number and how many
    kWrittenBy = 'W',  // a run of trailer changes written: the first record's number, how many, and a
                       // time no earlier than any of their files' modification times
    kFiles = 'F',    // more files the entry changes, beyond those its header names
    kClosed = 'C',   // the command ended
    kClosedPartial = 'c',  // an undo ended and left some files as they were: its target stays undoable
};

struct Header {
    uint64_t Id = 0;
    int64_t Time = 0;
    uint64_t Pid = 0;
    uint64_t UndoOf = 0;
    int Depth = 0;
    std::string Command, Target;
    uint64_t FileCount = 0;  // the files listed, also when the list itself was not read
    std::vector<std::string> Files;
};

// One change, as read back with what later records said about it.
struct Record {
    RecordKind Kind = kRename;
    // kRename
    std::string Folder, OldName, NewName, ProposedName;
    // kTrailer, kSplice
    std::string Path;
    FileStamp Before;
    // kTrailer
    std::optional<Id3v1Block> Old, New;
    // kSplice: the bytes cut out and put in are in the side file
    uint64_t At = 0;
    uint64_t RemovedOffset = 0, RemovedLength = 0, InsertedOffset = 0, InsertedLength = 0;
    std::string Dropped, Appended, HeadAfter;
    // kTemp records of a splice
    std::vector<std::string> TempFiles;
    // the last kMove record of a splice moving in place: [MoveFrom, MoveTo) of the original was
    // being moved; the bytes it overwrote are in the side file
    bool Moving = false;
    uint64_t MoveFrom = 0, MoveTo = 0, OverwrittenOffset = 0, OverwrittenLength = 0;
    // kDone
    bool Done = false;
    std::string DoneName;  // a rename's name afterwards, when not the planned one
    FileStamp After;       // the file as the change left it
    int64_t WrittenBy = 0; // a trailer change in a kWrittenBy run: the latest time it can have been made
};

// Serialising one record's payload (the kind byte first).
class RecordWriter {
public:
    explicit RecordWriter(RecordKind kind) {
        out_.reserve(128);  // most records fit: one allocation each
        out_.push_back(kind);
    }
    RecordWriter& Number(uint64_t v);
    RecordWriter& Text(const std::string& s);
    RecordWriter& Bytes(const uint8_t* p, size_t n);
    RecordWriter& Stamp(const FileStamp& s);
    RecordWriter& Block(const std::optional<Id3v1Block>& b);
    const std::string& Payload() const { return out_; }

private:
    std::string out_;
};

std::string EncodeHeader(const Header& h);

// The closing record framed: its length and CRC, and the kind byte alone.
constexpr int64_t kClosedFrameSize = 9;

// No record is longer: a longer length read from an entry is damage, and is not allocated.
// (The header of a command over a million files is some hundred megabytes.)
constexpr uint32_t kMaxRecordSize = uint32_t{512} << 20;

// Appends the framed payload to `out`.
void Frame(const std::string& payload, std::string& out);

// An entry file read back: its header (nullopt when the file holds none), its changes in order,
// and whether it was closed.
struct ParsedEntry {
    std::optional<Header> Head;
    std::vector<Record> Changes;
    bool Closed = false;
    bool Partial = false;  // closed by kClosedPartial
    size_t Length = 0;     // the bytes of the whole records read
    size_t ClosedAt = 0;   // where the closing record starts, when Closed
};

// Reads records up to the first one that is cut short or damaged.
ParsedEntry ParseEntry(const std::string& bytes);

// The same over the `size` bytes of an entry file, read `piece` bytes at a time (more where a
// record is longer): memory is bounded by the largest record, not by the file (a sparse or
// damaged file of gigabytes costs nothing).
ParsedEntry ParseEntryFile(const FileHandle& file, int64_t size, size_t piece = size_t{1} << 20);

// The fields of a header record before its list of files, from the first n bytes of its payload
// (the kind byte first); Files stays empty. The record's CRC, which covers the whole list, is not
// checked: for a list of entries only, where each is read whole before it is undone.
std::optional<Header> DecodeHeaderStart(const char* payload, size_t n);

} // namespace brindlex::journal
