#include "core/platform/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brindlex {

int64_t MemorySource::ReadAt(void* buf, size_t n, int64_t offset) const {
    if (offset < 0) return -EINVAL;
    if (static_cast<uint64_t>(offset) >= size_) return 0;
    const size_t count = std::min(n, size_ - static_cast<size_t>(offset));
    if (count > 0) std::memcpy(buf, data_ + offset, count);
    return static_cast<int64_t>(count);
}

} // namespace brindlex
