#pragma once
// Units of the brake calculations: pressure in bar, area in dm^2 (1 bar on
// 1 dm^2 gives 1 kN), force in kN, mass in t (kN / t = m/s^2), distance in m,
// time in s, speed in m/s inside the model and km/h wherever a person reads
// it.

#include "extended.h"

namespace welkor {

// m/s to km/h: the double 3.6, entering the extended arithmetic with its
// double value.
inline constexpr Extended kMsToKmh = 3.6;
// km/h to m/s: 1 / 3.6 with 3.6 a double, rounded to extended.
inline constexpr Extended kKmhToMs = 0.27777777777777777092L;

// A stored speed in km/h, as every display forms it: the single times 3.6
// in extended precision.
inline Extended kmhOf(float speedMs) {
    return static_cast<Extended>(speedMs) * kMsToKmh;
}

}  // namespace welkor
