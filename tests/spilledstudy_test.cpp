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

// The study of figures read again by a scan (the parts of a merge too
// large for memory) gives the statistics of the study of the same figures
// in memory, bit for bit, no-stops among them.
TEST(SpilledStudy, FiguresReadByAScanGiveTheStudyOfThemInMemory) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const Figure figure = stoppingDistanceFigure(100);
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Mass, 5, true}};
    setup.samples = 7;
    setup.limit = Limit{600, LimitSide::Above};
    FigureColumn figures(FigureColumn::Width::Single);
    for (const float v : {612.5f, 580.25f, HUGE_VALF, 601.0f, 599.75f, 640.5f, 588.0f}) {
        figures.push_back(v);
    }
    const MonteCarloResult inMemory = monteCarloOfFigures(sheet, figure, setup, figures);
    const MonteCarloResult scanned = monteCarloOfScan(
        sheet, figure, setup, [&figures](const std::function<void(Extended)>& use) {
            for (const Extended v : figures) {
                use(v);
            }
        });
    ASSERT_FALSE(scanned.failure.has_value());
    EXPECT_EQ(scanned.notStopping, 1u);
    EXPECT_EQ(scanned.notStopping, inMemory.notStopping);
    EXPECT_EQ(bits(scanned.nominalFigure), bits(inMemory.nominalFigure));
    EXPECT_EQ(bits(scanned.mean), bits(inMemory.mean));
    EXPECT_EQ(bits(scanned.standardDeviation), bits(inMemory.standardDeviation));
    EXPECT_EQ(bits(scanned.quantiles.p5), bits(inMemory.quantiles.p5));
    EXPECT_EQ(bits(scanned.quantiles.p50), bits(inMemory.quantiles.p50));
    EXPECT_EQ(bits(scanned.quantiles.p999), bits(inMemory.quantiles.p999));
    EXPECT_EQ(scanned.beyondLimit, inMemory.beyondLimit);
    EXPECT_EQ(scanned.histogram.counts, inMemory.histogram.counts);
}

// Ranges of the figures come back in the order asked, each in its own
// order: figures written part by part as given, read in their samples'.
TEST(FigureSpill, ReadsRangesInTheOrderAsked) {
    FigureSpill spill(FigureColumn::Width::Single);
    for (int i = 0; i < 300000; ++i) {  // beyond one buffer
        spill.push_back(static_cast<float>(i));
    }
    std::vector<Extended> read;
    spill.forEachOf({{200000, 100000}, {0, 3}, {150000, 2}},
                    [&read](Extended v) { read.push_back(v); });
    ASSERT_EQ(read.size(), 100005u);
    EXPECT_EQ(read[0], 200000);
    EXPECT_EQ(read[99999], 299999);
    EXPECT_EQ(read[100000], 0);
    EXPECT_EQ(read[100002], 2);
    EXPECT_EQ(read[100003], 150000);
    EXPECT_EQ(read[100004], 150001);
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
