#pragma once
// Independent pieces of work computed on several threads and handed back in
// the order given: the stops of a sweep, the vehicles of a fleet, the
// samples of a margin study. Whatever the number of threads, the caller
// takes the results one after another in index order, so its output does
// not depend on it.
//
// A thread takes a batch of consecutive pieces at a time, sized by the
// work: a batch grows while it takes less than about a millisecond and
// shrinks when it takes much longer, so that cheap pieces (a static
// calculation) are not handed over one by one, and costly ones (a stop, a
// vehicle) still spread over every thread. What waits to be taken is
// bounded by its memory, not by a count of pieces: the threads go on past a
// long piece that the caller waits for, until the results finished after it
// hold `waitingBytes`.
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
#include <deque>
#include <exception>
#include <functional>
#include <memory>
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
    // The bytes a result holds, itself and what it owns; without it, its
    // size as a value.
    using Bytes = std::function<std::size_t(const Result& result)>;

    // What the results finished ahead of the caller may hold at most.
    static constexpr std::size_t kWaitingBytes = std::size_t{32} << 20;
    // A batch grows while it takes less than half of this, and shrinks
    // while it takes more than twice.
    static constexpr std::chrono::microseconds kBatchTime{1000};
    static constexpr std::size_t kLargestBatch = 4096;

    OrderedResults(std::size_t count, int jobs, Work work, Bytes bytes = {},
                   std::size_t waitingBytes = kWaitingBytes, bool callerStaysFree = false)
        : count_(count),
          work_(std::move(work)),
          bytes_(std::move(bytes)),
          waitingLimit_(waitingBytes) {
        const int threads = threadsFor(jobs, count);
        if (threads <= 1 && !(callerStaysFree && count > 0)) {
            return;
        }
        threadCount_ = static_cast<std::size_t>(threads);
        threads_.reserve(threadCount_);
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

    // The result of the next piece in order, waiting for it. Rethrows what
    // its work threw, or what kept a thread from taking work (no memory
    // for a batch).
    Result take() {
        const std::size_t index = taken_++;
        if (threads_.empty()) {
            Result result = work_(index, cancelled_);
            ++finished_;
            return result;
        }
        if (!current_ || position_ == current_->count) {
            current_.reset();
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return frontDone() || brokenBefore(); });
            if (!frontDone()) {
                std::rethrow_exception(broken_);
            }
            current_ = std::move(pending_.front());
            pending_.pop_front();
            waiting_ -= current_->bytes;
            lock.unlock();
            room_.notify_all();
            position_ = 0;
        }
        const std::size_t at = position_++;
        if (current_->errors[at]) {
            std::rethrow_exception(current_->errors[at]);
        }
        return std::move(*current_->results[at]);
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
        if (threads_.empty() || (current_ && position_ < current_->count)) {
            return {finished_, true};
        }
        std::unique_lock lock(mutex_);
        const auto nextReady = [&] { return taken_ >= count_ || frontDone() || brokenBefore(); };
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
    // Consecutive pieces from `first`, computed by one thread.
    struct Batch {
        std::size_t first = 0;
        std::size_t count = 0;
        bool done = false;
        std::size_t bytes = 0;  // what its results hold
        std::vector<std::optional<Result>> results;
        std::vector<std::exception_ptr> errors;
    };

    bool frontDone() const { return !pending_.empty() && pending_.front()->done; }
    // A thread could take no more work, and every batch taken before is
    // handed over: the next piece will never come.
    bool brokenBefore() const { return broken_ && pending_.empty(); }

    std::size_t bytesOf(const Result& result) const {
        return bytes_ ? bytes_(result) : sizeof(Result);
    }

    void serve() {
        std::size_t batchSize = 1;
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                // Past the limit, a thread waits until the caller takes a
                // batch; the batch it waits for is always under way, so
                // the work goes on.
                room_.wait(lock, [&] {
                    return stopping_ || next_ >= count_ || waiting_ < waitingLimit_ ||
                           pending_.empty();
                });
                if (stopping_ || next_ >= count_) {
                    return;
                }
                // Near the end no batch takes more than its share of what
                // is left, so that the threads end together.
                const std::size_t share =
                    std::max<std::size_t>(1, (count_ - next_) / (2 * threadCount_));
                const std::size_t size = std::min(batchSize, share);
                try {
                    auto made = std::make_unique<Batch>();
                    made->first = next_;
                    made->count = size;
                    made->results.resize(size);
                    made->errors.resize(size);
                    pending_.push_back(std::move(made));
                } catch (...) {
                    // No memory for the batch: the caller hears it when it
                    // comes to the pieces nobody took.
                    broken_ = std::current_exception();
                    stopping_ = true;
                    lock.unlock();
                    ready_.notify_all();
                    room_.notify_all();
                    return;
                }
                batch = pending_.back().get();
                next_ += size;
            }
            const auto start = std::chrono::steady_clock::now();
            std::size_t computed = 0;
            for (; computed < batch->count && !cancelled_; ++computed) {
                try {
                    batch->results[computed].emplace(work_(batch->first + computed, cancelled_));
                    batch->bytes += bytesOf(*batch->results[computed]);
                } catch (...) {
                    batch->errors[computed] = std::current_exception();
                }
            }
            // Counted once a batch: a count that every thread changed at
            // every piece would keep the threads waiting for each other.
            finished_ += computed;
            const auto took = std::chrono::steady_clock::now() - start;
            if (took < kBatchTime / 2) {
                batchSize = std::min(batchSize * 2, kLargestBatch);
            } else if (took > kBatchTime * 2 && batchSize > 1) {
                batchSize /= 2;
            }
            {
                const std::lock_guard lock(mutex_);
                batch->done = true;
                waiting_ += batch->bytes;
            }
            ready_.notify_all();
        }
    }

    const std::size_t count_;
    const Work work_;
    const Bytes bytes_;
    const std::size_t waitingLimit_;
    std::size_t threadCount_ = 1;
    std::atomic<bool> cancelled_ = false;

    // The caller's: the next index it takes, and the batch it takes from.
    std::size_t taken_ = 0;
    std::unique_ptr<Batch> current_;
    std::size_t position_ = 0;

    std::mutex mutex_;
    std::condition_variable ready_;               // a batch was finished
    std::condition_variable room_;                // a batch was taken, or the work ends
    std::deque<std::unique_ptr<Batch>> pending_;  // in the order of their pieces
    std::size_t next_ = 0;                        // the next piece a thread takes
    std::size_t waiting_ = 0;                     // the bytes of the finished batches in `pending_`
    std::atomic<std::size_t> finished_ = 0;
    bool stopping_ = false;
    std::exception_ptr broken_;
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
// `bytes`, if set, tells what a result holds (see OrderedResults).
template <class Result>
bool forEachInOrder(std::size_t count, int jobs, typename OrderedResults<Result>::Work work,
                    const std::function<bool(std::size_t index, Result&& result)>& take,
                    const OrderedWatch& watch, typename OrderedResults<Result>::Bytes bytes = {}) {
    OrderedResults<Result> results(count, jobs, std::move(work), std::move(bytes),
                                   OrderedResults<Result>::kWaitingBytes, watch.callerStaysFree);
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
    const std::function<void(std::size_t finished, std::size_t count)>& progress = {},
    typename OrderedResults<Result>::Bytes bytes = {}) {
    OrderedWatch watch;
    watch.progress = progress;
    forEachInOrder<Result>(count, jobs, std::move(work), take, watch, std::move(bytes));
}

}  // namespace welkor
