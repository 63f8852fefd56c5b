#include "extended.h"

namespace welkor {

long long truncToInteger(Extended x) {
    // 2^63 is exact in the extended format; the range of long long is
    // [-2^63, 2^63).
    constexpr Extended kLimit = 9223372036854775808.0L;
    if (!(x > -kLimit - 1 && x < kLimit)) {
        throw FloatError(FloatFault::InvalidOperation);
    }
    return static_cast<long long>(x);
}

}  // namespace welkor
