// The ID3v2 loader over arbitrary file contents, then the text of every frame (twice: undoing a
// frame's unsynchronisation and compression must happen once), then removal of a tag read cleanly.
// Inputs starting with 'R' instead check the tag buffer on bodies larger than its ring: the input
// repeated to over 64 KiB, resynchronised in pieces of input-chosen sizes, against the whole-body rule.
#include "core/id3v2/id3v2.h"
#include "core/id3v2/tag_buffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One file per process, reused for every input; in memory where possible, since removal syncs it.
const std::string& InputPath() {
    static const std::string path = [] {
        struct stat st {};
        std::string templ = (::stat("/dev/shm", &st) == 0 ? "/dev/shm" : "/tmp") + std::string("/fuzz_id3v2-XXXXXX");
        const int fd = ::mkstemp(templ.data());
        if (fd < 0) std::abort();
        ::close(fd);
        static std::string keep = templ;
        std::atexit([] { ::unlink(keep.c_str()); });
        return templ;
    }();
    return path;
}

void WriteInput(const uint8_t* data, size_t size) {
    const int fd = ::open(InputPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

// Drops each 0x00 that follows 0xFF and precedes 0x00 or a byte of 0xE0 or more, never the last.
std::vector<uint8_t> ResyncWhole(const std::vector<uint8_t>& s) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(i > 0 && i + 1 < s.size() && s[i] == 0 && s[i - 1] == 0xFF && (s[i + 1] == 0 || s[i + 1] >= 0xE0)))
            out.push_back(s[i]);
    return out;
}

void CheckTagBuffer(const uint8_t* data, size_t size) {
    if (size < 3) return;
    std::vector<uint8_t> body(TagBuffer::kSize + size_t{data[1]} * 1024);
    for (size_t i = 0; i < body.size(); ++i) body[i] = data[2 + i % (size - 2)];
    WriteInput(body.data(), body.size());
    FileHandle file;
    if (file.open(InputPath(), O_RDONLY) != 0) std::abort();
    TagBuffer buffer(file, 0, static_cast<uint32_t>(body.size()), true);
    std::vector<uint8_t> out;
    for (size_t i = 0; buffer.Remaining() > 0; ++i) {
        const size_t piece = 1 + size_t{data[2 + i % (size - 2)]} * 97;
        if (buffer.ReadTagBytes(piece, out) == 0) break;
    }
    if (out != ResyncWhole(body)) __builtin_trap();
}

int64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == 'R') {
        CheckTagBuffer(data, size);
        return 0;
    }
    WriteInput(data, size);
    Tid3v2tag tag;
    const uint16_t result = tag.LoadFromFile(InputPath(), 0);
    if (result == 0 && uint64_t{tag.TagSize} + 10 > size) __builtin_trap();

    for (uint32_t i = 1; i <= tag.Frames.Count(); ++i) {
        const std::string id = tag.Frames.Entry(i).FrameId;
        std::string first, second;
        const uint8_t r1 = tag.GetFrameText(id, first);
        const uint8_t r2 = tag.GetFrameText(id, second);
        if (r1 != r2 || first != second) __builtin_trap();
        if (!first.empty() && r1 != ftOk && r1 != ftWideChar) __builtin_trap();
    }

    if (result == 0) {
        // Removal leaves exactly the bytes behind the tag.
        if (tag.RemoveTag() != rrDone) __builtin_trap();
        if (FileSize(InputPath()) != static_cast<int64_t>(size - tag.TagSize - 10)) __builtin_trap();
    }
    return 0;
}
