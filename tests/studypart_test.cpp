#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "designstudy.h"
#include "figure.h"
#include "montecarlo.h"
#include "sheetfixture.h"
#include "studypart.h"

namespace welkor {
namespace {

using testing_support::bits;

std::string bitsOf(const FigureColumn& values) {
    std::string text;
    for (const Extended v : values) {
        text += bits(v) + " ";
    }
    return text;
}

// A study that sets every kind of line of the definition: chosen speeds, a
// field whose text did not read, a limit, tolerances of both spreads.
StudyDefinition studyDefinition() {
    StudyDefinition d;
    d.sheet = readSheetNumbers(SheetValues{}, ',');
    d.sheet.fields[static_cast<std::size_t>(SheetField::Lever)] = ConversionError("abc");
    // A parametric law with both tables, in position G.
    FrictionLaw law;
    law.coefficients = {0.055L, 200, 50, 150, 75};
    law.constantMu = 0.28L;
    law.speedTable = {{0, 0.32L}, {120, 0.26L}};
    law.forceTable = {{10, 1.05L}};
    d.sheet.law = law;
    d.sheet.materialIndex = static_cast<int>(BlockMaterial::Parametric);
    d.sheet.position = BrakePosition::G;
    d.sheet.gFillTimeS = Extended{18};
    d.conditions.speedsKmh = {100, 120};
    d.conditions.gradientPerMille = -12.5L;
    d.figure.kind = FigureKind::BrakingRatio;
    d.tolerances = {{SheetField::Pressure, 0.1L},
                    {SheetField::Mass, 5, true, Spread::Normal},
                    {LawQuantity::K2, 10, true}};
    d.frictionSigma = 0;
    d.limit = Limit{60, LimitSide::Below};
    d.samples = 10;
    d.seed = 42;
    return d;
}

StudyPart partOf(FigureColumn::Width width) {
    StudyPart part;
    part.definition = studyDefinition();
    if (width == FigureColumn::Width::Single) {
        part.definition.figure.kind = FigureKind::StoppingDistance;
    }
    part.range = {3, 4};
    part.figures = FigureColumn(width);
    for (const Extended v :
         {Extended{612.5f}, Extended{HUGE_VALL}, Extended{0.1f}, Extended{-0.0f}}) {
        part.figures.push_back(width == FigureColumn::Width::Single ? v : v / 3);
    }
    return part;
}

// What a part carries comes back bit for bit: the figures (an infinite one
// and a negative zero too), the definition (the field's error with its kind
// and text), the range; and reading the same study gives the same
// definition text.
TEST(StudyPart, ReadsBackWhatWasWritten) {
    for (const FigureColumn::Width width :
         {FigureColumn::Width::Single, FigureColumn::Width::Extended}) {
        const StudyPart part = partOf(width);
        const std::string bytes = encodeStudyPart(part);
        const PartReading reading = decodeStudyPart(bytes);
        ASSERT_FALSE(reading.problem.has_value()) << static_cast<int>(*reading.problem);
        EXPECT_EQ(reading.part->range, part.range);
        EXPECT_EQ(reading.part->figures.width(), width);
        EXPECT_EQ(bitsOf(reading.part->figures), bitsOf(part.figures));
        EXPECT_EQ(reading.definitionText, studyDefinitionText(part.definition));
        EXPECT_EQ(encodeStudyPart(*reading.part), bytes);
        const WelkorError* lever =
            reading.part->definition.sheet.reading(SheetField::Lever).error();
        ASSERT_NE(lever, nullptr);
        EXPECT_EQ(lever->kind(), ErrorKind::Conversion);
        EXPECT_EQ(lever->subject(), "abc");
        EXPECT_EQ(std::string(lever->what()), ConversionError("abc").what());
        const SheetNumbers& sheet = reading.part->definition.sheet;
        ASSERT_TRUE(sheet.law.ok());
        EXPECT_EQ(bits(sheet.law.value().coefficients[1]), bits(200));
        EXPECT_EQ(sheet.law.value().speedTable.size(), 2u);
        EXPECT_EQ(bits(sheet.law.value().forceTable.at(0).value), bits(1.05L));
        EXPECT_EQ(sheet.position, BrakePosition::G);
        EXPECT_EQ(bits(sheet.gFillTimeS.value()), bits(18));
        EXPECT_EQ(reading.part->definition.tolerances.at(2).field, Quantity(LawQuantity::K2));
    }
}

// Any one byte changed, and the part cut short anywhere, is told: never a
// part read with other figures or another study.
TEST(StudyPart, EveryChangedByteAndEveryCutIsTold) {
    const std::string bytes = encodeStudyPart(partOf(FigureColumn::Width::Extended));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string changed = bytes;
        changed[i] = static_cast<char>(changed[i] ^ 0x20);
        const PartReading reading = decodeStudyPart(changed);
        ASSERT_TRUE(reading.problem.has_value()) << "byte " << i;
        EXPECT_EQ(*reading.problem, i < 12   ? PartProblem::NotAPart
                                    : i < 14 ? PartProblem::OtherVersion
                                             : PartProblem::Damaged)
            << "byte " << i;
        ASSERT_TRUE(decodeStudyPart(bytes.substr(0, i)).problem.has_value()) << "cut at " << i;
    }
}

// Read in pieces of any size, as a file comes, a part gives what it gives
// read whole: each figure once, in order, with its number; and a changed
// figure is told by the checksum at the end, whatever the pieces.
TEST(StudyPartReader, GivesThePartWhateverThePieces) {
    const StudyPart part = partOf(FigureColumn::Width::Single);
    const std::string bytes = encodeStudyPart(part);
    std::string changed = bytes;
    changed[bytes.size() - 30] = static_cast<char>(changed[bytes.size() - 30] ^ 1);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{25},
                                    std::size_t{26}, std::size_t{27}, bytes.size()}) {
        FigureColumn figures(FigureColumn::Width::Single);
        std::vector<std::size_t> numbers;
        StudyPartReader reader([&](std::size_t index, Extended value) {
            numbers.push_back(index);
            figures.push_back(value);
        });
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            ASSERT_TRUE(reader.take(std::string_view(bytes).substr(at, piece))) << piece;
        }
        ASSERT_NE(reader.head(), nullptr) << piece;
        EXPECT_EQ(reader.head()->range, part.range) << piece;
        const PartReading reading = reader.finish();
        ASSERT_FALSE(reading.problem.has_value()) << piece;
        EXPECT_EQ(reading.definitionText, studyDefinitionText(part.definition)) << piece;
        EXPECT_EQ(bitsOf(figures), bitsOf(part.figures)) << piece;
        EXPECT_EQ(numbers, (std::vector<std::size_t>{0, 1, 2, 3})) << piece;

        StudyPartReader damaged([](std::size_t, Extended) {});
        for (std::size_t at = 0; at < changed.size(); at += piece) {
            damaged.take(std::string_view(changed).substr(at, piece));
        }
        EXPECT_EQ(damaged.finish().problem, PartProblem::Damaged) << piece;
    }
    // What is not a part stops at its first bytes.
    StudyPartReader other([](std::size_t, Extended) {});
    EXPECT_FALSE(other.take("{\"name\": "));
    EXPECT_EQ(other.finish().problem, PartProblem::NotAPart);
}

// The figures a study can give: a distance above 0 or +∞ (no stop), λ
// finite or −∞, τ not below 0 or +∞, N/Q finite; never NaN.
TEST(FigureFault, TellsWhatNoStudyGives) {
    const struct {
        FigureKind kind;
        Extended value;
        std::optional<FigureFault> fault;
    } cases[] = {
        {FigureKind::StoppingDistance, 612.5L, std::nullopt},
        {FigureKind::StoppingDistance, HUGE_VALL, std::nullopt},
        {FigureKind::StoppingDistance, -HUGE_VALL, FigureFault::Infinite},
        {FigureKind::StoppingDistance, -3, FigureFault::NotPositive},
        {FigureKind::StoppingDistance, 0, FigureFault::NotPositive},
        {FigureKind::StoppingDistance, NAN, FigureFault::NotANumber},
        {FigureKind::Lambda, -HUGE_VALL, std::nullopt},
        {FigureKind::Lambda, HUGE_VALL, FigureFault::Infinite},
        {FigureKind::LambdaMinimum, 87.5L, std::nullopt},
        {FigureKind::AdhesionDemand, 0.12L, std::nullopt},
        {FigureKind::AdhesionDemand, -0.01L, FigureFault::Negative},
        {FigureKind::BrakingRatio, 71.2L, std::nullopt},
        {FigureKind::BrakingRatio, HUGE_VALL, FigureFault::Infinite},
        {FigureKind::BrakingRatio, -NAN, FigureFault::NotANumber},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(figureFault(c.kind, c.value), c.fault)
            << static_cast<int>(c.kind) << " " << static_cast<double>(c.value);
    }
}

struct MergeCase {
    const char* name;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;  // first, count
    std::optional<MergeProblemKind> problem;
    std::vector<std::size_t> orderOrParts;  // the order, or the parts named
    SampleRange gap;
};

class PlanMerge : public testing::TestWithParam<MergeCase> {};

// Parts of a study of 10 samples.
TEST_P(PlanMerge, OrdersTheRangesOrSaysWhatIsWrong) {
    const MergeCase& c = GetParam();
    std::vector<MergeOutline> parts;
    for (const auto& [first, count] : c.ranges) {
        parts.push_back({"study", 10, {first, count}});
    }
    const MergePlan plan = planMerge(parts);
    if (!c.problem) {
        ASSERT_FALSE(plan.problem.has_value()) << static_cast<int>(plan.problem->kind);
        EXPECT_EQ(plan.order, c.orderOrParts);
        return;
    }
    ASSERT_TRUE(plan.problem.has_value());
    EXPECT_EQ(plan.problem->kind, *c.problem);
    if (*c.problem == MergeProblemKind::Overlap) {
        EXPECT_EQ((std::vector{plan.problem->part, plan.problem->other}), c.orderOrParts);
    }
    if (*c.problem == MergeProblemKind::Missing) {
        EXPECT_EQ(plan.problem->gap, c.gap);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PlanMerge,
    testing::Values(
        MergeCase{"in_order", {{0, 3}, {3, 3}, {6, 4}}, {}, {0, 1, 2}, {}},
        MergeCase{"shuffled_with_empty", {{6, 4}, {3, 0}, {0, 3}, {3, 3}}, {}, {2, 3, 0}, {}},
        MergeCase{"one_whole", {{0, 10}}, {}, {0}, {}},
        MergeCase{"gap_first", {{3, 7}}, MergeProblemKind::Missing, {}, {0, 3}},
        MergeCase{"gap_inside", {{0, 3}, {6, 4}}, MergeProblemKind::Missing, {}, {3, 3}},
        MergeCase{"gap_last", {{0, 3}, {3, 3}}, MergeProblemKind::Missing, {}, {6, 4}},
        MergeCase{"overlap", {{0, 4}, {6, 4}, {3, 3}}, MergeProblemKind::Overlap, {0, 2}, {}},
        MergeCase{"twice", {{0, 5}, {5, 5}, {5, 5}}, MergeProblemKind::Overlap, {1, 2}, {}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// Parts of two studies are refused by the first line in which their
// definitions differ, whatever their ranges.
TEST(PlanMergeStudies, NamesWhereTheStudiesDiffer) {
    StudyDefinition other = studyDefinition();
    other.seed = 43;
    const MergePlan plan = planMerge({{studyDefinitionText(studyDefinition()), 10, {0, 5}},
                                      {studyDefinitionText(other), 10, {5, 5}}});
    ASSERT_TRUE(plan.problem.has_value());
    EXPECT_EQ(plan.problem->kind, MergeProblemKind::DifferentStudies);
    EXPECT_EQ(plan.problem->other, 1u);
    EXPECT_EQ(plan.problem->differsIn, "seed");
}

// The shards cover the items in order, each once, their sizes within one
// of each other; also with more shards than items, and at sizes where
// total * shard would not fit in 64 bits.
TEST(ShardOf, CoversEveryItemOnceInOrder) {
    const std::size_t big = std::size_t{1} << 62;
    for (const auto& [total, shards] : std::vector<std::pair<std::size_t, std::size_t>>{
             {10, 3}, {200, 3}, {5, 7}, {0, 2}, {100000000, 99999999}, {big + 5, 7}}) {
        std::size_t next = 0;
        std::size_t smallest = total;
        std::size_t largest = 0;
        for (std::size_t k = 0; k < std::min<std::size_t>(shards, 1000); ++k) {
            const SampleRange r = shardOf(total, k, shards);
            EXPECT_EQ(r.first, next) << total << "/" << shards << " shard " << k;
            next = r.end();
            smallest = std::min(smallest, r.count);
            largest = std::max(largest, r.count);
        }
        if (shards <= 1000) {
            EXPECT_EQ(next, total) << total << "/" << shards;
        }
        EXPECT_LE(largest - std::min(smallest, largest), 1u) << total << "/" << shards;
    }
}

// A study computed in ranges, its figures joined, gives the one-process
// result bit for bit: the figures, the mean, σ, the quantiles, the share
// beyond the limit, the histogram; for a figure of singles and one of
// extended values, with vehicles that do not stop among the samples.
TEST(StudyInShards, JoinedRangesGiveTheWholeStudy) {
    struct Case {
        const char* name;
        Figure figure;
        std::vector<FieldTolerance> tolerances;
    };
    const std::vector<Case> cases = {
        {"nq", brakingRatioFigure(), {{SheetField::Pressure, 0.1L}, {SheetField::Mass, 5, true}}},
        {"distance", stoppingDistanceFigure(100), {{SheetField::Mass, 5, true}}},
    };
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    for (const Case& c : cases) {
        MonteCarloSetup setup;
        setup.tolerances = c.tolerances;
        setup.samples = 23;
        setup.seed = 5;
        setup.limit =
            Limit{c.figure.kind == FigureKind::BrakingRatio ? Extended{62} : Extended{600},
                  limitSideOf(c.figure.kind)};
        setup.jobs = 2;
        const MonteCarloResult whole = monteCarlo(sheet, c.figure, setup);
        FigureColumn joined(whole.figures.width());
        for (std::size_t k = 0; k < 4; ++k) {
            MonteCarloSetup shard = setup;
            shard.range = shardOf(setup.samples, k, 4);
            const MonteCarloResult part = monteCarlo(sheet, c.figure, shard);
            ASSERT_EQ(part.figures.size(), shard.range->count) << c.name;
            for (const Extended v : part.figures) {
                joined.push_back(v);
            }
        }
        const MonteCarloResult merged = monteCarloOfFigures(sheet, c.figure, setup, joined);
        EXPECT_EQ(bitsOf(merged.figures), bitsOf(whole.figures)) << c.name;
        EXPECT_EQ(bits(merged.mean), bits(whole.mean)) << c.name;
        EXPECT_EQ(bits(merged.standardDeviation), bits(whole.standardDeviation)) << c.name;
        EXPECT_EQ(bits(merged.quantiles.p999), bits(whole.quantiles.p999)) << c.name;
        EXPECT_EQ(bits(merged.quantiles.p50), bits(whole.quantiles.p50)) << c.name;
        EXPECT_EQ(merged.beyondLimit, whole.beyondLimit) << c.name;
        EXPECT_EQ(merged.histogram.counts, whole.histogram.counts) << c.name;
        EXPECT_EQ(bits(merged.nominalFigure), bits(whole.nominalFigure)) << c.name;
    }
}

// Figures that are not finite are the vehicles that do not stop.
TEST(StudyInShards, CountsTheSamplesThatDoNotStop) {
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L}};
    setup.samples = 3;
    const MonteCarloResult merged =
        monteCarloOfFigures(readSheetNumbers(SheetValues{}, ','), stoppingDistanceFigure(100),
                            setup, FigureColumn({500.0L, HUGE_VALL, 510.0L}));
    EXPECT_EQ(merged.notStopping, 1u);
    EXPECT_EQ(bits(merged.mean), bits(505.0L));
}

}  // namespace
}  // namespace welkor
