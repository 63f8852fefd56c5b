#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "designstudy.h"
#include "figure.h"
#include "figurespill.h"
#include "montecarlo.h"
#include "sheetfixture.h"
#include "statistics.h"

namespace welkor {
namespace {

using testing_support::bits;

// The order statistics found in passes over the figures are those of the
// sorted figures, at every rank: with ties, with −∞ and +∞, with a cluster
// of close values beside far ones, and with so few kept at once that most
// ranks take several passes.
TEST(OrderStatistics, AreThoseOfTheSortedFigures) {
    std::vector<Extended> values;
    for (int i = 0; i < 3000; ++i) {
        values.push_back(static_cast<Extended>((i * 7919) % 1000) / 7);  // ties
        values.push_back(1e6L + static_cast<Extended>(i) * 1e-12L);      // close together
    }
    values.insert(values.end(), {-HUGE_VALL, HUGE_VALL, HUGE_VALL, -5e30L, 5e30L, -0.0L});
    const FigureScan scan = [&values](const std::function<void(Extended)>& use) {
        for (const Extended v : values) {
            use(v);
        }
    };
    std::vector<Extended> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> ranks;
    for (std::size_t r = 0; r < sorted.size(); r += 37) {
        ranks.push_back(r);
    }
    ranks.push_back(0);
    ranks.push_back(sorted.size() - 1);
    ranks.push_back(sorted.size() - 3);
    for (const std::size_t kept : {std::size_t{10}, std::size_t{100000}}) {
        const std::vector<Extended> found = orderStatisticsOf(scan, values.size(), ranks, kept);
        ASSERT_EQ(found.size(), ranks.size());
        for (std::size_t i = 0; i < ranks.size(); ++i) {
            ASSERT_EQ(bits(found[i]), bits(sorted[ranks[i]]))
                << "rank " << ranks[i] << ", kept " << kept;
        }
    }
}

// A study whose figures go to a temporary file gives the statistics of the
// same study kept in memory, bit for bit: singles and extended figures,
// a limit, vehicles that do not stop.
TEST(SpilledStudy, GivesTheStatisticsOfTheStudyInMemory) {
    struct Case {
        const char* name;
        Figure figure;
        Extended limit;
        std::size_t samples;
    };
    const std::vector<Case> cases = {
        {"nq", brakingRatioFigure(), 62, 5000},
        {"distance", stoppingDistanceFigure(100), 600, 60},
    };
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    for (const Case& c : cases) {
        MonteCarloSetup setup;
        setup.tolerances = {{SheetField::Pressure, 0.3L, false, Spread::Normal},
                            {SheetField::Mass, 5, true}};
        setup.samples = c.samples;
        setup.limit = Limit{c.limit, limitSideOf(c.figure.kind)};
        setup.jobs = 2;
        const MonteCarloResult inMemory = monteCarlo(sheet, c.figure, setup);
        setup.spill = true;
        const MonteCarloResult spilled = monteCarlo(sheet, c.figure, setup);
        ASSERT_FALSE(spilled.failure.has_value()) << c.name;
        EXPECT_TRUE(spilled.figures.empty()) << c.name;
        EXPECT_EQ(spilled.taken, c.samples) << c.name;
        EXPECT_EQ(spilled.notStopping, inMemory.notStopping) << c.name;
        EXPECT_EQ(bits(spilled.mean), bits(inMemory.mean)) << c.name;
        EXPECT_EQ(bits(spilled.standardDeviation), bits(inMemory.standardDeviation)) << c.name;
        EXPECT_EQ(bits(spilled.quantiles.p5), bits(inMemory.quantiles.p5)) << c.name;
        EXPECT_EQ(bits(spilled.quantiles.p50), bits(inMemory.quantiles.p50)) << c.name;
        EXPECT_EQ(bits(spilled.quantiles.p95), bits(inMemory.quantiles.p95)) << c.name;
        EXPECT_EQ(bits(spilled.quantiles.p999), bits(inMemory.quantiles.p999)) << c.name;
        EXPECT_EQ(spilled.beyondLimit, inMemory.beyondLimit) << c.name;
        EXPECT_EQ(bits(spilled.shareBeyondLimit), bits(inMemory.shareBeyondLimit)) << c.name;
        EXPECT_EQ(bits(spilled.histogram.low), bits(inMemory.histogram.low)) << c.name;
        EXPECT_EQ(bits(spilled.histogram.binWidth), bits(inMemory.histogram.binWidth)) << c.name;
        EXPECT_EQ(spilled.histogram.counts, inMemory.histogram.counts) << c.name;
    }
}

// The figures come back in their order, bit for bit, as often as read.
TEST(FigureSpill, ReadsTheFiguresBackInOrder) {
    FigureSpill spill(FigureColumn::Width::Extended);
    std::vector<Extended> written;
    for (int i = 0; i < 300000; ++i) {  // beyond one buffer
        written.push_back(static_cast<Extended>(i) / 3);
        spill.push_back(written.back());
    }
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t i = 0;
        bool same = true;
        spill.forEach([&](Extended v) { same = same && bits(v) == bits(written[i++]); });
        EXPECT_EQ(i, written.size());
        EXPECT_TRUE(same) << "pass " << pass;
    }
}

}  // namespace
}  // namespace welkor
