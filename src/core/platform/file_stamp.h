// What tells one state of a file from a later one: which file it is, its size and its
// modification time. A change by any program changes the size or the time.
#pragma once

#include <cstdint>
#include <sys/stat.h>

namespace brindlex {

struct FileStamp {
    uint64_t Device = 0, Inode = 0;
    int64_t Size = -1;    // -1: not known
    int64_t MTimeNs = 0;  // modification time, nanoseconds since 1970
};

inline FileStamp StampOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace brindlex
