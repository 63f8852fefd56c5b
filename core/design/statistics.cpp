/*
 * Keeps figures either as floats or as 10-byte packed extended values, converting on the way in
 * (push_back, set) and on the way out (operator[]), with every column operation branching on
 * width_. The free functions read such columns for sample statistics: a mean, the sample standard
 * deviation, interpolated quantiles, a count beyond a limit and histograms. quantileRanks tells
 * which order statistics quantileOfOrdered will ask for, so a caller can first fetch just those
 * with orderStatisticsOf. orderStatisticsOf re-reads the figures through a scan on each pass,
 * narrowing to one of 65 536 cells until few enough remain to select among in memory.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace welkor {

namespace {

// Caps defaultBinCount: the square root reaches 50 at 2 500 values, so any larger count gets 50
// bins.
constexpr int kMostDefaultBins = 50;

}  // namespace

// Both constructors make an Extended column, so each given value comes back bit for bit.
FigureColumn::FigureColumn(std::initializer_list<Extended> values) : width_(Width::Extended) {
    reserve(values.size());
    for (const Extended v : values) {
        push_back(v);
    }
}

FigureColumn::FigureColumn(const std::vector<Extended>& values) : width_(Width::Extended) {
    reserve(values.size());
    for (const Extended v : values) {
        push_back(v);
    }
}

void FigureColumn::reserve(std::size_t count) {
    if (width_ == Width::Single) {
        singles_.reserve(count);
    } else {
        wide_.reserve(count);
    }
}

void FigureColumn::push_back(Extended value) {
    if (width_ == Width::Single) {
        singles_.push_back(static_cast<float>(value));
        return;
    }
    Packed packed{};
    // Copies only the 10 bytes that, as the header states, hold the whole extended format; the
    // rest of the value's slot is not kept.
    std::memcpy(packed.bytes.data(), &value, packed.bytes.size());
    wide_.push_back(packed);
}

Extended FigureColumn::operator[](std::size_t index) const {
    if (width_ == Width::Single) {
        return singles_[index];
    }
    // Zeroed first so that the bytes of the slot beyond the 10 copied are defined.
    Extended value = 0;
    std::memcpy(&value, wide_[index].bytes.data(), wide_[index].bytes.size());
    return value;
}

void FigureColumn::keepFinite() {
    if (width_ == Width::Single) {
        // std::erase_if keeps the survivors in their relative order, as the header promises.
        std::erase_if(singles_, [](float v) { return !std::isfinite(v); });
        return;
    }
    std::erase_if(wide_, [](const Packed& p) {
        Extended v = 0;
        std::memcpy(&v, p.bytes.data(), p.bytes.size());
        return !std::isfinite(v);
    });
}

void FigureColumn::resize(std::size_t count) {
    if (width_ == Width::Single) {
        singles_.resize(count);
    } else {
        wide_.resize(count);
    }
}

void FigureColumn::set(std::size_t index, Extended value) {
    if (width_ == Width::Single) {
        singles_[index] = static_cast<float>(value);
        return;
    }
    std::memcpy(wide_[index].bytes.data(), &value, wide_[index].bytes.size());
}

void FigureColumn::sort() {
    if (width_ == Width::Single) {
        std::sort(singles_.begin(), singles_.end());
        return;
    }
    // Packed figures are compared by their unpacked value, because their bytes do not sort in
    // numeric order.
    std::sort(wide_.begin(), wide_.end(), [](const Packed& a, const Packed& b) {
        Extended x = 0;
        Extended y = 0;
        std::memcpy(&x, a.bytes.data(), a.bytes.size());
        std::memcpy(&y, b.bytes.data(), b.bytes.size());
        return x < y;
    });
}

Extended meanOf(const FigureColumn& values) {
    if (values.empty()) {
        return 0;
    }
    // Summed as differences from the first value: equal values give that
    // value exactly, and close ones lose no digits to a large sum.
    const Extended first = values.front();
    Extended sum = 0;
    for (const Extended v : values) {
        sum += v - first;
    }
    // Example: 3, 5, 7 give differences 0, 2, 4, a sum of 6 and 3 + 6 / 3 = 5.
    return first + sum / static_cast<Extended>(values.size());
}

Extended standardDeviationOf(const FigureColumn& values, Extended mean) {
    if (values.size() < 2) {
        return 0;
    }
    Extended squares = 0;
    for (const Extended v : values) {
        squares += (v - mean) * (v - mean);
    }
    // Example: 3, 5, 7 around mean 5 give squares 4 + 0 + 4 = 8, and sqrt(8 / 2) = 2.
    return std::sqrt(squares / static_cast<Extended>(values.size() - 1));
}

Extended quantileOf(const FigureColumn& sorted, Extended p) {
    return quantileOfOrdered(sorted.size(), p, [&sorted](std::size_t i) { return sorted[i]; });
}

std::vector<std::size_t> quantileRanks(std::size_t count, Extended p) {
    if (count == 0) {
        return {};
    }
    // Example: count 4, p 0.5 gives h = 1.5 and ranks {1, 2}; count 5, p 1 gives h = 4 and only
    // {4}, the last.
    const Extended h = static_cast<Extended>(count - 1) * std::clamp<Extended>(p, 0, 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(h));
    if (below + 1 >= count) {
        return {count - 1};
    }
    return {below, below + 1};
}

Extended quantileOfOrdered(std::size_t count, Extended p,
                           const std::function<Extended(std::size_t)>& at) {
    if (count == 0) {
        return 0;
    }
    // Computed as in quantileRanks, so `at` is only asked for the ranks that function returns.
    const Extended h = static_cast<Extended>(count - 1) * std::clamp<Extended>(p, 0, 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(h));
    if (below + 1 >= count) {
        return at(count - 1);
    }
    // Example: 1, 2, 3, 4 at p 0.5 give h = 1.5, a = 2, b = 3, fraction 0.5 and 2.5.
    const Extended fraction = h - static_cast<Extended>(below);
    const Extended a = at(below), b = at(below + 1);
    // An infinite order statistic (a sample that does not stop) is not
    // interpolated towards: the formula would give NaN from ∞ − ∞ or 0 × ∞.
    if (fraction == 0 || a == b) {
        return a;
    }
    if (!std::isfinite(a) || !std::isfinite(b)) {
        // Whichever neighbour is infinite is returned: −∞ as a, or +∞ as b.
        return std::isfinite(a) ? b : a;
    }
    return a + fraction * (b - a);
}

std::vector<Extended> orderStatisticsOf(const FigureScan& scan, std::size_t count,
                                        const std::vector<std::size_t>& ranks,
                                        std::size_t mostKept) {
    // The first pass counts the infinities and finds the range of the finite figures that later
    // passes split.
    std::size_t below = 0;  // −∞
    std::size_t above = 0;  // +∞
    Extended low = HUGE_VALL;
    Extended high = -HUGE_VALL;
    scan([&](Extended v) {
        if (v == -HUGE_VALL) {
            ++below;
        } else if (v == HUGE_VALL) {
            ++above;
        } else {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    });
    // The same 65 536 cells whose counts and bounds studymemory.cpp budgets for each pass.
    constexpr std::size_t kCells = std::size_t{1} << 16;
    std::vector<Extended> statistics;
    for (const std::size_t rank : ranks) {
        // −∞ sorts first, so the lowest `below` ranks are −∞ and the top `above` ranks are +∞.
        if (rank < below) {
            statistics.push_back(-HUGE_VALL);
            continue;
        }
        if (rank >= count - above) {
            statistics.push_back(HUGE_VALL);
            continue;
        }
        // The finite figures in question: those in the chosen cell of
        // every pass so far, between cellLow and cellHigh; `before` finite
        // figures lie below them.
        struct Cut {
            Extended low;
            Extended width;
            std::size_t cell;
        };
        std::vector<Cut> cuts;
        const auto cellOf = [](const Cut& cut, Extended v) {
            // The clamp puts a figure equal to the range's top, whose quotient would be kCells,
            // into the last cell.
            return std::min(static_cast<std::size_t>((v - cut.low) / cut.width), kCells - 1);
        };
        // Membership is worked out again from the cuts of each earlier pass, so no figures need be
        // kept between passes.
        const auto inQuestion = [&cuts, &cellOf](Extended v) {
            if (!std::isfinite(v)) {
                return false;
            }
            for (const Cut& cut : cuts) {
                if (cellOf(cut, v) != cut.cell) {
                    return false;
                }
            }
            return true;
        };
        // The rank counted among the finite figures only.
        const std::size_t wanted = rank - below;
        std::size_t before = 0;
        std::size_t members = count - below - above;
        Extended cellLow = low;
        Extended cellHigh = high;
        for (;;) {
            if (cellLow == cellHigh) {
                statistics.push_back(cellLow);
                break;
            }
            const Cut cut{cellLow, (cellHigh - cellLow) / static_cast<Extended>(kCells), 0};
            // A range so narrow that its width divided by kCells is not positive cannot be split
            // further, so its members are kept and selected directly.
            if (members <= mostKept || !(cut.width > 0)) {
                std::vector<Extended> kept;
                kept.reserve(members);
                scan([&](Extended v) {
                    if (inQuestion(v)) {
                        kept.push_back(v);
                    }
                });
                // Counted among the kept figures, since `before` finite figures lie below them.
                const auto nth = kept.begin() + static_cast<std::ptrdiff_t>(wanted - before);
                std::nth_element(kept.begin(), nth, kept.end());
                statistics.push_back(*nth);
                break;
            }
            std::vector<std::size_t> counts(kCells, 0);
            std::vector<Extended> lows(kCells, HUGE_VALL);
            std::vector<Extended> highs(kCells, -HUGE_VALL);
            scan([&](Extended v) {
                if (inQuestion(v)) {
                    const std::size_t cell = cellOf(cut, v);
                    ++counts[cell];
                    lows[cell] = std::min(lows[cell], v);
                    highs[cell] = std::max(highs[cell], v);
                }
            });
            std::size_t cell = 0;
            // Example: counts 3, 0, 5 with wanted 4 pass cells 0 and 1 (before 3) and stop at cell
            // 2, where the figure is rank 1.
            while (before + counts[cell] <= wanted) {
                before += counts[cell];
                ++cell;
            }
            cuts.push_back({cut.low, cut.width, cell});
            members = counts[cell];
            // The next range is the smallest and largest figure actually seen in the cell, which
            // may be narrower than the cell itself.
            cellLow = lows[cell];
            cellHigh = highs[cell];
        }
    }
    return statistics;
}

std::size_t countBeyond(const FigureColumn& values, const Limit& limit) {
    return static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [&](Extended v) {
        // A figure equal to the limit is not counted on either side.
        return limit.side == LimitSide::Above ? v > limit.value : v < limit.value;
    }));
}

int defaultBinCount(std::size_t values) {
    // Example: 10 000 values give 100, clamped to 50; no values give 0, clamped to 1.
    const auto root = static_cast<int>(std::ceil(std::sqrt(static_cast<Extended>(values))));
    return std::clamp(root, 1, kMostDefaultBins);
}

Histogram histogramOf(const FigureColumn& sorted, int bins) {
    Histogram histogram;
    if (sorted.empty()) {
        return histogram;
    }
    histogram.low = sorted.front();
    const Extended span = sorted.back() - sorted.front();
    // One bin then holds all the figures.
    if (span == 0 || bins < 2) {
        histogram.binWidth = span;
        histogram.counts.assign(1, sorted.size());
        return histogram;
    }
    // Example: figures 0 to 10 in 5 bins have width 2; the figure 10 lands at position 5 and is
    // clamped into bin 4.
    histogram.binWidth = span / bins;
    histogram.counts.assign(static_cast<std::size_t>(bins), 0);
    for (const Extended v : sorted) {
        const Extended position = (v - histogram.low) / histogram.binWidth;
        const auto bin =
            std::min(static_cast<std::size_t>(position), static_cast<std::size_t>(bins - 1));
        ++histogram.counts[bin];
    }
    return histogram;
}

}  // namespace welkor
