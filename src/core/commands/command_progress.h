// What a command tells its caller as it goes, and how the caller stops it. The calls come on the
// command's own thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace brindlex {

struct CommandProgress {
    std::function<void(size_t index)> FileReached;                            // before each file
    std::function<void(size_t index, int64_t done, int64_t total)> FileCopy;  // a file rewritten, as its bytes go
    const std::atomic<bool>* Stop = nullptr;  // once set, no further file is reached
};

} // namespace brindlex
