#include "core/batch/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace brindlex {

namespace {

// Items a thread takes at a time: few enough that the cores share the end evenly, enough that
// the lock is taken rarely.
constexpr std::size_t kChunk = 16;
static_assert(kOrderedWindow % kChunk == 0);

class OrderedRun {
public:
    OrderedRun(std::size_t count, const std::function<void(std::size_t)>& work)
        : count_(count), chunks_((count + kChunk - 1) / kChunk), work_(work), outcome_(chunks_) {}

    ~OrderedRun() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : helpers_) t.join();
    }
    OrderedRun(const OrderedRun&) = delete;
    OrderedRun& operator=(const OrderedRun&) = delete;

    void StartHelpers() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t wanted = std::min<std::size_t>(cores, chunks_) - (chunks_ ? 1 : 0);
        for (std::size_t t = 0; t < wanted; ++t) {
            try {
                helpers_.emplace_back([this] {
                    std::unique_lock<std::mutex> lock(mutex_);
                    for (;;) {
                        changed_.wait(lock, [&] { return stop_ || next_ == chunks_ || MayTake(); });
                        if (stop_ || next_ == chunks_) return;
                        Run(next_++, lock);
                    }
                });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: those there do the rest
            }
        }
    }

    // Waits until chunk c is worked on, the calling thread working on chunks meanwhile; returns the
    // end of its items that were done, short of the chunk's end when one threw.
    std::size_t WaitFor(std::size_t c) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!outcome_[c].Done) {
            if (next_ < chunks_ && MayTake())
                Run(next_++, lock);
            else
                changed_.wait(lock);
        }
        return outcome_[c].End;
    }

    [[noreturn]] void Rethrow(std::size_t c) { std::rethrow_exception(outcome_[c].Thrown); }

    void Handed(std::size_t c) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            handed_ = c + 1;
        }
        changed_.notify_all();
    }

    std::size_t Chunks() const { return chunks_; }

private:
    bool MayTake() const { return next_ < handed_ + kOrderedWindow / kChunk; }

    // Works on chunk c with the lock let go meanwhile.
    void Run(std::size_t c, std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        const std::size_t end = std::min(count_, (c + 1) * kChunk);
        Outcome outcome{true, c * kChunk, nullptr};
        try {
            for (; outcome.End < end; ++outcome.End) work_(outcome.End);
        } catch (...) {
            outcome.Thrown = std::current_exception();
        }
        lock.lock();
        outcome_[c] = outcome;
        changed_.notify_all();
    }

    struct Outcome {
        bool Done = false;
        std::size_t End;             // the item that threw, else the chunk's end
        std::exception_ptr Thrown;  // what it threw
    };

    const std::size_t count_;
    const std::size_t chunks_;
    const std::function<void(std::size_t)>& work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Outcome> outcome_;
    std::size_t next_ = 0;    // the first chunk nobody has taken
    std::size_t handed_ = 0;  // the chunks whose items are all handed on
    bool stop_ = false;
    std::vector<std::thread> helpers_;
};

} // namespace

void ForEachInOrder(std::size_t count, const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& hand) {
    OrderedRun run(count, work);
    run.StartHelpers();
    for (std::size_t c = 0; c < run.Chunks(); ++c) {
        const std::size_t end = run.WaitFor(c);
        for (std::size_t i = c * kChunk; i < end; ++i) hand(i);
        if (end < std::min(count, (c + 1) * kChunk)) run.Rethrow(c);
        run.Handed(c);
    }
}

} // namespace brindlex
