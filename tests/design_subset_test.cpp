#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "montecarlo.h"
#include "sheetfixture.h"
#include "subsetsimulation.h"

namespace welkor {
namespace {

using testing_support::bits;

// The upper tail of the standard normal distribution, from the library: a
// test may use it, the study's draws may not.
Extended upperTail(Extended z) {
    return 0.5L * std::erfc(z / std::sqrt(2.0L));
}

// The quantile 1 − 1e-6 of the standard normal distribution.
constexpr Extended kMillionth = 4.75342430882289895L;

struct ClosedFormCase {
    const char* name;
    LimitSide side;
    int seeds;  // the scatter over seeds, from 2 on
};

class SubsetClosedForm : public testing::TestWithParam<ClosedFormCase> {};

// N/Q is linear in the pressure; with the pressure normal around 3,8 bar
// (σ 0,05 bar), P(N/Q beyond x) = 1 − Φ(z), z the distance of x's pressure
// from 3,8 bar in σ. The limit is set where that is one in a million.
TEST_P(SubsetClosedForm, FindsOneInAMillionWithinAQuarterInFewStaticCalculations) {
    const ClosedFormCase& c = GetParam();
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const Figure figure = brakingRatioFigure();
    const Extended sigma = 0.05L;
    const Extended nominal = figure(sheet);
    SheetNumbers higher = sheet;
    higher.setNumber(SheetField::Pressure, 3.9L);
    const Extended slope = (figure(higher) - nominal) / 0.1L;
    ASSERT_GT(slope, 0);
    const Extended direction = c.side == LimitSide::Above ? 1 : -1;
    const Extended limitPressure = 3.8L + direction * kMillionth * sigma;
    SheetNumbers atLimit = sheet;
    atLimit.setNumber(SheetField::Pressure, limitPressure);
    const Extended limit = figure(atLimit);
    // Linear indeed, to the single precision of the stored forces: the
    // slope read off 0,1 bar holds out to the limit within 1e-5 of a per
    // cent, a shift of the limit's pressure below 1e-5 σ.
    ASSERT_NEAR(limit, nominal + slope * (limitPressure - 3.8L), 1e-5L);
    const Extended exact = upperTail(kMillionth);

    SubsetSetup setup;
    setup.tolerances = {{SheetField::Pressure, 2 * sigma, false, Spread::Normal}};
    setup.limit = Limit{limit, c.side};
    setup.levelSamples = 13000;
    setup.levelProbability = 0.05L;
    setup.jobs = 2;

    std::vector<Extended> estimates;
    Extended reported = 0;
    for (int seed = 1; seed <= c.seeds; ++seed) {
        setup.seed = static_cast<std::uint64_t>(seed);
        const SubsetResult r = subsetSimulation(sheet, figure, setup);
        ASSERT_TRUE(r.limitReached);
        ASSERT_FALSE(r.failure || r.problem || r.setupProblem);
        estimates.push_back(r.probability);
        reported += r.coefficientOfVariation / c.seeds;
        EXPECT_LE(r.evaluations, 50000u);
        EXPECT_GE(r.coefficientOfVariation, r.variationIndependent);
        if (seed == 1) {
            EXPECT_NEAR(r.probability / exact, 1, 0.25L) << r.probability;
            EXPECT_EQ(r.levels.back().threshold, limit);
            for (std::size_t i = 1; i < r.levels.size(); ++i) {
                EXPECT_EQ(r.levels[i].threshold > r.levels[i - 1].threshold,
                          c.side == LimitSide::Above);
            }
            // The samples beyond the limit drew pressures beyond the
            // limit's.
            ASSERT_GT(r.beyondLimit, 0u);
            EXPECT_EQ(r.meanBeyondLimit.values[0] > limitPressure, c.side == LimitSide::Above);
        }
    }
    if (c.seeds < 2) {
        return;
    }
    Extended mean = 0;
    for (const Extended e : estimates) {
        mean += e / c.seeds;
    }
    Extended spread = 0;
    for (const Extended e : estimates) {
        spread += (e - mean) * (e - mean) / (c.seeds - 1);
    }
    const Extended seen = std::sqrt(spread) / mean;
    EXPECT_NEAR(mean / exact, 1, 0.15L);
    EXPECT_GT(reported, seen / 2) << seen;
    EXPECT_LT(reported, seen * 2) << seen;
}

INSTANTIATE_TEST_SUITE_P(Sides, SubsetClosedForm,
                         testing::Values(ClosedFormCase{"above_20_seeds", LimitSide::Above, 20},
                                         ClosedFormCase{"below", LimitSide::Below, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A figure of the pressure and the rigging ratio, each normal around the
// sheet's value: the sum of their squared distances from it in σ. Beyond c
// lies the outside of a circle, a limit that is not linear, with the exact
// probability exp(−c/2) (χ² of two degrees of freedom).
constexpr Extended kPressureSigma = 0.1L;
constexpr Extended kRatioSigma = 0.2L;

Figure ringFigure(const SheetNumbers& sheet) {
    const Extended pressure = sheet.number(SheetField::Pressure);
    const Extended ratio = sheet.number(SheetField::RiggingRatio);
    Figure figure;
    figure.compute = [pressure, ratio](const SheetNumbers& s, Extended) {
        const Extended a = (s.number(SheetField::Pressure) - pressure) / kPressureSigma;
        const Extended b = (s.number(SheetField::RiggingRatio) - ratio) / kRatioSigma;
        return a * a + b * b;
    };
    return figure;
}

struct ScatterCase {
    const char* name;
    bool ring;  // the circle; otherwise N/Q, linear in the pressure
    Extended levelProbability;
};

class SubsetScatter : public testing::TestWithParam<ScatterCase> {};

// Over 20 seeds at one in ten thousand (2000 samples a level): the mean of
// the estimates lies near the exact probability (its standard error is
// about a tenth), and the coefficient of variation the study gives covers
// the scatter seen from seed to seed, neither far below it (as the levels
// taken as independent were, at half of it) nor far above.
TEST_P(SubsetScatter, CoefficientOfVariationCoversTheScatterOverSeeds) {
    const ScatterCase& c = GetParam();
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const Extended exact = 1e-4L;
    SubsetSetup setup;
    setup.levelSamples = 2000;
    setup.levelProbability = c.levelProbability;
    setup.jobs = 2;
    Figure figure;
    if (c.ring) {
        figure = ringFigure(sheet);
        setup.tolerances = {{SheetField::Pressure, 2 * kPressureSigma, false, Spread::Normal},
                            {SheetField::RiggingRatio, 2 * kRatioSigma, false, Spread::Normal}};
        // −2 ln 1e-4, written out so that no processor's logarithm moves it.
        setup.limit = Limit{18.420680743952365472L, LimitSide::Above};
        ASSERT_NEAR(-2 * std::log(exact), 18.420680743952365472L, 1e-14L);
    } else {
        figure = brakingRatioFigure();
        setup.tolerances = {{SheetField::Pressure, 2 * kPressureSigma, false, Spread::Normal}};
        // 1 − Φ(3.719016485455709) = 1e-4.
        SheetNumbers atLimit = sheet;
        atLimit.setNumber(SheetField::Pressure,
                          sheet.number(SheetField::Pressure) + 3.719016485455709L * kPressureSigma);
        setup.limit = Limit{figure(atLimit), LimitSide::Above};
        ASSERT_NEAR(upperTail(3.719016485455709L) / exact, 1, 1e-12L);
    }
    constexpr int kSeeds = 20;
    std::vector<Extended> estimates;
    Extended reported = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        setup.seed = static_cast<std::uint64_t>(seed);
        const SubsetResult r = subsetSimulation(sheet, figure, setup);
        ASSERT_TRUE(r.limitReached);
        ASSERT_FALSE(r.failure || r.problem || r.setupProblem);
        estimates.push_back(r.probability / exact);
        reported += r.coefficientOfVariation / kSeeds;
    }
    Extended mean = 0;
    for (const Extended e : estimates) {
        mean += e / kSeeds;
    }
    Extended squares = 0;
    for (const Extended e : estimates) {
        squares += (e - mean) * (e - mean);
    }
    const Extended seen = std::sqrt(squares / (kSeeds - 1)) / mean;
    EXPECT_NEAR(mean, 1, 0.15L);
    EXPECT_GE(reported, seen / 1.5L) << "seen " << seen;
    EXPECT_LE(reported, seen * 2) << "seen " << seen;
}

INSTANTIATE_TEST_SUITE_P(Figures, SubsetScatter,
                         testing::Values(ScatterCase{"nq_p0_0_1", false, 0.1L},
                                         ScatterCase{"nq_p0_0_2", false, 0.2L},
                                         ScatterCase{"ring_p0_0_1", true, 0.1L},
                                         ScatterCase{"ring_p0_0_2", true, 0.2L}),
                         [](const auto& info) { return std::string(info.param.name); });

const std::vector<FieldTolerance> kDistanceTolerances = {
    {SheetField::Pressure, 0.1L, false, Spread::Normal},
    {SheetField::Mass, 5, true},
    {SheetField::RiggingRatio, 2, true, Spread::Normal},
};

// The stopping distance beyond 830 m, about one in a hundred: subset
// simulation and brute force agree within their combined uncertainty.
TEST(SubsetSimulation, AgreesWithMonteCarloOnTheStoppingDistance) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const Figure figure = stoppingDistanceFigure(100);
    const Limit limit{830, LimitSide::Above};

    MonteCarloSetup brute;
    brute.tolerances = kDistanceTolerances;
    brute.samples = 20000;
    brute.limit = limit;
    brute.jobs = 2;
    const MonteCarloResult mc = monteCarlo(sheet, figure, brute);
    ASSERT_FALSE(mc.failure || mc.problem);
    const Extended pmc = mc.shareBeyondLimit;
    ASSERT_GT(pmc, 0.003L);
    ASSERT_LT(pmc, 0.03L);

    SubsetSetup setup;
    setup.tolerances = kDistanceTolerances;
    setup.limit = limit;
    setup.levelSamples = 500;
    setup.jobs = 2;
    const SubsetResult r = subsetSimulation(sheet, figure, setup);
    ASSERT_TRUE(r.limitReached);
    ASSERT_FALSE(r.failure);
    const Extended sigmaMc = std::sqrt(pmc * (1 - pmc) / 20000);
    const Extended sigmaSubset = r.coefficientOfVariation * r.probability;
    EXPECT_LT(std::fabs(r.probability - pmc), 3 * std::hypot(sigmaMc, sigmaSubset))
        << r.probability << " against " << pmc;
    EXPECT_LT(r.evaluations, 2000u);
    // The friction factor of the samples beyond the limit lies below 1: a
    // long stop comes from blocks that grip less.
    EXPECT_LT(r.meanBeyondLimit.frictionFactor, 1);
}

// One seed, one result, bit for bit, on one thread or two; the samples as a
// caller sees them, in the same order.
TEST(SubsetSimulation, IsTheSameForAnyNumberOfThreads) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const Figure figure = stoppingDistanceFigure(100);
    SubsetSetup setup;
    setup.tolerances = kDistanceTolerances;
    setup.limit = Limit{830, LimitSide::Above};
    setup.levelSamples = 100;
    setup.seed = 7;
    std::vector<std::string> runs;
    for (const int jobs : {1, 2, 1}) {
        setup.jobs = jobs;
        std::string text;
        SubsetWatch watch;
        watch.sample = [&text](const SubsetSample& s) {
            text += std::to_string(s.level) + "/" + std::to_string(s.chain) + "/" +
                    std::to_string(s.step) + " " + bits(s.draw->values[0]) + " " +
                    bits(s.draw->frictionFactor) + " " + bits(s.figure) + "\n";
        };
        const SubsetResult r = subsetSimulation(sheet, figure, setup, watch);
        ASSERT_TRUE(r.limitReached);
        text += bits(r.probability) + " " + bits(r.coefficientOfVariation) + " " +
                std::to_string(r.evaluations);
        for (const SubsetLevel& level : r.levels) {
            text += " " + bits(level.threshold);
        }
        runs.push_back(text);
        setup.seed = jobs == 2 ? 8 : 7;  // the last run: another seed
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0], runs[2]);
}

// A figure that cannot reach the limit: the lever does not enter N/Q, so no
// level gets past the sheet's N/Q; the study says so and gives no estimate.
TEST(SubsetSimulation, SaysWhenTheLimitIsOutOfReach) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    SubsetSetup setup;
    setup.tolerances = {{SheetField::Lever, 0.3L}};
    setup.limit = Limit{50, LimitSide::Below};
    setup.levelSamples = 100;
    const SubsetResult r = subsetSimulation(sheet, brakingRatioFigure(), setup);
    ASSERT_FALSE(r.failure);
    EXPECT_FALSE(r.limitReached);
    EXPECT_EQ(r.probability, 0);
    EXPECT_EQ(r.evaluations, 100u);
}

struct SetupCase {
    std::size_t samples;
    Extended probability;
    std::optional<SubsetProblem> problem;
};

class SubsetSetupCheck : public testing::TestWithParam<SetupCase> {};

TEST_P(SubsetSetupCheck, RefusesLevelsThatCannotWork) {
    const SetupCase& c = GetParam();
    SubsetSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L}};
    setup.limit = Limit{50, LimitSide::Below};
    setup.levelSamples = c.samples;
    setup.levelProbability = c.probability;
    EXPECT_EQ(checkSubsetSetup(setup), c.problem);
    const SubsetResult r =
        subsetSimulation(readSheetNumbers(SheetValues{}, ','), brakingRatioFigure(), setup);
    EXPECT_EQ(r.setupProblem, c.problem);
    if (c.problem) {
        EXPECT_EQ(r.evaluations, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SubsetSetupCheck,
    testing::Values(SetupCase{1000, 0, SubsetProblem::LevelProbabilityNotValid},
                    SetupCase{1000, -0.1L, SubsetProblem::LevelProbabilityNotValid},
                    SetupCase{1000, 0.51L, SubsetProblem::LevelProbabilityNotValid},
                    SetupCase{1000, NAN, SubsetProblem::LevelProbabilityNotValid},
                    SetupCase{1000, 0.5L, SubsetProblem::LevelProbabilityNotValid},
                    SetupCase{1000, 0.21L, SubsetProblem::LevelProbabilityNotValid},
                    SetupCase{1000, 0.049L, SubsetProblem::LevelProbabilityNotValid},
                    SetupCase{94, 0.1L, SubsetProblem::TooFewLevelSamples},
                    SetupCase{95, 0.1L, std::nullopt}, SetupCase{48, 0.2L, std::nullopt},
                    SetupCase{47, 0.2L, SubsetProblem::TooFewLevelSamples},
                    SetupCase{190, 0.05L, std::nullopt},
                    SetupCase{1000001, 0.1L, SubsetProblem::TooManyLevelSamples}));

}  // namespace
}  // namespace welkor
