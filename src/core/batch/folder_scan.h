// The folder listing with each file's ID3v1 trailer read, for the file list of the window and the CLI.
#pragma once

#include "core/batch/proposed_name.h"
#include "core/platform/file_io.h"
#include "core/tags/id3v1.h"
#include "core/tags/unicode_name.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brindlex {

struct ScannedFile {
    std::string Name;
    Id3v1Tag Tag;          // as ReadId3v1Tag gives it for the file
    bool HasTag = false;   // Tag.IsTagged()
    // The name texts of the file's ID3v2 tag (ReadId3v2NameTexts), where it was read and holds
    // some; else null.
    std::shared_ptr<const Id3v2NameTexts> Id3v2;
    std::string Proposed;  // ProposedNameFromTag under ScanOptions::Rules; empty when none were given
    NameTag ProposedFrom = NameTag::None;  // the tag Proposed was made from
};

// How ScanFolder reads. The defaults are the fastest way; the others are there to compare the
// ways and to test each of them.
struct ScanOptions {
    unsigned Threads = 0;              // threads reading at once, the calling one included; 0: one per core
    bool Ring = true;                  // each thread's reads through io_uring where the system offers it
    const NameRules* Rules = nullptr;  // when given, the reading threads also build each row's Proposed
    // Read in the listing's order, so that rows go out as soon as the first files are read (a
    // window showing a slow folder fills as it goes). Otherwise the files are read in the folder's
    // order while the listing is sorted, which is faster but hands the first rows over late.
    bool ReadInListingOrder = false;
    // The ID3v2 tags of all files are read for their name texts, not only those of the files
    // without an ID3v1 trailer (so the names' source can change without reading again). Rules
    // that take ID3v2 first read them all anyway.
    bool AllId3v2Texts = false;
};

// The folder's files in ListFiles' order, each with its ID3v1 trailer read (by several threads at
// once). onBatch gets consecutive rows in order, batchSize at a time (the last batch may be
// shorter), on the calling thread. Returns false when cancel was set, true when every row was
// handed over; either way no thread of the scan is left running.
bool ScanFolder(const std::string& folder, const std::string& extension, std::size_t batchSize,
                const std::function<void(std::vector<ScannedFile>&&)>& onBatch, const std::atomic<bool>& cancel,
                const ScanOptions& options = {});

// The proposed name from the tags already read (the same result as ProposedName for that file).
std::string ProposedNameFromTag(const ScannedFile& file, const NameRules& rules);

// The tags of one file as the scan reads them, through one open: its ID3v1 trailer, and its
// ID3v2 name texts where it has no trailer or `allId3v2` is set. `file` is a regular file open for
// reading, `size` its size. The name is left empty.
void ReadFileTags(const FileHandle& file, int64_t size, bool allId3v2, ScannedFile& row);
// The same for a file named in a folder, opened as ReadId3v1Tag opens it; a file that cannot be
// opened gives a row without tags.
ScannedFile ReadFileTags(const std::string& folder, const std::string& name, bool allId3v2);

} // namespace brindlex
