// The ID3v2 loader over arbitrary file contents, then the text of every frame (twice: undoing a
// frame's unsynchronisation and compression must happen once), then removal of a tag read cleanly.
#include "core/id3v2/id3v2.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

int64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
