#include "statistics.h"

#include <algorithm>
#include <cmath>

namespace welkor {

namespace {

constexpr int kMostDefaultBins = 50;

}  // namespace

Extended meanOf(const std::vector<Extended>& values) {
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

Extended standardDeviationOf(const std::vector<Extended>& values, Extended mean) {
    if (values.size() < 2) {
        return 0;
    }
    Extended squares = 0;
    for (const Extended v : values) {
        squares += (v - mean) * (v - mean);
    }
    return std::sqrt(squares / static_cast<Extended>(values.size() - 1));
}

Extended quantileOf(const std::vector<Extended>& sorted, Extended p) {
    if (sorted.empty()) {
        return 0;
    }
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
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return std::isfinite(a) ? b : a;
    }
    return a + fraction * (b - a);
}

std::size_t countBeyond(const std::vector<Extended>& values, const Limit& limit) {
    return static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [&](Extended v) {
        return limit.side == LimitSide::Above ? v > limit.value : v < limit.value;
    }));
}

int defaultBinCount(std::size_t values) {
    const auto root = static_cast<int>(std::ceil(std::sqrt(static_cast<Extended>(values))));
    return std::clamp(root, 1, kMostDefaultBins);
}

Histogram histogramOf(const std::vector<Extended>& sorted, int bins) {
    Histogram histogram;
    if (sorted.empty()) {
        return histogram;
    }
    histogram.low = sorted.front();
    const Extended span = sorted.back() - sorted.front();
    if (span == 0 || bins < 2) {
        histogram.binWidth = span;
        histogram.counts.assign(1, sorted.size());
        return histogram;
    }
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
