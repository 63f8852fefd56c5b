#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "designfield.h"
#include "draws.h"
#include "montecarlo.h"
#include "sheetfixture.h"

namespace welkor {
namespace {

using testing_support::bits;

TEST(Draws, NormalQuantileInvertsTheNormalDistribution) {
    // Φ(z(p)) = p to far below the single precision the figures are stored
    // in, out to the smallest p a word gives; z is odd around 1/2.
    for (const Extended p : {0x1p-64L, 1e-15L, 1e-10L, 1e-5L, 0.001L, 0.02L, 0.075L, 0.074L, 0.3L,
                             0.5L, 0.6L, 0.925L, 0.97L, 0.999L, 1 - 0x1p-63L}) {
        const Extended z = normalQuantile(p);
        const Extended phi = 0.5L * std::erfc(-z / std::sqrt(2.0L));
        const Extended tail = std::min(p, 1 - p);
        EXPECT_LE(std::fabs(phi - p), 1e-13L * tail) << bits(p) << " z " << bits(z);
    }
    // Words whose numbers add up to 1 give opposite draws, bit for bit.
    for (const std::uint64_t word : {std::uint64_t{0}, std::uint64_t{12345}, std::uint64_t{1} << 60,
                                     (std::uint64_t{1} << 62) + 7}) {
        const Extended p = unitInterval(word), q = unitInterval(UINT64_MAX - word);
        ASSERT_EQ(p + q, 1);
        EXPECT_EQ(bits(normalQuantile(q)), bits(-normalQuantile(p))) << word;
    }
    EXPECT_EQ(normalQuantile(0.5L), 0);
    EXPECT_NEAR(normalQuantile(0.975L), 1.95996398454005423552L, 1e-15L);
}

TEST(Draws, TheNormalTailAgreesWithTheLibrarysWithinItsAccuracy) {
    // The tail keeps its relative accuracy on either side of the switch
    // from the series to the continued fraction, and far out; below 0 it
    // is the complement.
    for (const Extended z : {-6.0L, -1.5L, 0.0L, 0.5L, 1.9999L, 2.0L, 3.0L, 4.75342430882289895L,
                             8.0L, 20.0L, 37.0L}) {
        const Extended expected = 0.5L * std::erfc(z / std::sqrt(2.0L));
        EXPECT_LE(std::fabs(normalTail(z) - expected), 1e-16L * expected) << bits(z);
    }
    EXPECT_EQ(normalTail(0), 0.5L);
    // The quantile undoes the tail.
    for (const Extended z : {-4.0L, -0.7L, 1.3L, 4.75L}) {
        EXPECT_NEAR(-normalQuantile(normalTail(z)), z, 1e-14L);
    }
}

TEST(Draws, AWordIsAnExactNumberStrictlyBetweenZeroAndOne) {
    EXPECT_EQ(unitInterval(0), 0x1p-64L);
    EXPECT_EQ(unitInterval(UINT64_MAX), 1 - 0x1p-64L);
    EXPECT_EQ(unitInterval(UINT64_MAX) + unitInterval(0), 1);
    EXPECT_EQ(unitInterval(std::uint64_t{1} << 63), 0.5L + 0x1p-64L);
}

TEST(Draws, WordsAreThoseOfTenRoundPhilox) {
    // The published known answer of Philox 2x64 with 10 rounds for counter
    // and key 0: seed 0, sample 0, block 0.
    SampleWords words(0, 0);
    EXPECT_EQ(words.next(), 0xca00a0459843d731ULL);
    EXPECT_EQ(words.next(), 0x66c24222c9a845b5ULL);
}

// The words and draws of a seed, in bits, the same on every processor.
TEST(Draws, ASeedGivesTheseSamples) {
    SampleWords first(1, 0);
    std::string words;
    for (int j = 0; j < 3; ++j) {
        words += std::to_string(first.next()) + " ";
    }
    words +=
        std::to_string(SampleWords(1, 1).next()) + " " + std::to_string(SampleWords(2, 0).next());
    EXPECT_EQ(words,
              "16992735019459087260 2172160424751443349 11331893227811318696 "
              "15678202778044131635 12914821460207754908");

    // Sample 182 of the seed-1 distance study of the command-line cases: a
    // uniform pressure, a uniform mass, a normal rigging ratio and the
    // friction factor.
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L},
                        {SheetField::Mass, 5, true},
                        {SheetField::RiggingRatio, 2, true, Spread::Normal}};
    const SampleDraw draw =
        drawSample(readSheetNumbers(SheetValues{}, ','), stoppingDistanceFigure(100), setup, 181);
    std::string drawn;
    for (const Extended v : draw.values) {
        drawn += bits(v) + " ";
    }
    EXPECT_EQ(drawn + bits(draw.frictionFactor),
              "0xf.1ce3212d1618837p-2 0x9.a11a19bb90b7bf1p+3 0xc.22e6359eea0711fp+0 "
              "0x8.95160483d6424c2p-3");
    EXPECT_EQ(bits(normalQuantile(unitInterval(SampleWords(1, 0).next()))),
              "0xb.4de7e3da6e91bffp-3");
}

}  // namespace
}  // namespace welkor
