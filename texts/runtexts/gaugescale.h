#pragma once
// The scale of a needle gauge and what it shows of a value: the value held
// at the nearer end of the scale when it lies beyond it. The window's gauges
// and the tool's JSON show the same reading through it.

#include <algorithm>

namespace welkor {

struct GaugeScale {
    int min = 0;
    int max = 0;  // not below min
};

// The brake pipe and the cylinder gauges: 100 units to the bar, 0 to 10 bar.
inline constexpr GaugeScale kPressureGaugeScale{0, 1000};

constexpr int gaugeReading(int value, GaugeScale scale) {
    return std::clamp(value, scale.min, scale.max);
}

}  // namespace welkor
