/*
 * Holds figures either as floats or as the packed bytes of extended values, and computes
 * statistics over them by index and by iteration. meanOf, standardDeviationOf and countBeyond each
 * take one pass in the stored order. quantileOf and histogramOf expect the column sorted
 * ascending, so sort() must run before them.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace welkor {

namespace {

// The cap of defaultBinCount: 10 000 values give a root of 100, clamped to 50.
constexpr int kMostDefaultBins = 50;

}  // namespace

// Both constructors pick the extended width, so no value is rounded to float on the way in.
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

// Copies as many of the value's bytes as the packed array holds; operator[] and the sort
// comparator copy the same count back.
void FigureColumn::push_back(Extended value) {
    if (width_ == Width::Single) {
        singles_.push_back(static_cast<float>(value));
        return;
    }
    Packed packed{};
    std::memcpy(packed.bytes.data(), &value, packed.bytes.size());
    wide_.push_back(packed);
}

Extended FigureColumn::operator[](std::size_t index) const {
    if (width_ == Width::Single) {
        return singles_[index];
    }
    Extended value = 0;
    std::memcpy(&value, wide_[index].bytes.data(), wide_[index].bytes.size());
    return value;
}

void FigureColumn::sort() {
    if (width_ == Width::Single) {
        std::sort(singles_.begin(), singles_.end());
        return;
    }
    // Each side is unpacked before comparing, so the order is numeric and not the order of the
    // bytes.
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
    return first + sum / static_cast<Extended>(values.size());
}

// Example: values 1 and 3 with mean 2 give squares 2, divided by n − 1 = 1, so the result is √2 ≈
// 1.414.
Extended standardDeviationOf(const FigureColumn& values, Extended mean) {
    if (values.size() < 2) {
        return 0;
    }
    Extended squares = 0;
    for (const Extended v : values) {
        squares += (v - mean) * (v - mean);
    }
    return std::sqrt(squares / static_cast<Extended>(values.size() - 1));
}

Extended quantileOf(const FigureColumn& sorted, Extended p) {
    if (sorted.empty()) {
        return 0;
    }
    // Example: 5 values and p = 0.3 give h = 1.2, so below is 1, fraction 0.2 and the result x1 +
    // 0.2 (x2 − x1). With p = 1, h = 4 and below + 1 = 5 reaches the size, so the last value is
    // returned.
    const Extended h = static_cast<Extended>(sorted.size() - 1) * std::clamp<Extended>(p, 0, 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(h));
    if (below + 1 >= sorted.size()) {
        return sorted.back();
    }
    const Extended fraction = h - static_cast<Extended>(below);
    const Extended a = sorted[below], b = sorted[below + 1];
    // An infinite order statistic (a sample that does not stop) is not
    // interpolated towards: the formula would give NaN from ∞ − ∞ or 0 × ∞.
    if (fraction == 0 || a == b) {
        return a;
    }
    // When a is finite, b is the infinite neighbour and is returned; otherwise a is.
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return std::isfinite(a) ? b : a;
    }
    return a + fraction * (b - a);
}

std::size_t countBeyond(const FigureColumn& values, const Limit& limit) {
    return static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [&](Extended v) {
        return limit.side == LimitSide::Above ? v > limit.value : v < limit.value;
    }));
}

// Example: 10 values give ceil(3.16) = 4 bins; 0 values give 0, clamped up to 1.
int defaultBinCount(std::size_t values) {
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
    // One bin then holds every value, with the span as its width.
    if (span == 0 || bins < 2) {
        histogram.binWidth = span;
        histogram.counts.assign(1, sorted.size());
        return histogram;
    }
    histogram.binWidth = span / bins;
    histogram.counts.assign(static_cast<std::size_t>(bins), 0);
    for (const Extended v : sorted) {
        const Extended position = (v - histogram.low) / histogram.binWidth;
        // The largest value lands exactly at position bins, so it is clamped into the last bin.
        // Example: values 0 to 10 in 5 bins of width 2 put 10 at position 5, counted in bin 4.
        const auto bin =
            std::min(static_cast<std::size_t>(position), static_cast<std::size_t>(bins - 1));
        ++histogram.counts[bin];
    }
    return histogram;
}

}  // namespace welkor
