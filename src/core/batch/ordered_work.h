// Work on many items spread over the cores, its results handed on in the items' order.
#pragma once

#include <cstddef>
#include <functional>

namespace brindlex {

// How far the work may run ahead of the results handed on: item i is worked on only after every
// item before i - kOrderedWindow has been handed on, so the caller can keep the results in a ring
// of this many slots (slot i % kOrderedWindow).
constexpr std::size_t kOrderedWindow = 1024;

// Calls work(i) for every i in [0, count) on up to one thread per core at once, the calling thread
// among them, and hand(i) on the calling thread for every i in ascending order, each as soon as
// work(i) and every hand before it are done. work must be safe to run on several threads at once.
// An exception from work or hand stops the rest and comes out of this call, in item order; no
// thread of it is left running either way.
void ForEachInOrder(std::size_t count, const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& hand);

} // namespace brindlex
