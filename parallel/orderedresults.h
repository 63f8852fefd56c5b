#pragma once
// Independent pieces of work computed on several threads and handed back in
// the order given: the stops of a sweep, the vehicles of a fleet, the
// samples of a margin study. Whatever the number of threads, the caller
// takes the results one after another in index order, so its output does
// not depend on it. Memory stays bounded: the threads keep at most a few
// results each ahead of the one the caller takes.
//
// With one job, or when no thread can be started, each result is computed
// when it is taken, on the caller's thread, unless the caller asks to stay
// free (a window that answers Esc while one long piece runs): then one
// thread computes the pieces and the caller only waits.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace welkor {

// The number of threads for `jobs` jobs on `count` pieces of work: at
// least 1, at most one per piece.
inline int threadsFor(int jobs, std::size_t count) {
    return static_cast<int>(
        std::clamp<std::size_t>(count, 1, static_cast<std::size_t>(std::max(jobs, 1))));
}

template <class Result>
class OrderedResults {
  public:
    // Computes work(i) for every i below `count`; `cancelled` turns true when
    // the caller needs no more results (long work may look at it and end
    // early: its result is then never taken).
    using Work = std::function<Result(std::size_t index, const std::atomic<bool>& cancelled)>;

    // Results kept ahead per thread.
    static constexpr std::size_t kAheadPerThread = 2;

    OrderedResults(std::size_t count, int jobs, Work work, bool callerStaysFree = false)
        : count_(count), work_(std::move(work)) {
        const int threads = threadsFor(jobs, count);
        if (threads <= 1 && !(callerStaysFree && count > 0)) {
            return;
        }
        slots_.resize(kAheadPerThread * static_cast<std::size_t>(threads));
        threads_.reserve(static_cast<std::size_t>(threads));
        for (int t = 0; t < threads; ++t) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: those that started do the work
            }
        }
    }

    // Tells the threads to stop and waits for them.
    ~OrderedResults() {
        cancel();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    OrderedResults(const OrderedResults&) = delete;
    OrderedResults& operator=(const OrderedResults&) = delete;

    std::size_t size() const { return count_; }

    // The result of piece `taken()`, the next in order, waiting for it.
    // Rethrows what its work threw.
    Result take() {
        const std::size_t index = taken_++;
        if (threads_.empty()) {
            Result result = work_(index, cancelled_);
            ++finished_;
            return result;
        }
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[index % slots_.size()];
        ready_.wait(lock, [&] { return slot.index == index && slot.done; });
        std::optional<Result> result = std::move(slot.result);
        const std::exception_ptr error = slot.error;
        slot = Slot{};
        ++takenUpTo_;
        lock.unlock();
        room_.notify_all();
        if (error) {
            std::rethrow_exception(error);
        }
        return std::move(*result);
    }

    // Waits until the number of finished pieces differs from `known` or the
    // next piece in order is ready; returns the number finished.
    std::size_t waitForProgress(std::size_t known) {
        return waitForProgress(known, std::chrono::milliseconds::max()).finished;
    }

    struct Progress {
        std::size_t finished = 0;
        bool nextReady = false;  // the next piece in order can be taken at once
    };
    // As above, waiting at most `patience`.
    Progress waitForProgress(std::size_t known, std::chrono::milliseconds patience) {
        if (threads_.empty()) {
            return {finished_, true};
        }
        std::unique_lock lock(mutex_);
        const std::size_t next = taken_;
        Slot& slot = slots_[next % slots_.size()];
        const auto nextReady = [&] { return next >= count_ || (slot.index == next && slot.done); };
        const auto moved = [&] { return finished_ != known || nextReady(); };
        if (patience == std::chrono::milliseconds::max()) {
            ready_.wait(lock, moved);
        } else {
            ready_.wait_for(lock, patience, moved);
        }
        return {finished_, nextReady()};
    }

    void cancel() {
        cancelled_ = true;
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
    }

  private:
    struct Slot {
        std::size_t index = static_cast<std::size_t>(-1);
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    void serve() {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                // A thread takes the next piece only when its slot is free,
                // that is when the caller has taken the piece a round before.
                room_.wait(lock, [&] {
                    return stopping_ || next_ >= count_ || next_ < takenUpTo_ + slots_.size();
                });
                if (stopping_ || next_ >= count_) {
                    return;
                }
                index = next_++;
                slots_[index % slots_.size()].index = index;
            }
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(work_(index, cancelled_));
            } catch (...) {
                error = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                Slot& slot = slots_[index % slots_.size()];
                slot.result = std::move(result);
                slot.error = error;
                slot.done = true;
                ++finished_;
            }
            ready_.notify_all();
        }
    }

    const std::size_t count_;
    const Work work_;
    std::atomic<bool> cancelled_ = false;
    std::size_t taken_ = 0;  // the caller's: the next index it takes

    std::mutex mutex_;
    std::condition_variable ready_;  // a piece was finished
    std::condition_variable room_;   // a slot was emptied, or the work ends
    std::vector<Slot> slots_;
    std::size_t next_ = 0;       // the next piece a thread takes
    std::size_t takenUpTo_ = 0;  // the pieces before this one are taken
    std::atomic<std::size_t> finished_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// What the caller of forEachInOrder hears and answers while it waits, all
// on its own thread.
struct OrderedWatch {
    // How long the caller waits for work without hearing anything.
    static constexpr std::chrono::milliseconds kPatience{50};

    // The number of pieces finished, whenever it changes while the caller
    // waits, and again after every kPatience that passed without a change.
    std::function<void(std::size_t finished, std::size_t count)> progress;
    // Asked after each kPatience that passed while the caller waited for
    // the next result: true ends the work there (the pieces being computed
    // are told so by their `cancelled` and none is taken any more).
    std::function<bool()> stopRequested;
    // The work runs on a thread of its own even with one job, so that the
    // caller can answer (progress, stopRequested) while one piece takes long.
    bool callerStaysFree = false;
};

// Every result of `work` handed to `take` in order, on the calling thread.
// `take` returns false to end early (the rest is then not computed). Returns
// false when the watch's stopRequested ended the work, true otherwise.
template <class Result>
bool forEachInOrder(std::size_t count, int jobs, typename OrderedResults<Result>::Work work,
                    const std::function<bool(std::size_t index, Result&& result)>& take,
                    const OrderedWatch& watch) {
    OrderedResults<Result> results(count, jobs, std::move(work), watch.callerStaysFree);
    const bool watched = watch.progress || watch.stopRequested;
    std::size_t reported = static_cast<std::size_t>(-1);
    for (std::size_t index = 0; index < count; ++index) {
        while (watched) {
            const auto now = results.waitForProgress(reported, OrderedWatch::kPatience);
            const bool quiet = now.finished == reported && !now.nextReady;
            if (watch.progress && (now.finished != reported || quiet)) {
                watch.progress(now.finished, count);
            }
            reported = now.finished;
            if (quiet && watch.stopRequested && watch.stopRequested()) {
                results.cancel();
                return false;
            }
            if (now.nextReady) {
                break;
            }
        }
        if (!take(index, results.take())) {
            return true;
        }
    }
    return true;
}

// As above, with `progress`, if set, called on the calling thread with the
// number of pieces finished whenever it changes while the caller waits.
template <class Result>
void forEachInOrder(
    std::size_t count, int jobs, typename OrderedResults<Result>::Work work,
    const std::function<bool(std::size_t index, Result&& result)>& take,
    const std::function<void(std::size_t finished, std::size_t count)>& progress = {}) {
    OrderedWatch watch;
    watch.progress = progress;
    forEachInOrder<Result>(count, jobs, std::move(work), take, watch);
}

}  // namespace welkor
