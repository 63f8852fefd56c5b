// The scatter of subset simulation from seed to seed, against its exact
// probability and the coefficient of variation it reports (the table beside
// the method in the README). Not a test: it runs for minutes to hours.
//
//   welkor_subset_scatter CASE PROBABILITY P0 SEEDS [LEVEL_SAMPLES] [JOBS]
//
// CASE "nq": N/Q beyond the value of the pressure (normal around 3,8 bar,
// σ 0,1 bar) whose upper tail is PROBABILITY; N/Q is linear in the pressure
// to the single precision of the stored forces, so the exact probability is
// the normal tail. CASE "ring": a figure of the pressure and the rigging
// ratio (both normal), the squared distance of the two from the sheet's in
// their σ, beyond the value whose probability is PROBABILITY: the outside of
// a circle, a limit that is not linear, with the exact probability
// exp(−c/2) of a χ² of two degrees of freedom.
//
// Prints the seeds' mean over the exact value, their scatter (standard
// deviation over mean), the mean reported δ and the δ of the levels taken as independent, and the
// figures computed on average.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "figure.h"
#include "subsetsimulation.h"

using namespace welkor;

namespace {

// The upper tail of the standard normal distribution, from the library: the
// measurement may use it, the study's draws may not.
Extended upperTail(Extended z) {
    return 0.5L * std::erfc(z / std::sqrt(2.0L));
}

// The z whose upper tail is p, by halving on the library's tail.
Extended tailQuantile(Extended p) {
    Extended low = 0;
    Extended high = 40;
    for (int i = 0; i < 200; ++i) {
        const Extended mid = (low + high) / 2;
        (upperTail(mid) > p ? low : high) = mid;
    }
    return (low + high) / 2;
}

constexpr Extended kPressure = 3.8L;
constexpr Extended kPressureSigma = 0.1L;
constexpr Extended kRatioSigma = 0.2L;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s nq|ring PROBABILITY P0 SEEDS [LEVEL_SAMPLES] [JOBS]\n",
                     argv[0]);
        return 2;
    }
    const std::string which = argv[1];
    const Extended exact = std::strtold(argv[2], nullptr);
    const Extended p0 = std::strtold(argv[3], nullptr);
    const int seeds = std::atoi(argv[4]);
    const std::size_t levelSamples = argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 10000;
    const int jobs = argc > 6 ? std::atoi(argv[6]) : 1;

    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    SubsetSetup setup;
    setup.levelSamples = levelSamples;
    setup.levelProbability = p0;
    setup.jobs = jobs;
    Figure figure;
    if (which == "nq") {
        figure = brakingRatioFigure();
        setup.tolerances = {{SheetField::Pressure, 2 * kPressureSigma, false, Spread::Normal}};
        SheetNumbers atLimit = sheet;
        atLimit.setNumber(SheetField::Pressure, kPressure + tailQuantile(exact) * kPressureSigma);
        setup.limit = Limit{figure(atLimit), LimitSide::Above};
    } else if (which == "ring") {
        const Extended ratio = sheet.number(SheetField::RiggingRatio);
        figure.kind = FigureKind::BrakingRatio;
        figure.compute = [ratio](const SheetNumbers& s, Extended) {
            const Extended a = (s.number(SheetField::Pressure) - kPressure) / kPressureSigma;
            const Extended b = (s.number(SheetField::RiggingRatio) - ratio) / kRatioSigma;
            return a * a + b * b;
        };
        setup.tolerances = {{SheetField::Pressure, 2 * kPressureSigma, false, Spread::Normal},
                            {SheetField::RiggingRatio, 2 * kRatioSigma, false, Spread::Normal}};
        setup.limit = Limit{-2 * std::log(exact), LimitSide::Above};
    } else {
        std::fprintf(stderr, "unknown case %s\n", which.c_str());
        return 2;
    }

    if (checkSubsetSetup(setup)) {
        std::fprintf(stderr, "the study refuses p0 %s with %zu samples a level\n", argv[3],
                     levelSamples);
        return 2;
    }
    std::vector<Extended> ratios;
    Extended delta = 0;
    Extended independent = 0;
    Extended evaluations = 0;
    int levels = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        setup.seed = static_cast<std::uint64_t>(seed);
        const SubsetResult r = subsetSimulation(sheet, figure, setup);
        if (r.problem || r.setupProblem || r.failure || !r.limitReached) {
            std::printf("seed %d: no estimate\n", seed);
            ratios.push_back(0);
            continue;
        }
        ratios.push_back(r.probability / exact);
        delta += r.coefficientOfVariation / seeds;
        independent += r.variationIndependent / seeds;
        evaluations += static_cast<Extended>(r.evaluations) / seeds;
        levels = static_cast<int>(r.levels.size());
        std::fflush(stdout);
    }
    Extended mean = 0;
    for (const Extended x : ratios) {
        mean += x / seeds;
    }
    Extended squares = 0;
    Extended low = ratios.front();
    Extended high = ratios.front();
    for (const Extended x : ratios) {
        squares += (x - mean) * (x - mean);
        low = std::min(low, x);
        high = std::max(high, x);
    }
    const Extended scatter = std::sqrt(squares / (seeds - 1)) / mean;
    std::printf(
        "%s P %.3Lg p0 %.3Lg N %zu seeds %d: mean %.3Lf x exact, scatter %.3Lf, "
        "reported %.3Lf (%.2Lf x scatter), levels independent %.3Lf, single seeds %.3Lf..%.3Lf, "
        "levels %d, figures %.0Lf\n",
        which.c_str(), exact, p0, levelSamples, seeds, mean, scatter, delta, delta / scatter,
        independent, low, high, levels, evaluations);
    return 0;
}
