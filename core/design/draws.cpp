/*
 * Turns a seed and a sample number into the random values of that sample. SampleWords enciphers a
 * counter of (sample, block) with Philox under the seed and hands out the block's two words one at
 * a time. unitInterval maps a word into the open interval (0, 1), normalQuantile maps such a value
 * to a standard normal draw, and normalTail gives the upper tail probability of a normal value. A
 * caller that takes a sample's words in a fixed order gets the same draws for the same seed and
 * sample, whichever thread draws them.
 */
#include "draws.h"

#include <Random123/philox.h>

#include <cmath>

namespace welkor {

// used_ starts at 2, so the first call enciphers block 0; a new block is made only after both
// words of the previous one are used. For example, the third word of sample 7 is the first word of
// counter {7, 1}.
std::uint64_t SampleWords::next() {
    if (used_ == 2) {
        const r123::Philox2x64::ctr_type counter = {{sample_, block_}};
        const r123::Philox2x64::key_type key = {{seed_}};
        const r123::Philox2x64::ctr_type block = r123::Philox2x64()(counter, key);
        words_[0] = block[0];
        words_[1] = block[1];
        // The block number advances before the next refill, so no counter is enciphered twice
        // within a sample and no words repeat.
        ++block_;
        used_ = 0;
    }
    return words_[used_++];
}

Extended unitInterval(std::uint64_t word) {
    constexpr Extended kScale = 0x1p-63L;
    // Dropping the lowest bit leaves 63 bits, so adding a half still fits the 64-bit mantissa
    // exactly. Word 0 gives 2^-64 and the all-ones word gives 1 − 2^-64, so neither 0 nor 1 comes
    // out, and normalQuantile's logarithm always gets a positive argument.
    return (static_cast<Extended>(word >> 1) + 0.5L) * kScale;
}

Extended normalTail(Extended z) {
    // Only z ≥ 0 reaches the series or the fraction; a negative z takes its value from the
    // symmetry of the normal distribution.
    if (z < 0) {
        return 1 - normalTail(-z);
    }
    constexpr Extended kInverseRootTwoPi = 0.398942280401432677939946059934381868L;
    const Extended density = kInverseRootTwoPi * naturalExp(-z * z / 2);
    if (z < 2) {
        // Φ(z) − ½ = φ(z) (z + z³/3 + z⁵/(3·5) + …), whose terms fall below
        // 2^-70 of the sum by the 60th at z = 2.
        Extended term = z;
        Extended sum = z;
        const Extended z2 = z * z;
        for (int n = 1; n < 60; ++n) {
            // Each term is the previous one times z²/(2n+1): z, then z³/3, then z⁵/15, and so on.
            term = term * z2 / (2 * n + 1);
            sum += term;
        }
        return 0.5L - density * sum;
    }
    // The tail's continued fraction φ(z) / (z + 1/(z + 2/(z + 3/(z + …)))),
    // taken from its 200th level up: converged to the format's last digit
    // from z = 2 on.
    Extended fraction = z;
    // Evaluated from the innermost level outwards, with a fixed count of levels, so every z ≥ 2
    // costs the same.
    for (int k = 200; k >= 1; --k) {
        fraction = z + k / fraction;
    }
    return density / fraction;
}

Extended normalQuantile(Extended p) {
    const Extended q = p - 0.5L;
    // The central region, p from 0.075 to 0.925, takes one rational function of q.
    if (std::fabs(q) <= 0.425L) {
        const Extended r = 0.180625L - q * q;
        return q *
               (((((((2509.0809287301226727L * r + 33430.575583588128105L) * r +
                     67265.770927008700853L) *
                        r +
                    45921.953931549871457L) *
                       r +
                   13731.693765509461125L) *
                      r +
                  1971.5909503065514427L) *
                     r +
                 133.14166789178437745L) *
                    r +
                3.387132872796366608L) /
               (((((((5226.495278852854561L * r + 28729.085735721942674L) * r +
                     39307.89580009271061L) *
                        r +
                    21213.794301586595867L) *
                       r +
                   5394.1960214247511077L) *
                      r +
                  687.1870074920579083L) *
                     r +
                 42.313330701600911252L) *
                    r +
                1);
    }
    // 1 − p is exact for p above 1/2.
    Extended r = q < 0 ? p : 1 - p;
    // Here the smaller tail p′ is at most 0.075, so r is positive; r ≤ 5 holds while p′ ≥ e^-25,
    // about 1.4e-11, and the far tail takes the second function.
    r = std::sqrt(-naturalLog(r));
    Extended z = 0;
    if (r <= 5) {
        r -= 1.6L;
        z = (((((((7.7454501427834140764e-4L * r + 0.0227238449892691845833L) * r +
                  0.24178072517745061177L) *
                     r +
                 1.27045825245236838258L) *
                    r +
                3.64784832476320460504L) *
                   r +
               5.7694972214606914055L) *
                  r +
              4.6303378461565452959L) *
                 r +
             1.42343711074968357734L) /
            (((((((1.05075007164441684324e-9L * r + 5.475938084995344946e-4L) * r +
                  0.0151986665636164571966L) *
                     r +
                 0.14810397642748007459L) *
                    r +
                0.68976733498510000455L) *
                   r +
               1.6763848301838038494L) *
                  r +
              2.05319162663775882187L) *
                 r +
             1);
    } else {
        r -= 5;
        z = (((((((2.01033439929228813265e-7L * r + 2.71155556874348757815e-5L) * r +
                  0.0012426609473880784386L) *
                     r +
                 0.026532189526576123093L) *
                    r +
                0.29656057182850489123L) *
                   r +
               1.7848265399172913358L) *
                  r +
              5.4637849111641143699L) *
                 r +
             6.6579046435011037772L) /
            (((((((2.04426310338993978564e-15L * r + 1.4215117583164458887e-7L) * r +
                  1.8463183175100546818e-5L) *
                     r +
                 7.868691311456132591e-4L) *
                    r +
                0.0148753612908506148525L) *
                   r +
               0.13692988092273580531L) *
                  r +
              0.59983220655588793769L) *
                 r +
             1);
    }
    // Both tail branches give the magnitude; p below one half gets the negative sign.
    return q < 0 ? -z : z;
}

}  // namespace welkor
