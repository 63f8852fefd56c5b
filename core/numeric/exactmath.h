#pragma once
// Logarithm, exponential and power from + − × ÷ only. IEEE 754 rounds these
// exactly on every processor, while the logarithm and exponential of the
// processor (x87) or of the C library may differ in the last bit between
// processors; a figure that a file, a seed or an output pins is computed
// with these instead.

#include "extended.h"

namespace welkor {

// The natural logarithm of a positive finite x: x is split exactly into
// 2^e m with m in [√½, √2), and log m = 2 atanh s with s = (m − 1) / (m + 1),
// |s| ≤ 0.172, summed to the term s^29 / 29 (the next one is below 2^-70 of
// the sum). Within a few units in the last place of the extended format
// (relative error below 1e-18).
Extended naturalLog(Extended x);

// e^x for a finite x: x = k ln 2 + r with k a whole number and |r| ≤ ½ ln 2,
// ln 2 split so that k times its upper part is exact; e^r by its series to
// the term r^24 / 24! (below 2^-80 of the sum), and e^x = 2^k e^r, scaled
// exactly. Within a few units in the last place of the extended format.
// Overflows to infinity and underflows to 0 as the format does.
Extended naturalExp(Extended x);

// x^y for x > 0: e^(y log x), by naturalExp and naturalLog; 0^y is 0 for
// y > 0 and 1 for y = 0. A negative x, or 0 to a negative power, gives a
// NaN. The rounding of y log x carries over to the power relative to it:
// within about 3 + |y log x| units in the last place (for the braking
// curves' λ^0.428, |y log x| < 3).
Extended power(Extended x, Extended y);

}  // namespace welkor
