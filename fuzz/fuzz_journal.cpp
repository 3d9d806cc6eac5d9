// The journal's entry reader: any bytes read back without a crash, and a record is never taken
// from past the input's end; the brief header reader takes any first bytes of a header too. The
// input is read twice: as it is, and cut into pieces (a 2-byte length, then that many bytes) that
// are framed with their right checksums, so the reading of each kind of record is reached, not
// only the checksum that guards it. The framed entry is also read from a file in small pieces:
// the reader of entry files must read it as the reader of bytes in memory does.
#include "core/journal/journal_records.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace brindlex::journal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    if (ParseEntry(raw).Length > raw.size()) __builtin_trap();
    if (const auto head = DecodeHeaderStart(raw.data(), raw.size()); head && !head->Files.empty()) __builtin_trap();

    std::string framed;
    for (size_t at = 0; at + 2 <= size;) {
        const size_t n = data[at] | size_t{data[at + 1]} << 8;
        at += 2;
        const std::string payload = raw.substr(at, n);
        at += payload.size();
        if (!payload.empty()) Frame(payload, framed);
    }
    const ParsedEntry entry = ParseEntry(framed);
    if (entry.Length > framed.size()) __builtin_trap();
    for (const Record& r : entry.Changes)
        if (r.Kind != kRename && r.Kind != kTrailer && r.Kind != kSplice) __builtin_trap();

    static const int fd = ::memfd_create("entry", 0);
    brindlex::FileHandle file(::dup(fd));
    if (::ftruncate(fd, 0) != 0 || file.WriteAt(framed.data(), framed.size(), 0) != 0) return 0;
    const ParsedEntry read = ParseEntryFile(file, static_cast<int64_t>(framed.size()), size ? 1 + data[0] % 64 : 1);
    if (read.Length != entry.Length || read.Changes.size() != entry.Changes.size() || read.Closed != entry.Closed ||
        read.Partial != entry.Partial || read.ClosedAt != entry.ClosedAt || read.Head.has_value() != entry.Head.has_value())
        __builtin_trap();
    return 0;
}
