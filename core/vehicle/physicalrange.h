#pragma once
// The values a quantity of a vehicle can take on a real vehicle: a low and a
// high end, each included or not. `contains` is the one rule that decides
// whether a value is acceptable, wherever a value is checked: the sheet's
// field, the bounds of a design search, the ends of a tolerance band and the
// draws of a margin study.

#include <cmath>

#include "extended.h"

namespace welkor {

struct PhysicalRange {
    Extended low = -HUGE_VALL;
    bool lowIncluded = false;
    Extended high = HUGE_VALL;
    bool highIncluded = false;

    constexpr bool contains(Extended v) const {
        return (lowIncluded ? v >= low : v > low) && (highIncluded ? v <= high : v < high);
    }
};

}  // namespace welkor
