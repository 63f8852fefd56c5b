#pragma once
// Statistics of a sample of figures: mean, standard deviation, quantiles,
// the share beyond a limit, a histogram. Sums run in extended precision in
// the sample's order, so the same figures give the same statistics bit for
// bit.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "extended.h"

namespace welkor {

Extended meanOf(const std::vector<Extended>& values);
// The sample standard deviation (the n - 1 form) around `mean`; 0 for
// fewer than two values.
Extended standardDeviationOf(const std::vector<Extended>& values, Extended mean);

// The p-quantile (0 <= p <= 1) of values sorted ascending, by linear
// interpolation between order statistics (Hyndman and Fan's definition 7,
// the default of R and NumPy and the spreadsheets' PERCENTILE.INC): with
// h = (n - 1) p, x[floor h] + (h - floor h) (x[floor h + 1] - x[floor h]),
// counting from 0. The median of an even count is the mean of the middle
// two. Next to an infinite value (−∞ first, +∞ last) the quantile is that
// infinity wherever the interpolation would reach into it.
Extended quantileOf(const std::vector<Extended>& sorted, Extended p);

enum class LimitSide : std::uint8_t {
    Above,  // beyond the limit: a figure above it (a distance, τ)
    Below,  // a figure below it (λ, N/Q)
};

struct Limit {
    Extended value = 0;
    LimitSide side = LimitSide::Above;
};

// How many values lie beyond the limit (strictly).
std::size_t countBeyond(const std::vector<Extended>& values, const Limit& limit);

// Equal bins from the smallest value to the largest; bin i holds the values
// from low + i width up to (not including) the next bin's start, the last
// bin also the largest value. All values equal: one bin of width 0.
struct Histogram {
    Extended low = 0;
    Extended binWidth = 0;
    std::vector<std::size_t> counts;

    Extended binLow(std::size_t bin) const { return low + binWidth * static_cast<Extended>(bin); }
    Extended binHigh(std::size_t bin) const { return binLow(bin + 1); }
};

// The square root of the count of values, rounded up, at most 50: enough
// bins to show the shape of 10 000 samples without gaps between them.
int defaultBinCount(std::size_t values);

// Of values sorted ascending; `bins` at least 1. Empty for no values.
Histogram histogramOf(const std::vector<Extended>& sorted, int bins);

}  // namespace welkor
