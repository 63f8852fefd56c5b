#pragma once
// The random draws of a margin study, made so that a seed gives the same
// numbers on every x86-64 processor: the generator works on integers only,
// and every draw is made from its integers with + − × ÷ and √, which IEEE
// 754 rounds exactly, so no logarithm or exponential of the processor or of
// the C library enters a drawn value.
//
// The generator is counter-based: word j of sample n of seed s is a pure
// function of (s, n, j), so a sample's draws never depend on the samples
// before it, and any sample can be drawn on its own.

#include <cstddef>
#include <cstdint>

#include "exactmath.h"
#include "extended.h"

namespace welkor {

// The 64-bit words of one sample, in order: the 10-round Philox block
// cipher (two 64-bit words per block) keyed with the seed, the counter made
// of the sample's number and the block's.
class SampleWords {
  public:
    SampleWords(std::uint64_t seed, std::uint64_t sample) : seed_(seed), sample_(sample) {}

    std::uint64_t next();

  private:
    std::uint64_t seed_;
    std::uint64_t sample_;
    std::uint64_t block_ = 0;
    std::uint64_t words_[2] = {0, 0};
    int used_ = 2;
};

// A word as a number strictly between 0 and 1: its upper 63 bits and a half,
// times 2^-63, exact in the extended format. The values lie symmetrically
// around 1/2, the smallest 2^-64.
Extended unitInterval(std::uint64_t word);

// The standard normal quantile of p (0 < p < 1), by Wichura's rational
// approximations (algorithm AS 241, PPND16), relative error about 1e-16;
// the tails' logarithm is naturalLog (exactmath.h).
Extended normalQuantile(Extended p);

// The standard normal upper tail P(Z > z), from + − × ÷ and √ only: below
// |z| = 2 by the series of Φ around 0, beyond by the continued fraction of
// the tail, each the side whose own value is small, so that the tail keeps
// its relative accuracy (about 1e-16) far out: 1e-6 at z = 4.75 and 1e-300
// at z = 37 come with all their digits.
Extended normalTail(Extended z);

}  // namespace welkor
