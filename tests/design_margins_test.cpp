/*
 * Tests the two tolerance studies of a brake sheet. The tornado moves each toleranced field to the
 * low and then the high end of its band, one at a time, and records the figure at each end. The
 * Monte Carlo study draws every toleranced field and a friction factor for each sample and then
 * summarises the figures. Each test reads a sheet with readSheetNumbers, picks a figure (N/Q,
 * stopping distance from 100, or a lambda), runs tornado or monteCarlo, and checks the result bit
 * for bit against forward runs of the same functions. Input problems must be reported before
 * anything is computed, and failures must name the field or the sample. The statistics helpers and
 * FigureColumn storage are checked on small hand-made data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "designfield.h"
#include "designtext.h"
#include "montecarlo.h"
#include "runinputs.h"
#include "sheetfixture.h"
#include "staticbrakeforce.h"
#include "statistics.h"
#include "stop.h"
#include "testrun.h"
#include "tornado.h"

namespace welkor {
namespace {

using testing_support::printed;

using testing_support::bits;

// Joins the bit pattern of every figure, each followed by a space. Two columns then compare equal
// only when every figure matches bit for bit and in the same order. An empty column gives an empty
// string.
std::string bitsOf(const FigureColumn& values) {
    std::string text;
    for (const Extended v : values) {
        text += bits(v) + " ";
    }
    return text;
}

// The sheet with the text typed into the field, computed forwards as the
// window computes it.
Extended forwardRatio(SheetValues sheet, SheetField field, const std::string& text) {
    // The sheet is a by-value copy, so typing the text changes only this run. The numbers are read
    // with ',' as the decimal separator, which is why band texts such as 3,7 use a comma.
    sheet.setText(field, text);
    return computeStaticBrakeForce(readSheetNumbers(sheet, ',')).ratioPercent;
}

// Does the same as forwardRatio but runs a whole stop from a start speed given as the text 100 and
// returns the distance at its end. Distance figures from the tornado and from Monte Carlo are held
// to this value for the same text.
Extended forwardDistance(SheetValues sheet, SheetField field, const std::string& text) {
    sheet.setText(field, text);
    return computeStop(readStopVehicle(readSheetNumbers(sheet, ',')),
                       startSpeedFromText("100", ','))
        .end.distanceM;
}

// Shared by the tornado cases and by distanceStudy. A third member of true makes the amount a
// percentage of the sheet value: Mass 5 turns 80 t into the ends 76 and 84 seen in the expected
// rows. Without it the amount is absolute: Pressure 0.1 turns 3,8 into 3,7 and 3,9. distanceStudy
// edits entry 1 by index, so the order of the entries matters.
const std::vector<FieldTolerance> kTolerances = {
    {SheetField::Pressure, 0.1L},        {SheetField::Mass, 5, true},
    {SheetField::RiggingRatio, 2, true}, {SheetField::Efficiency, 0.05L},
    {SheetField::Spring, 10, true},
};

// One tornado run: whether the figure is the distance or N/Q, how many threads to use, and every
// expected row as text, in the order the tornado must return them.
struct TornadoCase {
    const char* name;
    bool distance;
    int jobs;
    const char* rows;  // field key, low text and figure, high text and figure
};

// Parameterised over TornadoCase. The instantiation names each generated test after the case's
// name field.
class Tornado : public testing::TestWithParam<TornadoCase> {};

// Every end of every row must equal a forward run of that end's own text, bit for bit. The rows
// must also come in order of falling swing.
TEST_P(Tornado, EndsAreForwardRunsOfTheirTexts) {
    const TornadoCase& c = GetParam();
    const SheetValues sheet;
    const Figure figure = c.distance ? stoppingDistanceFigure(100) : brakingRatioFigure();
    const TornadoResult r = tornado(readSheetNumbers(sheet, ','), figure, kTolerances, c.jobs);
    ASSERT_FALSE(r.problem || r.failure);
    // Eleven evaluations: one for the sheet's own figure plus a low and a high end for each of the
    // five tolerances (1 + 2 × 5).
    EXPECT_EQ(r.evaluations, 11);
    // Precision of the printed figures, chosen to match the expected strings: 9 significant digits
    // for distances and 10 for ratios.
    const int digits = c.distance ? 9 : 10;
    std::string rows;
    // Starting at infinity lets the first row pass the ordering check whatever its swing.
    Extended swing = HUGE_VALL;
    for (const TornadoRow& row : r.rows) {
        rows += std::string(quantityInfo(row.tolerance.field).key) + " " + row.low.value.text +
                " " + printed(row.low.figure, digits) + " " + row.high.value.text + " " +
                printed(row.high.figure, digits) + "; ";
        // Each row is checked with the forward run of its own figure. sheetField() is dereferenced
        // because every field in kTolerances is a sheet field.
        const auto forward = c.distance ? forwardDistance : forwardRatio;
        EXPECT_EQ(bits(row.low.figure),
                  bits(forward(sheet, *row.tolerance.field.sheetField(), row.low.value.text)));
        EXPECT_EQ(bits(row.high.figure),
                  bits(forward(sheet, *row.tolerance.field.sheetField(), row.high.value.text)));
        // Ties are allowed. The swing must be the size of the change, whatever its sign. In the
        // ratio case, mass falls by about 6.24 while efficiency rises by about 6.92; mass still
        // ranks second, which a signed swing could not give.
        EXPECT_LE(row.swing(), swing);
        swing = row.swing();
    }
    EXPECT_EQ(rows, c.rows);
}

// The ratio case runs on one thread and the distance case on two, so both thread counts are held
// to the same forward results. In the ratio case, a higher spring force lowers N/Q, so the
// spring's high figure lies below its low figure.
INSTANTIATE_TEST_SUITE_P(
    Figures, Tornado,
    testing::Values(TornadoCase{"ratio", false, 1,
                                "efficiency 0,85 58.82450613 0,95 65.74503581; "
                                "mass 76 65.56291681 84 59.31882949; "
                                "pressure 3,7 60.49963264 3,9 64.06990930; "
                                "rigging-ratio 11,76 61.00237941 12,24 63.56716253; "
                                "spring 2,43 62.65633259 2,97 61.91321323; "},
                    // The mass moves the distance most; the efficiency, first for N/Q,
                    // comes second.
                    TornadoCase{"distance_on_two_threads", true, 2,
                                "mass 76 619.435913 84 678.361938; "
                                "efficiency 0,85 662.250061 0,95 637.487427; "
                                "pressure 3,7 654.645935 3,9 643.865967; "
                                "rigging-ratio 11,76 653.484802 12,24 644.602722; "
                                "spring 2,43 647.374878 2,97 650.486145; "}),
    [](const testing::TestParamInfo<TornadoCase>& info) { return std::string(info.param.name); });

// The failing end is the high one, 6e36 plus 50 %, named by the text the tornado gives it. Once
// any end fails, no rows are returned at all, not even for the pressure tolerance listed first.
TEST(Tornado, AnEndWhoseFigureFailsIsNamed) {
    // A rigging ratio of 6e36 gives a total block force of 2,4e38 kN, still
    // a single; 50 % more is beyond the single range when stored.
    const TornadoResult r = tornado(
        readSheetNumbers(testing_support::sheetWith({{SheetField::RiggingRatio, "6e36"}}), ','),
        brakingRatioFigure(), {{SheetField::Pressure, 0.1L}, {SheetField::RiggingRatio, 50, true}},
        2);
    ASSERT_TRUE(r.failure.has_value());
    // This is not a range refusal. A rigging ratio of 9e36 is a value the field takes; the error
    // comes from computing the figure.
    EXPECT_FALSE(r.failure->outsidePhysicalRange);
    EXPECT_EQ(r.failure->field, SheetField::RiggingRatio);
    ASSERT_TRUE(r.failure->value.has_value());
    EXPECT_EQ(r.failure->value->text, "9E36");
    EXPECT_STREQ(r.failure->error.what(), "Floating point overflow");
    EXPECT_TRUE(r.rows.empty());
}

// evaluations stays 0: every band end is checked against its field's range before even the sheet's
// own figure is computed, and that own figure counts as one evaluation.
TEST(Tornado, AnEndBeyondTheFieldsPhysicalRangeIsRefusedNotComputed) {
    // 80 t less 150 % is -40 t, at which N/Q would read -124,6 % without a
    // fault; the high end, 200 t, is a vehicle that can exist.
    const TornadoResult r =
        tornado(readSheetNumbers(SheetValues{}, ','), brakingRatioFigure(),
                {{SheetField::Pressure, 0.1L}, {SheetField::Mass, 150, true}}, 2);
    ASSERT_TRUE(r.failure.has_value());
    EXPECT_TRUE(r.failure->outsidePhysicalRange);
    EXPECT_EQ(r.failure->field, SheetField::Mass);
    ASSERT_TRUE(r.failure->value.has_value());
    EXPECT_EQ(r.failure->value->text, "-40");
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.evaluations, 0);
}

// One refused band end: the tolerance, the texts the message must name, and the law settings
// written into the sheet before it is read.
struct BandEndCase {
    const char* name;
    FieldTolerance tolerance;
    const char* end;    // the end refused, as the message names it
    const char* range;  // the field's range, as the message names it
    BlockMaterial material = BlockMaterial::P10Bg;
    BrakePosition position = BrakePosition::P;
    // The default fill time of 24 s less a tolerance of 23 gives the low end of 1 s in
    // g_fill_time_below. g_fill_time_above overrides the fill time with 50, so 50 plus 11 gives 61
    // s.
    const char* gFillTime = "24";
    const char* constantMu = nullptr;  // the sheet's own where not given
};

class BandEndOutsideTheRange : public testing::TestWithParam<BandEndCase> {};

// An end of a band that the field cannot take, beyond its range or on an end
// the range leaves out, is refused before any figure is computed, naming
// the field, the end and the range; the sheet's value itself is one the
// field takes.
TEST_P(BandEndOutsideTheRange, IsRefusedNamingFieldEndAndRange) {
    const BandEndCase& c = GetParam();
    SheetValues sheet;
    // The material is passed by the enum's underlying value, which is taken as the index the sheet
    // expects.
    sheet.setMaterialIndex(static_cast<int>(c.material));
    // The law texts are read, edited and written back whole, so the settings a case does not touch
    // keep the sheet's own values.
    LawTexts laws = sheet.lawTexts();
    laws.position = c.position;
    laws.gFillTime = c.gFillTime;
    // A null constantMu keeps the sheet's own constant μ.
    if (c.constantMu) {
        laws.constantMu = c.constantMu;
    }
    sheet.setLawTexts(laws);
    const SheetNumbers numbers = readSheetNumbers(sheet, ',');
    // The choice is used only to word the message. The tornado itself is handed the matching
    // distance figure.
    const FigureChoice choice{FigureKind::StoppingDistance, 100};
    const TornadoResult r = tornado(numbers, stoppingDistanceFigure(100), {c.tolerance});
    // A refused end is reported as a failure, not as a problem, because the sheet's own value is
    // one the field takes.
    EXPECT_FALSE(r.problem.has_value());
    ASSERT_TRUE(r.failure.has_value());
    EXPECT_TRUE(r.failure->outsidePhysicalRange);
    EXPECT_EQ(r.failure->field, c.tolerance.field);
    EXPECT_EQ(r.evaluations, 0);
    EXPECT_TRUE(r.rows.empty());
    // The message must contain the field-and-end text and the range text exactly as the case gives
    // them. Decimals are written with the comma separator, as in Sprawność = 1,1.
    EXPECT_EQ(tornadoFailureText(*r.failure, choice, ','),
              std::string("Koniec pasma tolerancji ") + c.end +
                  " leży poza zakresem fizycznym pola (" + c.range +
                  "), więc pasma nie można obliczyć: zmniejsz tolerancję tego pola");
}

// Each refused end is the sheet value less or plus the amount. Examples: pressure 3,8 − 3,8 gives
// 0 bar; efficiency 0,9 + 0,2 gives 1,1; spring 2,7 − 3 gives −0,3 kN; adjuster 2 − 2,5 gives −0,5
// kN; constant μ 0,8 + 30 % gives 1,04.
constexpr auto kParametric = BlockMaterial::Parametric;
constexpr auto kG = BrakePosition::G;

// Every quantity that takes a tolerance and has a range, at 0 where the
// range leaves 0 out and below 0 where it takes 0.
INSTANTIATE_TEST_SUITE_P(
    Quantities, BandEndOutsideTheRange,
    testing::Values(
        BandEndCase{"mass", {SheetField::Mass, 100, true}, "Masa = 0 t", "> 0 t"},
        BandEndCase{"own_mass", {SheetField::OwnMass, 100, true}, "Własna = 0 t", "> 0 t"},
        BandEndCase{"rotating_mass", {SheetField::RotatingMass, 6}, "Wirująca = 99%", "≥ 100%"},
        BandEndCase{"pressure", {SheetField::Pressure, 3.8L}, "Ciśnienie = 0 bar", "> 0 bar"},
        BandEndCase{
            "rigging_ratio", {SheetField::RiggingRatio, 100, true}, "Przekładnia = 0", "> 0"},
        BandEndCase{
            "efficiency_at_0", {SheetField::Efficiency, 0.9L}, "Sprawność = 0", "> 0 i ≤ 1"},
        BandEndCase{
            "efficiency_above_1", {SheetField::Efficiency, 0.2L}, "Sprawność = 1,1", "> 0 i ≤ 1"},
        BandEndCase{"spring", {SheetField::Spring, 3}, "Sprężyna = -0,3 kN", "≥ 0 kN"},
        BandEndCase{"adjuster", {SheetField::Adjuster, 2.5L}, "Nastawiacz = -0,5 kN", "≥ 0 kN"},
        BandEndCase{"k1", {LawQuantity::K1, 100, true}, "k1 = 0", "> 0", kParametric},
        BandEndCase{"k2", {LawQuantity::K2, 201}, "k2 = -1", "≥ 0", kParametric},
        BandEndCase{"k3", {LawQuantity::K3, 100, true}, "k3 = 0", "> 0", kParametric},
        BandEndCase{"k4", {LawQuantity::K4, 151}, "k4 = -1", "≥ 0", kParametric},
        BandEndCase{"k5", {LawQuantity::K5, 100, true}, "k5 = 0", "> 0", kParametric},
        BandEndCase{"constant_mu",
                    {LawQuantity::ConstantMu, 100, true},
                    "Stałe μ = 0",
                    "> 0 i ≤ 1",
                    BlockMaterial::Constant},
        // Above 1 the stop itself refuses the block: the band end is refused
        // before it.
        BandEndCase{"constant_mu_above_1",
                    {LawQuantity::ConstantMu, 30, true},
                    "Stałe μ = 1,04",
                    "> 0 i ≤ 1",
                    BlockMaterial::Constant,
                    BrakePosition::P,
                    "24",
                    "0,8"},
        BandEndCase{"g_fill_time_below",
                    {LawQuantity::GFillTime, 23},
                    "Czas napełniania G = 1 s",
                    "≥ 2 s i ≤ 60 s",
                    BlockMaterial::P10Bg,
                    kG},
        BandEndCase{"g_fill_time_above",
                    {LawQuantity::GFillTime, 11},
                    "Czas napełniania G = 61 s",
                    "≥ 2 s i ≤ 60 s",
                    BlockMaterial::P10Bg,
                    kG,
                    "50"}),
    [](const testing::TestParamInfo<BandEndCase>& info) { return std::string(info.param.name); });

// A sheet edit or tolerance list that both studies must refuse as a MarginsProblem of the given
// kind, naming the given field.
struct ProblemCase {
    const char* name;
    testing_support::SheetChanges changes;
    std::vector<FieldTolerance> tolerances;
    MarginsProblem kind;
    SheetField field;
};

class MarginsInput : public testing::TestWithParam<ProblemCase> {};

// Problems are found before any figure is computed. The tornado reports zero evaluations, Monte
// Carlo returns no figures, and both give the same kind.
TEST_P(MarginsInput, ProblemsAreNamedBeforeAnythingIsComputed) {
    const ProblemCase& c = GetParam();
    const SheetNumbers sheet = readSheetNumbers(testing_support::sheetWith(c.changes), ',');
    const TornadoResult t = tornado(sheet, brakingRatioFigure(), c.tolerances);
    ASSERT_TRUE(t.problem.has_value());
    EXPECT_EQ(t.problem->kind, c.kind);
    EXPECT_EQ(t.problem->field, c.field);
    EXPECT_EQ(t.evaluations, 0);
    MonteCarloSetup setup;
    setup.tolerances = c.tolerances;
    const MonteCarloResult m = monteCarlo(sheet, brakingRatioFigure(), setup);
    ASSERT_TRUE(m.problem.has_value());
    EXPECT_EQ(m.problem->kind, c.kind);
    EXPECT_TRUE(m.figures.empty());
}

// A field named twice is reported even when another entry lies between the two and the second
// entry is a percentage. An infinite amount is refused as not valid rather than as a band beyond
// the range. A sheet text that is not a number is named at its field before its band is looked at.
INSTANTIATE_TEST_SUITE_P(Tolerances, MarginsInput,
                         testing::Values(ProblemCase{"a_count",
                                                     {},
                                                     {{SheetField::Cylinders, 1}},
                                                     MarginsProblem::FieldTakesNoTolerance,
                                                     SheetField::Cylinders},
                                         ProblemCase{"the_diameter",
                                                     {},
                                                     {{SheetField::Diameter, 1}},
                                                     MarginsProblem::FieldTakesNoTolerance,
                                                     SheetField::Diameter},
                                         ProblemCase{"a_field_twice",
                                                     {},
                                                     {{SheetField::Pressure, 0.1L},
                                                      {SheetField::Mass, 1},
                                                      {SheetField::Pressure, 5, true}},
                                                     MarginsProblem::FieldTwice,
                                                     SheetField::Pressure},
                                         ProblemCase{"negative",
                                                     {},
                                                     {{SheetField::Mass, -1}},
                                                     MarginsProblem::ToleranceNotValid,
                                                     SheetField::Mass},
                                         ProblemCase{"not_finite",
                                                     {},
                                                     {{SheetField::Mass, HUGE_VALL, true}},
                                                     MarginsProblem::ToleranceNotValid,
                                                     SheetField::Mass},
                                         ProblemCase{"text_not_a_number",
                                                     {{SheetField::Spring, "x"}},
                                                     {{SheetField::Spring, 10, true}},
                                                     MarginsProblem::FieldNotANumber,
                                                     SheetField::Spring},
                                         // No real vehicle has a negative spring force.
                                         ProblemCase{"sheet_value_not_physical",
                                                     {{SheetField::Spring, "-1"}},
                                                     {{SheetField::Spring, 0.5L}},
                                                     MarginsProblem::FieldOutOfRange,
                                                     SheetField::Spring},
                                         // Efficiency 0,9 ± 600: 1 of its band of 1200 is
                                         // physical, less than 0.1 %.
                                         ProblemCase{"band_nearly_all_beyond_the_range",
                                                     {},
                                                     {{SheetField::Efficiency, 600}},
                                                     MarginsProblem::ToleranceBeyondRange,
                                                     SheetField::Efficiency}),
                         [](const testing::TestParamInfo<ProblemCase>& info) {
                             return std::string(info.param.name);
                         });

// Each setting is refused with its own kind. The setup is otherwise default, so only the sample
// count or the σ is at fault.
TEST(MonteCarloInput, NeedsSamplesAndAFrictionSpreadOfZeroOrMore) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    MonteCarloSetup setup;
    setup.samples = 0;
    EXPECT_EQ(monteCarlo(sheet, brakingRatioFigure(), setup).problem->kind,
              MarginsProblem::NoSamples);
    setup.samples = 10;
    setup.frictionSigma = -0.1L;
    EXPECT_EQ(monteCarlo(sheet, stoppingDistanceFigure(100), setup).problem->kind,
              MarginsProblem::FrictionSpreadNotValid);
}

// A σ of exactly 0.5 is accepted, and 0.5 plus 2^-64 is refused. That step is the next value above
// 0.5 when Extended has a 64-bit significand, so the bound is inclusive.
TEST(MonteCarloInput, FrictionSpreadIsAtMostHalf) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    MonteCarloSetup setup;
    // Two samples keep the accepted run cheap. Only the absence of a problem is checked.
    setup.samples = 2;
    setup.frictionSigma = 0.5L;
    EXPECT_FALSE(monteCarlo(sheet, brakingRatioFigure(), setup).problem.has_value());
    setup.frictionSigma = 0.5L + 0x1p-64L;
    EXPECT_EQ(monteCarlo(sheet, brakingRatioFigure(), setup).problem->kind,
              MarginsProblem::FrictionSpreadTooWide);
}

// Everything a study gives, in bits.
std::string everything(const MonteCarloResult& r) {
    std::string text = bitsOf(r.figures) + "| " + bits(r.nominalFigure) + " " + bits(r.mean) + " " +
                       bits(r.standardDeviation) + " " + bits(r.quantiles.p5) + " " +
                       bits(r.quantiles.p50) + " " + bits(r.quantiles.p95) + " " +
                       bits(r.quantiles.p999) + " " + std::to_string(r.beyondLimit) + " " +
                       bits(r.shareBeyondLimit) + " | " + bits(r.histogram.low) + " " +
                       bits(r.histogram.binWidth);
    for (const std::size_t count : r.histogram.counts) {
        text += " " + std::to_string(count);
    }
    return text;
}

// The reference study: the five kTolerances, 40 samples and a limit of 700 counted above. Only the
// thread count and the seed vary between calls, so results can be compared across them.
MonteCarloSetup distanceStudy(int jobs, std::uint64_t seed) {
    MonteCarloSetup setup;
    setup.tolerances = kTolerances;
    // Index 1 is the mass in kTolerances. It is drawn on a normal curve, while the others keep the
    // spread they were given.
    setup.tolerances[1].spread = Spread::Normal;  // the mass
    setup.samples = 40;
    setup.seed = seed;
    setup.limit = Limit{700, LimitSide::Above};
    setup.jobs = jobs;
    return setup;
}

// With the same seed, the study must give identical bits on 1, 2 and 5 threads. Each sample's draw
// must therefore depend on the seed and its index, not on the thread that computes it.
TEST(MonteCarlo, IsTheSameForAnyNumberOfThreads) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const Figure figure = stoppingDistanceFigure(100);
    const MonteCarloResult one = monteCarlo(sheet, figure, distanceStudy(1, 7));
    ASSERT_FALSE(one.problem || one.failure || one.stopped);
    // Forty figures: one kept per sample when nothing fails or stops.
    ASSERT_EQ(one.figures.size(), 40u);
    for (const int jobs : {2, 5}) {
        EXPECT_EQ(everything(monteCarlo(sheet, figure, distanceStudy(jobs, 7))), everything(one))
            << jobs << " jobs";
    }
    // The seed decides the draws.
    const MonteCarloResult other = monteCarlo(sheet, figure, distanceStudy(2, 8));
    EXPECT_NE(bitsOf(other.figures), bitsOf(one.figures));
    // The nominal figure is the sheet's own distance, printed to 9 significant digits.
    EXPECT_EQ(printed(one.nominalFigure, 9), "648.919617");
    // The last number says that 10 of the 40 distances lie above the limit of 700.
    EXPECT_EQ(printed(one.mean, 9) + " " + printed(one.standardDeviation, 9) + " " +
                  printed(one.quantiles.p5, 9) + " " + printed(one.quantiles.p50, 9) + " " +
                  printed(one.quantiles.p95, 9) + " " + printed(one.quantiles.p999, 9) + " " +
                  std::to_string(one.beyondLimit),
              "656.168260 58.8336951 598.324915 635.499115 758.387268 781.712984 10");
}

// Picks N/Q or the distance from 100 for the zero-spread test.
struct ZeroCase {
    const char* name;
    bool distance;
};

class MonteCarloWithoutScatter : public testing::TestWithParam<ZeroCase> {};

// With every amount and the friction σ at 0, each sample must be exactly the sheet's own figure,
// even for the mass drawn on a normal curve.
TEST_P(MonteCarloWithoutScatter, GivesTheForwardFigureInEverySample) {
    const SheetValues sheet;
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0},
                        {SheetField::Mass, 0, true, Spread::Normal},
                        {SheetField::Efficiency, 0}};
    setup.frictionSigma = 0;
    setup.samples = 12;
    setup.jobs = 2;
    const Figure figure = GetParam().distance ? stoppingDistanceFigure(100) : brakingRatioFigure();
    const MonteCarloResult r = monteCarlo(readSheetNumbers(sheet, ','), figure, setup);
    // Typing the mass's own value, 80, gives the sheet's figure by the forward path.
    const Extended forward = GetParam().distance ? forwardDistance(sheet, SheetField::Mass, "80")
                                                 : forwardRatio(sheet, SheetField::Mass, "80");
    ASSERT_EQ(r.figures.size(), 12u);
    for (const Extended f : r.figures) {
        EXPECT_EQ(bits(f), bits(forward));
    }
    EXPECT_EQ(bits(r.nominalFigure), bits(forward));
    // Compared exactly, not approximately: twelve equal values must leave no rounding residue in
    // the spread.
    EXPECT_EQ(r.standardDeviation, 0);
    EXPECT_EQ(bits(r.quantiles.p5), bits(forward));
    EXPECT_EQ(bits(r.quantiles.p999), bits(forward));
    // With all twelve values equal, the histogram collapses into a single bin that holds all of
    // them.
    EXPECT_EQ(r.histogram.counts, std::vector<std::size_t>{12});
}

INSTANTIATE_TEST_SUITE_P(Figures, MonteCarloWithoutScatter,
                         testing::Values(ZeroCase{"ratio", false}, ZeroCase{"distance", true}),
                         [](const testing::TestParamInfo<ZeroCase>& info) {
                             return std::string(info.param.name);
                         });

// N/Q of the default wagon is linear in the pressure p: F = η (nc i (p A -
// Fs) - na nb Fa / 2), N/Q = 100 F / (9.81 m), so with p spread over an
// interval or a normal curve its statistics are those of p, scaled. The
// force is stored in single precision, which moves N/Q by under 1e-5.
struct LinearRatio {
    Extended slope;   // % per bar
    Extended offset;  // %
    // The values are those the formula above needs, for the default wagon. The area is a float
    // literal, so its value is the single nearest 12.972, widened.
    LinearRatio() {
        const Extended eta = 0.9L, i = 12, area = 12.972f, spring = 2.7L, blocks = 16, adjuster = 2,
                       weight = 80 * 9.81L;
        // About 17.85 % per bar: 0.9 × 12 × 12.972 × 100 / 784.8. This matches the tornado rows,
        // where 3,7 and 3,9 bar give 60.50 % and 64.07 %.
        slope = eta * i * area * 100 / weight;
        // About −5.55 %: 0.9 × (12 × 2.7 + 16 × 2 / 2) × 100 / 784.8. So at(3.8) comes to about
        // 62.28 %.
        offset = -eta * (i * spring + blocks * adjuster / 2) * 100 / weight;
    }
    Extended at(Extended pressure) const { return slope * pressure + offset; }
};

// Added to every bound to allow for the single-precision force.
constexpr Extended kStoredForce = 1e-5L;

TEST(MonteCarlo, UniformPressureGivesTheQuantilesOfAnInterval) {
    const LinearRatio ratio;
    // The limit of 63 % lies inside the band of about 60.50 to 64.07 %, so the share beyond it is
    // neither 0 nor 1.
    const Extended p0 = 3.8L, delta = 0.1L, limit = 63;
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, delta}};
    setup.samples = 10000;
    setup.limit = Limit{limit, LimitSide::Above};
    setup.jobs = 2;
    const MonteCarloResult r =
        monteCarlo(readSheetNumbers(SheetValues{}, ','), brakingRatioFigure(), setup);
    ASSERT_EQ(r.figures.size(), 10000u);
    const Extended n = 10000;
    // A sample quantile q of n uniform values scatters with a standard
    // deviation of sqrt(q (1 - q) / n) of the interval; allowed: four of
    // them and one spacing of the values.
    const auto quantile = [&](Extended q) { return ratio.at(p0 - delta + 2 * delta * q); };
    const auto allowed = [&](Extended q) {
        // For q 0.05: 17.85 × 0.2 × (4 × 0.00218 + 0.0001) ≈ 0.031 %.
        return ratio.slope * 2 * delta * (4 * std::sqrt(q * (1 - q) / n) + 1 / n) + kStoredForce;
    };
    EXPECT_NEAR(r.quantiles.p5, quantile(0.05L), allowed(0.05L));
    EXPECT_NEAR(r.quantiles.p50, quantile(0.5L), allowed(0.5L));
    EXPECT_NEAR(r.quantiles.p95, quantile(0.95L), allowed(0.95L));
    EXPECT_NEAR(r.quantiles.p999, quantile(0.999L), allowed(0.999L));
    // Mean and standard deviation of the interval: p0 and delta / sqrt(3).
    const Extended sd = ratio.slope * delta / std::sqrt(3.0L);
    EXPECT_NEAR(r.mean, ratio.at(p0), 4 * sd / std::sqrt(n) + kStoredForce);
    // A uniform's sample standard deviation scatters by about sd × sqrt(0.2 / n), from its fourth
    // moment: the variance of s² is 0.8 σ⁴ / n, halved under the square root.
    EXPECT_NEAR(r.standardDeviation, sd, 4 * sd * std::sqrt(0.2L / n));
    // The share above the limit: the part of the interval above its pressure.
    const Extended share = (p0 + delta - (limit - ratio.offset) / ratio.slope) / (2 * delta);
    EXPECT_NEAR(r.shareBeyondLimit, share, 4 * std::sqrt(share * (1 - share) / n));
    // Fifty bins, as defaultBinCount gives for 10000 samples.
    EXPECT_EQ(r.histogram.counts.size(), 50u);
}

TEST(MonteCarlo, NormalPressureGivesTheQuantilesOfANormalCurve) {
    // σ half the tolerance: 0.1 bar.
    const LinearRatio ratio;
    const Extended p0 = 3.8L, sigma = 0.1L, n = 10000;
    MonteCarloSetup setup;
    // The second member, false, makes the 0.2 absolute, so with the spread named Normal it gives σ
    // 0.1 bar.
    setup.tolerances = {{SheetField::Pressure, 2 * sigma, false, Spread::Normal}};
    setup.samples = 10000;
    const MonteCarloResult r =
        monteCarlo(readSheetNumbers(SheetValues{}, ','), brakingRatioFigure(), setup);
    ASSERT_EQ(r.figures.size(), 10000u);
    const Extended sd = ratio.slope * sigma;
    // Standard normal quantiles and the density there.
    struct Point {
        Extended q, z, density;
        // A pointer to a Quantiles member, so one loop can check each of the four quantiles.
        Extended Quantiles::*field;
    };
    for (const Point& p :
         {Point{0.05L, -1.6448536269514722L, 0.10313564037537128L, &Quantiles::p5},
          Point{0.5L, 0, 0.3989422804014327L, &Quantiles::p50},
          Point{0.95L, 1.6448536269514722L, 0.10313564037537128L, &Quantiles::p95},
          Point{0.999L, 3.090232306167813L, 0.0033670900964042L, &Quantiles::p999}}) {
        // A sample quantile scatters by sqrt(q (1 − q) / n) divided by the density at z, in units
        // of sd. At the median that is 0.005 / 0.3989 ≈ 0.0125 sd.
        const Extended scatter = std::sqrt(p.q * (1 - p.q) / n) / p.density * sd;
        EXPECT_NEAR(r.quantiles.*p.field, ratio.at(p0) + p.z * sd, 4 * scatter + kStoredForce)
            << p.q;
    }
    EXPECT_NEAR(r.mean, ratio.at(p0), 4 * sd / std::sqrt(n) + kStoredForce);
    // The sample standard deviation of a normal scatters by about sd / sqrt(2 n).
    EXPECT_NEAR(r.standardDeviation, sd, 4 * sd / std::sqrt(2 * n));
}

TEST(MonteCarlo, EverySampleIsAStopOfTheValuesItDrew) {
    // The friction factor scales the blocks' friction in the stop: the
    // longest stop of the study, run again from its draw.
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L}};
    setup.samples = 16;
    setup.jobs = 2;
    const Figure figure = stoppingDistanceFigure(100);
    const MonteCarloResult r = monteCarlo(sheet, figure, setup);
    ASSERT_EQ(r.figures.size(), 16u);
    const auto longest = static_cast<std::size_t>(
        std::max_element(r.figures.begin(), r.figures.end()) - r.figures.begin());
    // drawSample reproduces the draw of one sample by its index alone, without running the study
    // again.
    const SampleDraw draw = drawSample(sheet, figure, setup, longest);
    ASSERT_EQ(draw.values.size(), 1u);
    // The setup leaves the friction σ at its default, and the factor drawn for this sample differs
    // from 1.
    EXPECT_NE(draw.frictionFactor, 1);
    // The drawn pressure lies in the band 3.8 ± 0.1 bar.
    EXPECT_LE(std::fabs(draw.values[0] - 3.8L), 0.1L);
    // Rebuilds that sample's stop by hand. The drawn pressure goes into a copy of the sheet
    // numbers, and the friction factor into the stop's step inputs. value() throws
    // bad_optional_access if this sheet had no step inputs.
    SheetNumbers drawn = sheet;
    drawn.setNumber(SheetField::Pressure, draw.values[0]);
    StopVehicle vehicle = readStopVehicle(drawn);
    StepInputs inputs = vehicle.inputs.value();
    inputs.frictionFactor = draw.frictionFactor;
    vehicle.inputs = inputs;
    const StopOutcome stop = computeStop(vehicle, startSpeedOf(100));
    // The study's figure must be this stop's end distance, bit for bit.
    EXPECT_EQ(bits(r.figures[longest]), bits(stop.end.distanceM));
}

TEST(MonteCarlo, EndsAtTheFirstSampleWhoseFigureFailsWhateverTheThreads) {
    // A figure handed in that fails above 3.85 bar.
    const Figure figure = lambdaFigure(100, [](const SheetNumbers& sheet, Extended) {
        const Extended p = sheet.number(SheetField::Pressure);
        if (p > 3.85L) {
            throw WelkorError("za wysokie ciśnienie");
        }
        return p;
    });
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L}};
    setup.samples = 200;
    std::size_t first = 0;
    // Finds the first index whose drawn pressure is above 3.85 bar. With the draws over 3.7 to 3.9
    // bar, about a quarter of them qualify.
    while (drawSample(sheet, figure, setup, first).values[0] <= 3.85L) {
        ++first;
    }
    // On one thread and on five, the failure is named at that same index. Only the figures before
    // it are kept, so samples that other threads finish later are not returned.
    for (const int jobs : {1, 5}) {
        setup.jobs = jobs;
        const MonteCarloResult r = monteCarlo(sheet, figure, setup);
        ASSERT_TRUE(r.failure.has_value());
        EXPECT_EQ(r.failure->index, first);
        EXPECT_STREQ(r.failure->error.what(), "za wysokie ciśnienie");
        EXPECT_EQ(r.figures.size(), first);
    }
}

TEST(MonteCarlo, StopsWhenAsked) {
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L}};
    setup.samples = 1000;
    setup.jobs = 2;
    std::size_t asked = 0, lastFinished = 0;
    StudyWatch watch;
    // Answers true only on the fifth call. With two threads, the study must still keep exactly
    // five figures and set stopped.
    watch.stopRequested = [&] { return ++asked == 5; };
    // Progress must always report the full count of 1000 and never go backwards.
    watch.progress = [&](std::size_t finished, std::size_t samples) {
        EXPECT_EQ(samples, 1000u);
        EXPECT_GE(finished, lastFinished);
        lastFinished = finished;
    };
    const MonteCarloResult r =
        monteCarlo(readSheetNumbers(SheetValues{}, ','), brakingRatioFigure(), setup, watch);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.figures.size(), 5u);
    EXPECT_GT(lastFinished, 0u);
}

// A mass of 0: the sheet's own N/Q divides by zero.
TEST(Margins, ASheetWhoseOwnFigureFailsIsNamedBeforeTheRest) {
    const SheetNumbers sheet =
        readSheetNumbers(testing_support::sheetWith({{SheetField::Mass, "0"}}), ',');
    const std::vector<FieldTolerance> tolerances = {{SheetField::Pressure, 0.1L}};
    const TornadoResult t = tornado(sheet, brakingRatioFigure(), tolerances, 2);
    ASSERT_TRUE(t.failure.has_value());
    EXPECT_FALSE(t.failure->field.has_value());
    // One evaluation, the sheet's own figure, is spent before the failure. The failure has no
    // field because no band end is to blame.
    EXPECT_EQ(t.evaluations, 1);
    MonteCarloSetup setup;
    setup.tolerances = tolerances;
    setup.jobs = 2;
    const MonteCarloResult m = monteCarlo(sheet, brakingRatioFigure(), setup);
    ASSERT_TRUE(m.failure.has_value());
    // The Monte Carlo failure likewise has no sample index, and no sample figure is kept.
    EXPECT_FALSE(m.failure->index.has_value());
    EXPECT_STREQ(m.failure->error.what(), "Floating point division by zero");
    EXPECT_TRUE(m.figures.empty());
}

// Draws without stops: many, cheaply, to see their distribution.
struct PhysicalCase {
    const char* name;
    FieldTolerance tolerance;  // none drawn when its amount is 0
    // The σ of the friction factor for this case.
    Extended frictionSigma;
    // The share of draws at or below `edge` that the spread cut only where
    // values are not physical gives: of the normal or uniform spread, the
    // part between the range's end and `edge` over the physical part.
    Extended edge;
    Extended share;
};

class PhysicalDraws : public testing::TestWithParam<PhysicalCase> {};

TEST_P(PhysicalDraws, RedrawOnlyWhatIsNotPhysical) {
    const PhysicalCase& c = GetParam();
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    MonteCarloSetup setup;
    // An amount of 0 leaves the tolerance list empty, so the value checked is the friction factor
    // alone.
    if (c.tolerance.amount > 0) {
        setup.tolerances = {c.tolerance};
    }
    setup.frictionSigma = c.frictionSigma;
    const Figure figure = stoppingDistanceFigure(100);
    // Taken even when no tolerance is drawn. It is used only when the list is not empty.
    const PhysicalRange range = physicalRange(c.tolerance.field);
    constexpr std::size_t kDraws = 20000;
    std::size_t atOrBelow = 0;
    for (std::size_t i = 0; i < kDraws; ++i) {
        const SampleDraw draw = drawSample(sheet, figure, setup, i);
        // The value counted against the edge: the drawn field if there is one, otherwise the
        // friction factor.
        const Extended v = setup.tolerances.empty() ? draw.frictionFactor : draw.values[0];
        if (setup.tolerances.empty()) {
            ASSERT_GT(v, 0) << i;
        } else {
            ASSERT_TRUE(range.contains(v)) << i << " " << v;
            EXPECT_GT(draw.frictionFactor, 0) << i;
        }
        atOrBelow += v <= c.edge ? 1 : 0;
    }
    const Extended share = static_cast<Extended>(atOrBelow) / kDraws;
    // Allows four binomial standard deviations. For a share of 0.2 that is 4 × sqrt(0.16 / 20000)
    // ≈ 0.0113.
    EXPECT_NEAR(share, c.share, 4 * std::sqrt(c.share * (1 - c.share) / kDraws)) << share;
}

// Friction σ 50 %: 2.28 % of normal draws fall at or below 0. Of the kept,
// those below 0.25 (z −1.5) are (6.681 % − 2.275 %) / 97.725 % = 4.508 %:
// the tail stays whole down to 0. Pressure 3.8 bar ± 150 %: uniform over
// (0, 9.5], 1.9 bar and below 20 %. Mass 80 t normal with σ 40 t: below
// 20 t (z −1.5) (6.681 % − 2.275 %) / 97.725 %. Efficiency 0,9 ± 0,5:
// uniform over (0.4, 1], 0.9 and below 5/6.
INSTANTIATE_TEST_SUITE_P(
    Spreads, PhysicalDraws,
    testing::Values(
        PhysicalCase{"friction_sigma_50_percent", {SheetField::Pressure, 0}, 0.5L, 0.25L, 0.04508L},
        PhysicalCase{
            "pressure_wider_than_its_value", {SheetField::Pressure, 150, true}, 0.3L, 1.9L, 0.2L},
        PhysicalCase{"mass_normal_to_zero",
                     {SheetField::Mass, 100, true, Spread::Normal},
                     0.1L,
                     20,
                     0.04508L},
        PhysicalCase{"efficiency_to_one", {SheetField::Efficiency, 0.5L}, 0.1L, 0.9L, 5.0L / 6}),
    [](const testing::TestParamInfo<PhysicalCase>& info) { return std::string(info.param.name); });

TEST(MonteCarlo, AWideFrictionSpreadAndAMassWiderThanItsValueFinish) {
    // σ 30 % and a mass of 80 t ± 150 %: one mass in six used to be
    // drawn negative, and a negative mass's stop overflows.
    MonteCarloSetup setup;
    // A mass band of 80 t ± 150 % reaches −40 t, so draws must be kept within the mass's range for
    // every stop to finish.
    setup.tolerances = {{SheetField::Mass, 150, true}};
    setup.frictionSigma = 0.3L;
    setup.samples = 24;
    setup.jobs = 2;
    setup.limit = Limit{700, LimitSide::Above};
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const Figure figure = stoppingDistanceFigure(100);
    const MonteCarloResult r = monteCarlo(sheet, figure, setup);
    ASSERT_FALSE(r.problem || r.failure || r.stopped);
    ASSERT_EQ(r.figures.size(), 24u);
    for (std::size_t i = 0; i < r.figures.size(); ++i) {
        const SampleDraw draw = drawSample(sheet, figure, setup, i);
        // Every drawn mass and friction factor must be above 0, and every distance finite.
        EXPECT_GT(draw.values[0], 0) << i;
        EXPECT_GT(draw.frictionFactor, 0) << i;
        EXPECT_TRUE(std::isfinite(r.figures[i])) << i;
    }
    // notStopping counts samples whose vehicle did not stop. Here all 24 stop.
    EXPECT_EQ(r.notStopping, 0u);
}

struct NoStopCase {
    const char* name;
    bool lambda;  // beyond a limit below it
    // The kind of error the figure throws for a vehicle that does not stop. The test expects the
    // same handling for each kind.
    ErrorKind kind;
};

class MonteCarloNoStop : public testing::TestWithParam<NoStopCase> {};

TEST_P(MonteCarloNoStop, ASampleThatDoesNotStopIsCountedBeyondEveryLimit) {
    // A figure handed in whose vehicle does not stop above 3.85 bar: a
    // quarter of the samples.
    const NoStopCase& c = GetParam();
    // Throws above 3.85 bar and otherwise returns the drawn pressure, so each stopping sample's
    // figure can be checked against its draw.
    const auto compute = [kind = c.kind](const SheetNumbers& sheet, Extended) {
        const Extended p = sheet.number(SheetField::Pressure);
        if (p > 3.85L) {
            throw WelkorError("nie zatrzymuje się", kind);
        }
        return p;
    };
    const Figure figure =
        c.lambda ? lambdaFigure(100, compute) : adhesionDemandFigure(100, compute);
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L}};
    setup.samples = 400;
    setup.jobs = 2;
    // Both limits lie inside the band of 3.7 to 3.9 bar. No stopping sample exceeds 3.85, so above
    // 3.89 only the samples that do not stop are beyond. Below 3.71, the low stopping samples
    // count too.
    setup.limit = Limit{c.lambda ? 3.71L : 3.89L, c.lambda ? LimitSide::Below : LimitSide::Above};
    const MonteCarloResult r = monteCarlo(sheet, figure, setup);
    ASSERT_FALSE(r.failure.has_value());
    ASSERT_EQ(r.figures.size(), 400u);
    std::vector<Extended> stopping;
    std::size_t beyond = 0;
    for (std::size_t i = 0; i < 400; ++i) {
        const Extended p = drawSample(sheet, figure, setup, i).values[0];
        if (p > 3.85L) {
            // A sample that does not stop gets −infinity for lambda and +infinity otherwise. That
            // places it beyond the limit on the side the case uses.
            EXPECT_EQ(r.figures[i], c.lambda ? -HUGE_VALL : HUGE_VALL) << i;
            ++beyond;
        } else {
            EXPECT_EQ(r.figures[i], p) << i;
            stopping.push_back(p);
            // Stopping samples count as beyond only in the lambda case, when their pressure is
            // under 3.71.
            beyond += c.lambda ? (p < 3.71L) : 0;
        }
    }
    EXPECT_EQ(r.notStopping, 400 - stopping.size());
    // A quarter of 400 is 100, since (3.9 − 3.85) / 0.2 = 0.25. The bounds of 60 and 140 allow for
    // the scatter of the draws.
    EXPECT_GT(r.notStopping, 60u);
    EXPECT_LT(r.notStopping, 140u);
    // Only those of the stopping samples enter the mean and the histogram.
    EXPECT_EQ(bits(r.mean), bits(meanOf(stopping)));
    std::size_t counted = 0;
    for (const std::size_t n : r.histogram.counts) {
        counted += n;
    }
    EXPECT_EQ(counted, stopping.size());
    EXPECT_EQ(r.beyondLimit, beyond);
    // The far quantile lies among them, the median does not.
    const Extended farQuantile = c.lambda ? r.quantiles.p5 : r.quantiles.p95;
    EXPECT_EQ(farQuantile, c.lambda ? -HUGE_VALL : HUGE_VALL);
    EXPECT_TRUE(std::isfinite(r.quantiles.p50));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MonteCarloNoStop,
    testing::Values(NoStopCase{"speed_stops_falling", false, ErrorKind::StopDoesNotEnd},
                    NoStopCase{"runs_away_downhill", false, ErrorKind::Gradient},
                    NoStopCase{"lambda", true, ErrorKind::StopDoesNotEnd}),
    [](const testing::TestParamInfo<NoStopCase>& info) { return std::string(info.param.name); });

// An expected quantile for probability p.
struct QuantileCase {
    Extended p;
    Extended expected;
};

TEST(Statistics, QuantilesInterpolateBetweenOrderStatistics) {
    const std::vector<Extended> sorted = {1, 2, 3, 4};
    // The quantile sits at position p × (n − 1) among the sorted values and interpolates linearly.
    // For p 0.05 the position is 0.15, giving 1.15; for p 0.999 it is 2.997, giving 3.997.
    for (const QuantileCase& c :
         {QuantileCase{0, 1}, QuantileCase{0.05L, 1.15L}, QuantileCase{0.5L, 2.5L},
          QuantileCase{0.95L, 3.85L}, QuantileCase{0.999L, 3.997L}, QuantileCase{1, 4}}) {
        EXPECT_NEAR(quantileOf(sorted, c.p), c.expected, 1e-18L) << c.p;
    }
    // A single value is every quantile of itself.
    EXPECT_EQ(quantileOf({7}, 0.999L), 7);
    // Next to an infinity, not NaN.
    const std::vector<Extended> withInfinity = {-HUGE_VALL, 1, 2, HUGE_VALL, HUGE_VALL};
    // With five values the position is p × 4. For p 0.375 it is 1.5, between 1 and 2, giving 1.5.
    // For p 0.9 it is 3.6, between two +infinities, and must give +infinity, not the NaN that inf
    // − inf would give.
    for (const QuantileCase& c :
         {QuantileCase{0, -HUGE_VALL}, QuantileCase{0.1L, -HUGE_VALL}, QuantileCase{0.25L, 1},
          QuantileCase{0.375L, 1.5L}, QuantileCase{0.6L, HUGE_VALL}, QuantileCase{0.75L, HUGE_VALL},
          QuantileCase{0.9L, HUGE_VALL}}) {
        EXPECT_EQ(quantileOf(withInfinity, c.p), c.expected) << c.p;
    }
}

// Figures that the chosen width holds exactly, with the bytes one of them takes.
struct ColumnCase {
    FigureColumn::Width width;
    std::vector<Extended> figures;  // each a value of the width
    std::size_t bytes;              // what one takes
};

// A Single column takes 4 bytes per figure and an Extended column 10. Each figure pushed,
// including −0, denormals, the largest value and infinity, must read back unchanged, and sort must
// order the stored values as std::sort orders the originals.
TEST(FigureColumn, KeepsEachFigureBitForBitInTheBytesOfItsPrecision) {
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const std::vector<ColumnCase> cases = {
        {FigureColumn::Width::Single,
         {648.919617f, 0.0f, -1.5f, std::numeric_limits<float>::denorm_min(), inf, 1e30f},
         4},
        {FigureColumn::Width::Extended,
         {71.4285714285714285714L, std::nextafter(71.4285714285714285714L, 80.0L), -0.0L,
          std::numeric_limits<Extended>::denorm_min(), std::numeric_limits<Extended>::max(), inf},
         10},
    };
    for (const ColumnCase& c : cases) {
        EXPECT_EQ(FigureColumn::bytesPerFigure(c.width), c.bytes);
        // Each case gets a fresh column of its width.
        FigureColumn column(c.width);
        for (const Extended f : c.figures) {
            column.push_back(f);
        }
        ASSERT_EQ(column.size(), c.figures.size());
        for (std::size_t i = 0; i < c.figures.size(); ++i) {
            EXPECT_EQ(bits(column[i]), bits(c.figures[i])) << c.bytes << " bytes, figure " << i;
        }
        std::vector<Extended> sorted = c.figures;
        std::sort(sorted.begin(), sorted.end());
        column.sort();
        EXPECT_EQ(bitsOf(column), bitsOf(sorted)) << c.bytes << " bytes";
    }
}

// Covers both figures and both one and three threads, using the reference study with seed 5.
TEST(MonteCarlo, HandsOutEachSampleInOrderWithItsDrawAndFigure) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    for (const bool distance : {true, false}) {
        const Figure figure = distance ? stoppingDistanceFigure(100) : brakingRatioFigure();
        for (const int jobs : {1, 3}) {
            MonteCarloSetup setup = distanceStudy(jobs, 5);
            std::vector<std::size_t> indices;
            std::string handed;
            StudyWatch watch;
            // Must be called once per sample, in index order, on any thread count. It receives the
            // draw that drawSample gives for that index and the figure the study keeps.
            watch.sample = [&](std::size_t index, const SampleDraw& draw, Extended value) {
                indices.push_back(index);
                const SampleDraw again = drawSample(sheet, figure, setup, index);
                EXPECT_EQ(bits(draw.frictionFactor), bits(again.frictionFactor));
                EXPECT_EQ(draw.values.size(), again.values.size());
                handed += bits(value) + " ";
            };
            const MonteCarloResult r = monteCarlo(sheet, figure, setup, watch);
            // One call per sample: all 40 of them, in order.
            ASSERT_EQ(indices.size(), setup.samples);
            for (std::size_t i = 0; i < indices.size(); ++i) {
                EXPECT_EQ(indices[i], i);
            }
            // The figures kept are those handed out: a distance as the stored
            // single it is, N/Q in its extended bits.
            EXPECT_EQ(r.figures.width(),
                      distance ? FigureColumn::Width::Single : FigureColumn::Width::Extended);
            EXPECT_EQ(bitsOf(r.figures), handed);
        }
    }
}

TEST(Statistics, HistogramBinsSpanTheValues) {
    // Six values in 4 bins from 0 to 4 give a bin width of 1. The top value, 4, falls into the
    // last bin along with 3.99, so the counts are 2, 1, 1 and 2.
    const Histogram h = histogramOf({0, 0.5L, 1, 2.5L, 3.99L, 4}, 4);
    EXPECT_EQ(h.low, 0);
    EXPECT_EQ(h.binWidth, 1);
    EXPECT_EQ(h.counts, (std::vector<std::size_t>{2, 1, 1, 2}));
    // The upper edge of bin 3 is low + 4 × width, here 4.
    EXPECT_EQ(h.binHigh(3), 4);
    // Fifty bins for 10000 samples and seven for 40.
    EXPECT_EQ(defaultBinCount(10000), 50);
    EXPECT_EQ(defaultBinCount(40), 7);
    // Only values strictly beyond the limit count. With a limit of 2, only 3 is above it and only
    // 1 below; 2 itself counts on neither side.
    EXPECT_EQ(countBeyond({1, 2, 3}, Limit{2, LimitSide::Above}), 1u);
    EXPECT_EQ(countBeyond({1, 2, 3}, Limit{2, LimitSide::Below}), 1u);
}

}  // namespace
}  // namespace welkor
