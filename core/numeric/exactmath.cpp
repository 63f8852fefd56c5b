#include "exactmath.h"

#include <cmath>
#include <limits>

namespace welkor {

namespace {

// ln 2 split so that a whole number of up to 23 bits times the upper part
// (41 bits) is exact.
constexpr Extended kLn2High = 0x1.62e42fefa3p-1L;
constexpr Extended kLn2Low = 2.82352905630315771225884481750134360e-13L;

}  // namespace

Extended naturalLog(Extended x) {
    int e = 0;
    Extended m = std::frexp(x, &e);  // x = m 2^e, m in [1/2, 1): exact
    constexpr Extended kHalfRoot2 = 0.707106781186547524400844362104849039L;
    if (m < kHalfRoot2) {
        m *= 2;
        --e;
    }
    const Extended s = (m - 1) / (m + 1);
    const Extended s2 = s * s;
    Extended sum = 0;
    for (int k = 29; k >= 3; k -= 2) {
        sum = (sum + 1.0L / k) * s2;
    }
    const Extended logM = 2 * s + 2 * s * sum;
    const auto exponent = static_cast<Extended>(e);
    return exponent * kLn2High + (exponent * kLn2Low + logM);
}

Extended naturalExp(Extended x) {
    if (std::isnan(x)) {
        return x;
    }
    // Beyond these e^x is infinite or below the smallest subnormal.
    constexpr Extended kOverflow = 11357.3L;
    constexpr Extended kUnderflow = -11400.0L;
    if (x > kOverflow) {
        return std::numeric_limits<Extended>::infinity();
    }
    if (x < kUnderflow) {
        return 0;
    }
    constexpr Extended kInvLn2 = 1.44269504088896340735992468100189214L;
    // k rounded to the nearest whole number; |k| < 2^15, so k ln2High is
    // exact and so is the subtraction (Sterbenz).
    const Extended k = std::nearbyint(x * kInvLn2);
    const Extended r = (x - k * kLn2High) - k * kLn2Low;
    Extended sum = 1;
    for (int n = 24; n >= 1; --n) {
        sum = 1 + sum * r / n;
    }
    // Scaling by 2^k in two halves so that neither overflows nor loses a
    // subnormal result's bits before the last.
    const int whole = static_cast<int>(k);
    const int half = whole / 2;
    return std::ldexp(std::ldexp(sum, half), whole - half);
}

Extended power(Extended x, Extended y) {
    if (x == 0) {
        if (y > 0) {
            return 0;
        }
        return y == 0 ? 1 : std::numeric_limits<Extended>::quiet_NaN();
    }
    if (!(x > 0)) {
        return std::numeric_limits<Extended>::quiet_NaN();
    }
    return naturalExp(y * naturalLog(x));
}

}  // namespace welkor
