// The heap of a short-lived command in large pages.
#pragma once

#include <cstddef>

namespace brindlex {

// Reserves `bytes` of the main heap up front and asks the kernel to back it with 2 MiB pages where
// it can; only the pages touched become resident. A listing of 10,000 files touches some 8 MB of
// heap: in 4 KiB pages that is ~2,000 page faults, a sixth of a run of brindlex-cli names on a
// virtual machine. Meant for a process that runs one command and ends: the heap is not trimmed.
void UseLargePagesForHeap(std::size_t bytes);

} // namespace brindlex
