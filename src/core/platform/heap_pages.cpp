#include "core/platform/heap_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace brindlex {

namespace {
void* volatile skippedStretch = nullptr;  // kept, so it is neither freed nor optimised away
} // namespace

void UseLargePagesForHeap(std::size_t bytes) {
    // The main heap grown in one step, never trimmed, and big blocks taken from it rather than
    // mapped one by one. Other threads keep heaps of their own: one shared heap costs more in
    // waiting for its lock than it saves.
    const int size = static_cast<int>(bytes);
    mallopt(M_TOP_PAD, size);
    mallopt(M_TRIM_THRESHOLD, size);
    mallopt(M_MMAP_THRESHOLD, std::min(size, 32 << 20));  // glibc's largest on 64-bit
    // A block larger than the free end of the heap makes it grow by the pad; the blocks taken
    // next start where this one did.
    void* volatile grow = std::malloc(1 << 20);  // volatile: not optimised away
    if (!grow) return;
    const auto from = reinterpret_cast<std::uintptr_t>(grow) & ~std::uintptr_t{4095};
    std::free(grow);
    const auto to = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // Only the 2 MiB-aligned stretches inside can be large pages; without transparent large pages
    // the advice does nothing.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    // The stretch up to the first large page is taken by a block never used, so the blocks that
    // follow start in large pages. Untouched, it costs address space only.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const std::uintptr_t aligned = (from + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned - from > 64 && aligned < to) skippedStretch = std::malloc(aligned - from - 64);
}

} // namespace brindlex
