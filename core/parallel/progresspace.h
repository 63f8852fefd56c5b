#pragma once
// The pace of a long piece of work (the samples of a study, the vehicles of
// a fleet): when its progress is worth showing again, and how long the rest
// will take at the pace kept so far. Times are milliseconds on any steady
// clock the caller reads (a window's timer, the tool's clock, a test's own
// numbers); nothing here reads a clock itself.

#include <algorithm>
#include <cstddef>
#include <optional>

namespace welkor {

class ProgressPace {
  public:
    // How often the progress is shown again: at least twice a second.
    static constexpr long long kShowEveryMs = 250;
    // The time to wait after the start before the rest is estimated: the
    // first pieces also pay for starting the threads.
    static constexpr long long kSettleMs = 500;

    ProgressPace(std::size_t total, long long startMs) : total_(total), startMs_(startMs) {}

    std::size_t total() const { return total_; }

    // Whether a progress of `done` at `nowMs` is to be shown: the first one,
    // the last one (everything done), and otherwise one every kShowEveryMs.
    // True marks it shown.
    bool due(std::size_t done, long long nowMs) {
        if (shownMs_ && done < total_ && nowMs - *shownMs_ < kShowEveryMs) {
            return false;
        }
        shownMs_ = nowMs;
        return true;
    }

    // The time left at `nowMs` with `done` pieces finished, in milliseconds:
    // the pieces still to do at the mean pace since the start. None before
    // the first piece is finished or before kSettleMs have passed.
    std::optional<long long> remainingMs(std::size_t done, long long nowMs) const {
        const long long elapsedMs = std::max(nowMs - startMs_, 0LL);
        if (done == 0 || elapsedMs < kSettleMs) {
            return std::nullopt;
        }
        if (done >= total_) {
            return 0;
        }
        // In long double: a million pieces times hours in milliseconds
        // would not fit a product of integers.
        const long double perPiece = static_cast<long double>(elapsedMs) / done;
        return static_cast<long long>(perPiece * static_cast<long double>(total_ - done) + 0.5L);
    }

  private:
    std::size_t total_;
    long long startMs_;
    std::optional<long long> shownMs_;
};

}  // namespace welkor
