#include "solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "designfield.h"
#include "designtext.h"
#include "numberformat.h"
#include "numberreader.h"
#include "presets.h"
#include "runinputs.h"
#include "sheetfixture.h"
#include "staticbrakeforce.h"
#include "stop.h"
#include "testrun.h"

namespace welkor {
namespace {

using testing_support::printed;

using testing_support::bits;

// The figures a solve meets, each also computed forwards below by the path
// the window and the tool take: the sheet's texts read as they stand.
struct Target {
    FigureKind kind;
    int speedKmh = 0;  // for a stopping distance
};
constexpr Target kRatio{FigureKind::BrakingRatio};
constexpr Target kDistance100{FigureKind::StoppingDistance, 100};
constexpr Target kDistance120{FigureKind::StoppingDistance, 120};

Figure figureOf(Target target) {
    return target.kind == FigureKind::BrakingRatio ? brakingRatioFigure()
                                                   : stoppingDistanceFigure(target.speedKmh);
}

SheetValues sheetOf(const char* preset, char separator = ',') {
    SheetValues sheet(separator);
    if (preset != nullptr) {
        applyPreset(*findPreset(preset), sheet, separator);
    }
    return sheet;
}

// The figure of the sheet with the field's text typed in, computed as the
// window computes it: the static calculation, or a single stop from the
// speed's text.
Extended forwardFigure(SheetValues sheet, SheetField field, const std::string& text, Target target,
                       char separator = ',') {
    sheet.setText(field, text);
    if (target.kind == FigureKind::BrakingRatio) {
        const StaticResult r = computeStaticBrakeForce(readSheetNumbers(sheet, separator));
        EXPECT_FALSE(r.failure.has_value()) << text;
        return r.ratioPercent;
    }
    const StopOutcome stop =
        computeStop(readStopVehicle(readSheetNumbers(sheet, separator)),
                    startSpeedFromText(std::to_string(target.speedKmh), separator));
    EXPECT_FALSE(stop.error.has_value()) << text;
    return stop.end.distanceM;
}

// The figure printed with the digits of its precision.
std::string shown(Extended figure, Target target) {
    return printed(figure, target.kind == FigureKind::BrakingRatio ? 10 : 9);
}

struct SolveCase {
    const char* name;
    const char* preset;  // nullptr: the default wagon
    SheetField field;
    Target target;
    Extended value;
    SolveStatus status;
    const char* answer;  // "" for none
    const char* figure;  // the answer's, with the digits of its precision
    const char* below;   // "" for none
    const char* above;
    // Bounds given; the field's range when none.
    std::optional<Extended> low = std::nullopt;
    std::optional<Extended> high = std::nullopt;
    const char* others = "";  // the other crossings' answers, "; " between
};

class Solve : public testing::TestWithParam<SolveCase> {};

TEST_P(Solve, GivesAValueWhoseTextMeetsTheTargetForwards) {
    const SolveCase& c = GetParam();
    const SheetValues sheet = sheetOf(c.preset);
    SolveRequest request;
    request.field = c.field;
    request.figure = figureOf(c.target);
    request.target = c.value;
    request.low = c.low;
    request.high = c.high;
    const SolveResult r = solve(readSheetNumbers(sheet, ','), request);
    RecordProperty("evaluations", r.evaluations);

    EXPECT_EQ(r.status, c.status);
    // Speed: the scan of 33 values, and the search of a crossing in under
    // 50 static calculations for N/Q, in under 40 stops for a distance from
    // 100 km/h.
    EXPECT_LT(r.evaluations, 33 + (c.target.kind == FigureKind::BrakingRatio ? 50 : 40));
    ASSERT_TRUE(r.answer.has_value());
    EXPECT_EQ(r.answer->value.text, c.answer);
    EXPECT_EQ(shown(r.answer->figure, c.target), c.figure);
    if (c.status == SolveStatus::Reached) {
        EXPECT_LE(std::fabs(r.answer->figure - c.value), figureTolerance(c.target.kind));
    } else {
        EXPECT_GT(std::fabs(r.answer->figure - c.value), figureTolerance(c.target.kind));
    }
    // Every value given, typed into the sheet, gives its figure bit for
    // bit, and lies where the field can lie.
    std::vector<SolvePoint> given = r.others;
    for (const std::optional<SolvePoint>* p : {&r.answer, &r.below, &r.above, &r.low, &r.high}) {
        if (p->has_value()) {
            given.push_back(**p);
        }
    }
    const PhysicalRange physical = physicalRange(c.field);
    std::string others;
    for (const SolvePoint& p : given) {
        EXPECT_EQ(bits(p.figure), bits(forwardFigure(sheet, c.field, p.value.text, c.target)))
            << p.value.text;
        EXPECT_GE(p.value.value, physical.low) << p.value.text;
        EXPECT_LE(p.value.value, physical.high) << p.value.text;
    }
    for (const SolvePoint& p : r.others) {
        others += (others.empty() ? "" : "; ") + p.value.text;
    }
    EXPECT_EQ(others, c.others);
    EXPECT_EQ(r.below ? r.below->value.text : "", c.below);
    EXPECT_EQ(r.above ? r.above->value.text : "", c.above);
    if (r.below && r.above) {
        EXPECT_LE(r.below->figure, c.value);
        EXPECT_GE(r.above->figure, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Solve,
    testing::Values(
        // N/Q of the default wagon (62.28 %) raised to 70 %.
        SolveCase{"ratio_by_pressure", nullptr, SheetField::Pressure, kRatio, 70,
                  SolveStatus::Reached, "4,23", "69.96086346", "", ""},
        SolveCase{"ratio_by_rigging_ratio", nullptr, SheetField::RiggingRatio, kRatio, 70,
                  SolveStatus::Reached, "13,45", "70.03256110", "", ""},
        // A heavier wagon brakes weaker: the mass moves N/Q the other way.
        SolveCase{"ratio_by_mass", nullptr, SheetField::Mass, kRatio, 70, SolveStatus::Reached,
                  "71,2", "69.98288873", "", ""},
        SolveCase{"ratio_by_spring", nullptr, SheetField::Spring, kRatio, 60, SolveStatus::Reached,
                  "4,35", "60.01412783", "", ""},
        SolveCase{"ratio_of_412Za_empty_by_pressure", "412Za-P", SheetField::Pressure, kRatio, 70,
                  SolveStatus::Reached, "4,17", "70.02132459", "", ""},
        SolveCase{"ratio_of_111A_by_pressure", "111A", SheetField::Pressure, kRatio, 70,
                  SolveStatus::Reached, "2,245", "69.98859043", "", ""},
        // The stopping distance from 100 km/h (648.92 m).
        SolveCase{"distance_by_pressure", nullptr, SheetField::Pressure, kDistance100, 700,
                  SolveStatus::Reached, "3,1", "700.207642", "", ""},
        SolveCase{"distance_by_rigging_ratio", nullptr, SheetField::RiggingRatio, kDistance100, 600,
                  SolveStatus::Reached, "16,2", "599.693970", "", ""},
        SolveCase{"distance_from_120_kmh_by_pressure", nullptr, SheetField::Pressure, kDistance120,
                  900, SolveStatus::Reached, "5,3", "900.046021", "", ""},
        SolveCase{"distance_by_mass", nullptr, SheetField::Mass, kDistance100, 700,
                  SolveStatus::Reached, "87", "700.443909", "", ""},
        SolveCase{"distance_of_412Za_empty_by_pressure", "412Za-P", SheetField::Pressure,
                  kDistance100, 600, SolveStatus::Reached, "2,315", "600.249573", "", ""},
        SolveCase{"distance_of_412Za_empty_by_rigging_ratio", "412Za-P", SheetField::RiggingRatio,
                  kDistance100, 600, SolveStatus::Reached, "2,02", "600.011597", "", ""},
        SolveCase{"distance_of_412Za_loaded_by_rigging_ratio", "412Za-L", SheetField::RiggingRatio,
                  kDistance100, 600, SolveStatus::Reached, "16,5", "600.107849", "", ""},
        SolveCase{"distance_of_111A_by_pressure", "111A", SheetField::Pressure, kDistance100, 600,
                  SolveStatus::Reached, "1,715", "600.207520", "", ""},
        SolveCase{"distance_of_111A_by_rigging_ratio", "111A", SheetField::RiggingRatio,
                  kDistance100, 600, SolveStatus::Reached, "3,99", "600.091064", "", ""},
        // Out of reach: the closest value within the field's range.
        SolveCase{"ratio_beyond_full_pressure", nullptr, SheetField::Pressure, kRatio, 300,
                  SolveStatus::TargetAboveReach, "6", "101.5578026", "", ""},
        SolveCase{"ratio_beyond_full_efficiency", nullptr, SheetField::Efficiency, kRatio, 70,
                  SolveStatus::TargetAboveReach, "1", "69.20530453", "", ""},
        SolveCase{"distance_below_what_full_pressure_gives", nullptr, SheetField::Pressure,
                  kDistance100, 600, SolveStatus::TargetBelowReach, "6", "600.789124", "", ""},
        // Whole numbers: the values next to the target, one on each side.
        SolveCase{"ratio_between_one_cylinder_and_two", nullptr, SheetField::Cylinders, kRatio, 70,
                  SolveStatus::BetweenValues, "1", "62.28477097", "1", "2"},
        SolveCase{"ratio_of_two_cylinders", nullptr, SheetField::Cylinders, kRatio, 126.4L,
                  SolveStatus::Reached, "2", "126.4044074", "1", "2"},
        // More blocks share the adjuster's force: N/Q falls with them, and
        // the distance falls too, as a lighter block has more friction.
        SolveCase{"ratio_between_blocks_per_axle", nullptr, SheetField::BlocksPerAxle, kRatio, 61,
                  SolveStatus::BetweenValues, "7", "60.90862574", "7", "6"},
        SolveCase{"distance_between_blocks_per_axle", nullptr, SheetField::BlocksPerAxle,
                  kDistance100, 600, SolveStatus::BetweenValues, "5", "583.436951", "5", "4"},
        // The diameter over the cylinder table.
        SolveCase{"ratio_between_diameters", nullptr, SheetField::Diameter, kRatio, 40,
                  SolveStatus::BetweenValues, "14\"", "46.38229355", "12\"", "14\""},
        SolveCase{"distance_between_diameters", nullptr, SheetField::Diameter, kDistance100, 1000,
                  SolveStatus::BetweenValues, "12\"", "872.572571", "12\"", "10\""},
        SolveCase{"ratio_beyond_the_largest_diameter", nullptr, SheetField::Diameter, kRatio, 70,
                  SolveStatus::TargetAboveReach, "16\"", "62.28477097", "", ""},
        // Wide bounds: the distance falls with the pressure and rises again
        // as the blocks' friction falls with their force, so that the
        // figures at both bounds and halfway lie above the target. The
        // crossing nearer the sheet's 3,8 bar is the answer.
        SolveCase{"distance_reached_within_wide_bounds", nullptr, SheetField::Pressure,
                  kDistance100, 700, SolveStatus::Reached, "3,1", "700.207642", "", "", 0, 100,
                  "10,7"},
        // No pressure stops the wagon in 300 m: the shortest distance and
        // the pressure that gives it, at the bottom of the turn.
        SolveCase{"distance_below_every_pressure", nullptr, SheetField::Pressure, kDistance100, 300,
                  SolveStatus::TargetBelowReach, "6,1", "600.730530", "", "", 0, 100},
        // Bounds below one cylinder: no count below one is tried or given.
        SolveCase{"ratio_below_one_cylinder", nullptr, SheetField::Cylinders, kRatio, 30,
                  SolveStatus::TargetBelowReach, "1", "62.28477097", "", "", -3, 4},
        SolveCase{"distance_by_cylinders_from_below_one", nullptr, SheetField::Cylinders,
                  kDistance100, 600, SolveStatus::BetweenValues, "2", "593.383911", "2", "1", -3,
                  4}),
    [](const testing::TestParamInfo<SolveCase>& info) { return std::string(info.param.name); });

// Significant digits of a number text: the digits from the first that is
// not 0.
int significantDigits(const std::string& text) {
    int digits = 0;
    bool started = false;
    for (const char c : text) {
        if (c >= '1' && c <= '9') {
            started = true;
        }
        if (started && c >= '0' && c <= '9') {
            ++digits;
        }
    }
    return digits;
}

// Every text of at most `digits` significant digits from `low` to `high`
// (low > 0).
std::vector<std::string> textsWithDigits(Extended low, Extended high, int digits) {
    std::vector<std::string> texts;
    const int first = static_cast<int>(std::floor(std::log10(low)));
    const int last = static_cast<int>(std::floor(std::log10(high)));
    const long long from = static_cast<long long>(std::pow(10.0L, digits - 1));
    for (int decade = first; decade <= last; ++decade) {
        for (long long m = from; m < 10 * from; ++m) {
            const std::string text = formatGeneral(m * std::pow(10.0L, decade - digits + 1), ',');
            const Extended v = readNumber(text, ',');
            if (v >= low && v <= high) {
                texts.push_back(text);
            }
        }
    }
    return texts;
}

struct FewestDigitsCase {
    const char* name;
    SheetField field;
    Extended target;
};

class SolveForRatio : public testing::TestWithParam<FewestDigitsCase> {};

// Tried one by one, no number of fewer digits within the field's range
// meets the target: the answer has the fewest digits there are.
TEST_P(SolveForRatio, NoShorterTextMeetsTheTarget) {
    const FewestDigitsCase& c = GetParam();
    const SheetValues sheet;
    SolveRequest request;
    request.field = c.field;
    request.figure = brakingRatioFigure();
    request.target = c.target;
    const SolveResult r = solve(readSheetNumbers(sheet, ','), request);
    ASSERT_TRUE(r.reached());
    const int digits = significantDigits(r.answer->value.text);
    ASSERT_GT(digits, 1);
    const DesignField& range = *findDesignField(c.field);
    const std::vector<std::string> shorter = textsWithDigits(range.low, range.high, digits - 1);
    EXPECT_GT(shorter.size(), 100u);
    for (const std::string& text : shorter) {
        EXPECT_GT(std::fabs(forwardFigure(sheet, c.field, text, kRatio) - c.target), 0.05L) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, SolveForRatio,
                         testing::Values(FewestDigitsCase{"pressure", SheetField::Pressure, 70},
                                         FewestDigitsCase{"rigging_ratio", SheetField::RiggingRatio,
                                                          70},
                                         FewestDigitsCase{"mass", SheetField::Mass, 70}),
                         [](const testing::TestParamInfo<FewestDigitsCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Solve, WritesTheAnswerWithTheSeparatorInForce) {
    SolveRequest request;
    request.field = SheetField::Pressure;
    request.figure = brakingRatioFigure();
    request.target = 70;
    const SolveResult r = solve(readSheetNumbers(sheetOf(nullptr, '.'), '.'), request);
    ASSERT_TRUE(r.reached());
    EXPECT_EQ(fieldText(r.answer->value, '.'), "4.23");
    EXPECT_EQ(
        bits(r.answer->figure),
        bits(forwardFigure(sheetOf(nullptr, '.'), SheetField::Pressure, "4.23", kRatio, '.')));
}

TEST(Solve, SearchesWithinTheBoundsGiven) {
    SolveRequest request;
    request.field = SheetField::Diameter;
    request.figure = stoppingDistanceFigure(100);
    request.target = 900;
    request.low = 10;
    request.high = 14;
    const SolveResult r = solve(readSheetNumbers(SheetValues{}, ','), request);
    EXPECT_EQ(r.status, SolveStatus::BetweenValues);
    EXPECT_EQ(r.low->value.text, "10\"");
    EXPECT_EQ(r.high->value.text, "14\"");
    EXPECT_EQ(r.below->value.text, "12\"");
    EXPECT_EQ(r.above->value.text, "10\"");
    EXPECT_EQ(printed(r.above->figure, 9), "1143.27600");
}

// A field that no figure reads, or that this figure does not read: the
// figures at both bounds and between them are the same.
struct StillCase {
    const char* name;
    SheetField field;
    Target target;
    const char* figure;
};

class SolveOnAFieldTheFigureDoesNotRead : public testing::TestWithParam<StillCase> {};

TEST_P(SolveOnAFieldTheFigureDoesNotRead, SaysItDoesNotMove) {
    const StillCase& c = GetParam();
    SolveRequest request;
    request.field = c.field;
    request.figure = figureOf(c.target);
    request.target = 700;
    const SolveResult r = solve(readSheetNumbers(SheetValues{}, ','), request);
    EXPECT_EQ(r.status, SolveStatus::DoesNotMove);
    EXPECT_FALSE(r.answer.has_value());
    ASSERT_TRUE(r.low && r.high);
    EXPECT_EQ(shown(r.low->figure, c.target), c.figure);
    EXPECT_EQ(bits(r.low->figure), bits(r.high->figure));
    // Every value of the scan gives the same figure.
    EXPECT_EQ(r.evaluations, 33);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SolveOnAFieldTheFigureDoesNotRead,
    testing::Values(StillCase{"lever_ratio", SheetField::Lever, kRatio, "62.28477097"},
                    StillCase{"lever_distance", SheetField::Lever, kDistance100, "648.919617"},
                    StillCase{"own_mass_ratio", SheetField::OwnMass, kRatio, "62.28477097"}),
    [](const testing::TestParamInfo<StillCase>& info) { return std::string(info.param.name); });

// A figure handed in as the assessment hands λ and τ in, of the pressure
// alone.
Figure figureOfPressure(Extended (*f)(Extended)) {
    return lambdaFigure(100, [f](const SheetNumbers& sheet, Extended) {
        return f(sheet.number(SheetField::Pressure));
    });
}

struct CrossingsCase {
    const char* name;
    Extended (*figure)(Extended pressure);
    Extended target;
    const char* sheetPressure;
    const char* answer;
    const char* others;  // "; " between
};

class SolveAFigureThatTurns : public testing::TestWithParam<CrossingsCase> {};

TEST_P(SolveAFigureThatTurns, AnswersTheCrossingNearestTheSheetsValue) {
    const CrossingsCase& c = GetParam();
    SheetValues sheet;
    sheet.setText(SheetField::Pressure, c.sheetPressure);
    SolveRequest request;
    request.field = SheetField::Pressure;
    request.figure = figureOfPressure(c.figure);
    request.target = c.target;
    const SolveResult r = solve(readSheetNumbers(sheet, ','), request);
    ASSERT_EQ(r.status, SolveStatus::Reached);
    EXPECT_EQ(r.answer->value.text, c.answer);
    std::string others;
    for (const SolvePoint& p : r.others) {
        others += (others.empty() ? "" : "; ") + p.value.text;
        EXPECT_LE(std::fabs(p.figure - c.target), request.figure.tolerance) << p.value.text;
    }
    EXPECT_EQ(others, c.others);
}

// Its least value, 0 at 3 bar, inside the bounds: 2 is met at 3 ± √2.
Extended parabola(Extended p) {
    return (p - 3) * (p - 3);
}
// A narrow dip between two values of the scan (at 2,9 and 3,1 bar), whose
// figures, like all others, lie far above the target: 2 is met at 3,02
// and 3,04 bar only.
Extended narrowDip(Extended p) {
    return 1 + 100 * std::fabs(p - 3.03L);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, SolveAFigureThatTurns,
    testing::Values(CrossingsCase{"upper_crossing_nearer", parabola, 2, "3,8", "4,4", "1,6"},
                    CrossingsCase{"lower_crossing_nearer", parabola, 2, "2", "1,6", "4,4"},
                    CrossingsCase{"sheet_text_not_a_number", parabola, 2, "x", "1,6", "4,4"},
                    CrossingsCase{"dip_between_scanned_values", narrowDip, 2, "3,8", "3,04",
                                  "3,02"}),
    [](const testing::TestParamInfo<CrossingsCase>& info) { return std::string(info.param.name); });

TEST(Solve, AFigureThatJumpsOverTheTargetGivesTheValuesOnEitherSide) {
    // A figure of whole steps: no text of six digits meets 2.5 within 0.05.
    SolveRequest request;
    request.field = SheetField::Pressure;
    request.figure = lambdaFigure(100, [](const SheetNumbers& sheet, Extended) {
        return std::floor(sheet.number(SheetField::Pressure));
    });
    request.target = 2.5L;
    const SolveResult r = solve(readSheetNumbers(SheetValues{}, ','), request);
    EXPECT_EQ(r.status, SolveStatus::BetweenValues);
    ASSERT_TRUE(r.below && r.above);
    EXPECT_EQ(r.below->value.text, "2,99999");
    EXPECT_EQ(r.above->value.text, "3");
    EXPECT_EQ(r.below->figure, 2);
    EXPECT_EQ(r.above->figure, 3);
}

TEST(Solve, AFigureThatFailsEndsTheSearchAtItsValue) {
    // A figure that divides by zero at 3 bar, a value the scan tries.
    SolveRequest request;
    request.field = SheetField::Pressure;
    request.figure = lambdaFigure(100, [](const SheetNumbers& sheet, Extended) {
        const Extended p = sheet.number(SheetField::Pressure);
        if (p == 3) {
            throw FloatError(FloatFault::DivisionByZero);
        }
        return p;
    });
    request.target = 70;
    request.low = 1;
    request.high = 5;
    const SolveResult r = solve(readSheetNumbers(SheetValues{}, ','), request);
    EXPECT_EQ(r.status, SolveStatus::FigureFailed);
    ASSERT_TRUE(r.failure.has_value());
    EXPECT_EQ(r.failure->value.text, "3");
    EXPECT_STREQ(r.failure->error.what(), "Floating point division by zero");
}

class SolveOnASheetWithAFieldThatIsNotANumber : public testing::TestWithParam<Target> {};

TEST_P(SolveOnASheetWithAFieldThatIsNotANumber, NamesThatField) {
    SheetValues sheet;
    sheet.setText(SheetField::Mass, "abc");
    SolveRequest request;
    request.field = SheetField::Pressure;
    request.figure = figureOf(GetParam());
    request.target = 70;
    const SolveResult r = solve(readSheetNumbers(sheet, ','), request);
    EXPECT_EQ(r.status, SolveStatus::FigureFailed);
    ASSERT_TRUE(r.failure.has_value());
    EXPECT_EQ(r.failure->field, SheetField::Mass);
    EXPECT_EQ(r.failure->error.kind(), ErrorKind::Conversion);
    EXPECT_EQ(r.failure->error.subject(), "abc");
}

INSTANTIATE_TEST_SUITE_P(Figures, SolveOnASheetWithAFieldThatIsNotANumber,
                         testing::Values(kRatio, kDistance100),
                         [](const testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.kind == FigureKind::BrakingRatio
                                                    ? "ratio"
                                                    : "distance");
                         });

struct ClippedCase {
    const char* name;
    Quantity field;
    Extended low;
    Extended high;
    Extended target;  // the field's value itself
    bool lowClipped;
    bool highClipped;
    const char* lowText;
    const char* highText;
    BrakePosition position = BrakePosition::P;
};

class SolveBeyondTheFieldsPhysicalRange : public testing::TestWithParam<ClippedCase> {};

TEST_P(SolveBeyondTheFieldsPhysicalRange, TriesOnlyValuesTheFieldCanTake) {
    const ClippedCase& c = GetParam();
    // A figure that is the field's value, and notes every value tried.
    std::vector<Extended> tried;
    SolveRequest request;
    request.field = c.field;
    request.figure =
        lambdaFigure(100, [&tried, field = c.field](const SheetNumbers& sheet, Extended) {
            tried.push_back(quantityNumber(sheet, field));
            return quantityNumber(sheet, field);
        });
    request.target = c.target;
    request.low = c.low;
    request.high = c.high;
    SheetValues sheet;
    LawTexts laws = sheet.lawTexts();
    laws.position = c.position;
    sheet.setLawTexts(laws);
    const SolveResult r = solve(readSheetNumbers(sheet, ','), request);
    ASSERT_TRUE(r.bounds.has_value());
    EXPECT_EQ(r.bounds->lowClipped, c.lowClipped);
    EXPECT_EQ(r.bounds->highClipped, c.highClipped);
    ASSERT_TRUE(r.low && r.high);
    EXPECT_EQ(r.low->value.text, c.lowText);
    EXPECT_EQ(r.high->value.text, c.highText);
    ASSERT_FALSE(tried.empty());
    const PhysicalRange physical = physicalRange(c.field);
    for (const Extended value : tried) {
        EXPECT_TRUE(physical.contains(value)) << static_cast<double>(value);
    }
    // The answer's own figure is the value the field can take nearest the
    // target.
    ASSERT_TRUE(r.answer.has_value());
    EXPECT_NEAR(r.answer->figure, std::clamp(c.target, physical.low, physical.high),
                figureTolerance(FigureKind::Lambda));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SolveBeyondTheFieldsPhysicalRange,
    testing::Values(
        ClippedCase{"negative_cylinders", SheetField::Cylinders, -3, 4, -1, true, false, "1", "4"},
        ClippedCase{"cylinders_within", SheetField::Cylinders, -3, 4, 3, true, false, "1", "4"},
        ClippedCase{"negative_pressure", SheetField::Pressure, -5, 6, -2, true, false, "0,006",
                    "6"},
        ClippedCase{"efficiency_above_one", SheetField::Efficiency, 0.5L, 3, 2, false, true, "0,5",
                    "1"},
        ClippedCase{"within_the_range", SheetField::Pressure, 1, 6, 4, false, false, "1", "6"},
        // A mass of 0 t is no vehicle: the search starts a thousandth of the
        // span inside, at the shortest number there.
        ClippedCase{"mass_from_zero", SheetField::Mass, 0, 100, 50, true, false, "0,1", "100"},
        ClippedCase{"mass_below_zero", SheetField::Mass, -20, 100, 0.5L, true, false, "0,1", "100"},
        // The filling time in G from 2 s, as the sheet takes it.
        ClippedCase{"g_fill_time_below_its_range", LawQuantity::GFillTime, 1, 5, 1.05L, true, false,
                    "2", "5", BrakePosition::G}),
    [](const testing::TestParamInfo<ClippedCase>& info) { return std::string(info.param.name); });

struct BoundsCase {
    const char* name;
    SheetField field;
    std::optional<Extended> low;
    std::optional<Extended> high;
};

class SolveBetweenBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(SolveBetweenBounds, RefusesBoundsWithNothingBetween) {
    const BoundsCase& c = GetParam();
    SolveRequest request;
    request.field = c.field;
    request.figure = brakingRatioFigure();
    request.target = 70;
    request.low = c.low;
    request.high = c.high;
    const SolveResult r = solve(readSheetNumbers(SheetValues{}, ','), request);
    EXPECT_EQ(r.status, SolveStatus::InvalidBounds);
    EXPECT_EQ(r.evaluations, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SolveBetweenBounds,
    testing::Values(BoundsCase{"low_above_high", SheetField::Pressure, 4, 3},
                    BoundsCase{"equal", SheetField::Pressure, 3, 3},
                    BoundsCase{"not_finite", SheetField::Pressure, 1, HUGE_VALL},
                    BoundsCase{"one_whole_number_between", SheetField::Cylinders, 1.5L, 2.5L},
                    BoundsCase{"one_table_size_between", SheetField::Diameter, 13, 15},
                    // Wirująca has no range of its own: a solve needs both bounds.
                    BoundsCase{"no_range_of_its_own", SheetField::RotatingMass, std::nullopt,
                               std::nullopt}),
    [](const testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST(Solve, VariesAFieldWithoutARangeOfItsOwnBetweenBoundsGiven) {
    SolveRequest request;
    request.field = SheetField::RotatingMass;
    request.figure = stoppingDistanceFigure(100);
    request.target = 655;
    request.low = 100;
    request.high = 200;
    const SheetValues sheet;
    const SolveResult r = solve(readSheetNumbers(sheet, ','), request);
    ASSERT_TRUE(r.reached());
    EXPECT_EQ(r.answer->value.text, "109");
    EXPECT_EQ(bits(r.answer->figure),
              bits(forwardFigure(sheet, SheetField::RotatingMass, "109", kDistance100)));
}

}  // namespace
}  // namespace welkor
