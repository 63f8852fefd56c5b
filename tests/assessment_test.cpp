#include "assessment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "fleet.h"
#include "numberformat.h"
#include "numberreader.h"
#include "presets.h"
#include "runinputs.h"
#include "runrecord.h"
#include "sheetfixture.h"
#include "units.h"

namespace welkor {
namespace {

using testing_support::printed;
using testing_support::SheetChanges;
using testing_support::sheetWith;
using testing_support::stateBits;
using Strings = std::vector<std::string>;

// The default sheet, or a preset's, read with ",".
SheetNumbers numbersOf(const char* preset, const SheetChanges& changes = {}) {
    SheetValues sheet = sheetWith(changes);
    if (preset != nullptr) {
        applyPreset(*findPreset(preset), sheet, ',');
    }
    return readSheetNumbers(sheet, ',');
}

std::string kmhText(float speedMs) {
    return printed(kmhOf(speedMs), 9);
}

// A stop's figures in full: the stored singles with 9 digits, the extended
// figures with 21 (each value told apart from its neighbours), the speeds
// in km/h as the log forms them.
std::string figuresOf(const AssessedStop& stop) {
    const StopFigures& f = stop.figures;
    std::string text = std::to_string(stop.speedKmh) +
                       " km/h: " + printed(stop.record.distanceM, 9) + " m, " +
                       printed(stop.record.timeS, 9) + " s, " + std::to_string(stop.record.steps) +
                       " steps; λ " + printed(stop.lambdaPercent, 21) + "; τ ";
    text += f.tauMax ? printed(f.tauMax->tau, 21) + " at " + kmhText(f.tauMax->speedMs) +
                           " km/h, step " + std::to_string(f.tauMax->step)
                     : "none";
    text += "; " + printed(f.energyPerWheelMj, 21) + " MJ; ";
    text += f.peakPower
                ? printed(f.peakPower->perWheelKw, 21) + " kW at " + kmhText(f.peakPower->speedMs) +
                      " km/h, step " + std::to_string(f.peakPower->step)
                : "no power";
    return text;
}

std::string flagText(const AssessmentFlag& flag) {
    return std::string(assessmentFlagInfo(flag.kind).key) + " " +
           (flag.value ? printed(*flag.value, 21) : "none") + " over " +
           printed(flag.threshold, 21) + (flag.raised ? " raised" : " clear");
}

// Everything an assessment holds, line by line.
Strings linesOf(const VehicleAssessment& a) {
    Strings lines;
    for (const AssessedStop& stop : a.stops) {
        lines.push_back(figuresOf(stop));
        lines.push_back("  end " + stateBits(stop.end));
    }
    const auto speedOf = [&](const AssessedStop* stop) {
        return stop ? std::to_string(stop->speedKmh) : std::string("none");
    };
    lines.push_back("λ min at " + speedOf(&a.lambdaMinStop()) + ", τ max at " +
                    speedOf(a.tauMaxStop()) + ", most energy at " + speedOf(&a.mostEnergyStop()) +
                    ", peak power at " + speedOf(a.peakPowerStop()));
    lines.push_back(a.staticBrake ? "static " + printed(a.staticBrake->forceKn, 9) + " kN " +
                                        printed(a.staticBrake->ratioPercent, 21) + " %"
                                  : "static failed: " + std::string(a.staticFailure->error.what()));
    for (const AssessmentFlag& flag : a.flags) {
        lines.push_back(flagText(flag));
    }
    return lines;
}

struct VehicleCase {
    const char* name;
    const char* preset;  // nullptr: the default sheet
    Strings stops;       // from 100 and 120 km/h
    // The speeds of the stops with the lowest λ, the largest τ, the most
    // energy and the largest power.
    int lambdaMinKmh, tauMaxKmh, mostEnergyKmh, peakPowerKmh;
    Strings flags;
};

void PrintTo(const VehicleCase& c, std::ostream* os) {
    *os << c.name;
}

class AssessmentOfVehicles : public testing::TestWithParam<VehicleCase> {};

// The default conditions: the single-vehicle curve at 100 and 120 km/h (up
// to the permitted 120 km/h), on the level, against the adhesion 0.15.
TEST_P(AssessmentOfVehicles, GivesEveryFigureOfEachStop) {
    const VehicleCase& c = GetParam();
    const VehicleAssessment a = assessVehicle(numbersOf(c.preset), AssessmentConditions{});
    ASSERT_EQ(a.stops.size(), 2u);
    EXPECT_EQ(figuresOf(a.stops[0]), c.stops[0]);
    EXPECT_EQ(figuresOf(a.stops[1]), c.stops[1]);
    EXPECT_EQ(a.lambdaMinStop().speedKmh, c.lambdaMinKmh);
    ASSERT_TRUE(a.tauMaxStop() && a.peakPowerStop());
    EXPECT_EQ(a.tauMaxStop()->speedKmh, c.tauMaxKmh);
    EXPECT_EQ(a.mostEnergyStop().speedKmh, c.mostEnergyKmh);
    EXPECT_EQ(a.peakPowerStop()->speedKmh, c.peakPowerKmh);
    EXPECT_EQ(flagText(a.flags[0]), c.flags[0]);
    EXPECT_EQ(flagText(a.flags[1]), c.flags[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, AssessmentOfVehicles,
    testing::Values(
        // τ is largest in the last step, where the friction coefficient is
        // highest; the power at the step where the cylinder reaches its
        // limit (step 1122), the block force being highest from there on.
        VehicleCase{"default_wagon",
                    nullptr,
                    {"100 km/h: 648.919617 m, 40.2220764 s, 12302 steps; λ "
                     "71.4276508834404841516; τ 0.138938635018088387559 at 0.00922082188 km/h, "
                     "step 12302; 3.68924561536640716422 MJ; 139.587620138843310755 kW at "
                     "95.9765007 km/h, step 1122",
                     "120 km/h: 966.970032 m, 50.3238907 s, 15392 steps; λ "
                     "67.4907879819757029610; τ 0.138915824142437870843 at 0.0151875475 km/h, "
                     "step 15392; 5.22129858307316295800 MJ; 157.044903038492146857 kW at "
                     "116.008415 km/h, step 1122"},
                    120,
                    100,
                    120,
                    120,
                    {"braking-ratio 62.2847709694647490089 over 85.0000000000000000000 clear",
                     "adhesion 0.138938635018088387559 over 0.150000000000000000005 clear"}},
        // The empty wagon: a braked weight well above its mass, and an axle
        // demand beyond the adhesion limit.
        VehicleCase{"412Za_empty",
                    "412Za-P",
                    {"100 km/h: 400.104553 m, 24.3959007 s, 7461 steps; λ "
                     "122.065480321076964595; τ 0.229796549966464997241 at 0.00455002561 km/h, "
                     "step 7461; 0.941988018574196877685 MJ; 61.6812922319812039287 kW at "
                     "93.3710243 km/h, step 1147",
                     "120 km/h: 576.152222 m, 29.8194962 s, 9120 steps; λ "
                     "126.159554806848284450; τ 0.229711173928233585237 at 0.0180458268 km/h, "
                     "step 9120; 1.30920859560785082896 MJ; 69.4058055874345264449 kW at "
                     "112.950034 km/h, step 1147"},
                    100,
                    100,
                    120,
                    120,
                    {"braking-ratio 64.7730225758913369452 over 85.0000000000000000000 clear",
                     "adhesion 0.229796549966464997241 over 0.150000000000000000005 raised"}},
        // The loaded wagon: its τ is larger from 120 km/h, by a few parts
        // in a million.
        VehicleCase{"412Za_loaded",
                    "412Za-L",
                    {"100 km/h: 654.645935 m, 40.6078415 s, 12420 steps; λ "
                     "70.7153870057569100965; τ 0.137440742172645391224 at 0.00664830767 km/h, "
                     "step 12420; 3.68749177230230130282 MJ; 138.224737580482847046 kW at "
                     "96.1477638 km/h, step 1096",
                     "120 km/h: 975.646606 m, 50.8110008 s, 15541 steps; λ "
                     "66.7216121570017480155; τ 0.137441177020636112340 at 0.00653311349 km/h, "
                     "step 15541; 5.21795823993413585050 MJ; 155.479604685824823573 kW at "
                     "116.173073 km/h, step 1096"},
                    120,
                    120,
                    120,
                    120,
                    {"braking-ratio 60.4996326380427307499 over 85.0000000000000000000 clear",
                     "adhesion 0.137441177020636112340 over 0.150000000000000000005 clear"}},
        // The coach: "P10 Bgu" blocks in R mode; both flags raised.
        VehicleCase{"111A_coach",
                    "111A",
                    {"100 km/h: 373.053375 m, 25.5074272 s, 7801 steps; λ "
                     "131.641929832210875254; τ 0.171256641887830724175 at 0.00775898946 km/h, "
                     "step 7801; 1.86192096243848102821 MJ; 155.309331481979170708 kW at "
                     "90.8814949 km/h, step 1147",
                     "120 km/h: 546.491821 m, 31.4540939 s, 9620 steps; λ "
                     "134.037971918270413130; τ 0.167875668864754260508 at 0.00202820536 km/h, "
                     "step 9620; 2.63502761144573601198 MJ; 177.447804327026105481 kW at "
                     "110.969563 km/h, step 1147"},
                    100,
                    100,
                    120,
                    120,
                    {"braking-ratio 131.850008178222764421 over 85.0000000000000000000 raised",
                     "adhesion 0.171256641887830724175 over 0.150000000000000000005 raised"}}),
    [](const testing::TestParamInfo<VehicleCase>& info) { return std::string(info.param.name); });

// The figures as an engineer reads them for the default wagon: λ with one
// decimal, τ with three, the energy in MJ with two, the power in kW with
// one.
TEST(Assessment, DefaultWagonReadsAsTheBrakeEngineerExpects) {
    const VehicleAssessment a = assessVehicle(numbersOf(nullptr), AssessmentConditions{});
    const auto shown = [](Extended value, int decimals) {
        return formatFixed(value, 18, decimals, ',');
    };
    const AssessedStop& from100 = a.stops[0];
    EXPECT_EQ(shown(from100.lambdaPercent, 1), "71,4");
    EXPECT_EQ(shown(a.stops[1].lambdaPercent, 1), "67,5");
    EXPECT_EQ(shown(a.lambdaMinStop().lambdaPercent, 1), "67,5");
    EXPECT_EQ(shown(from100.figures.tauMax->tau, 3), "0,139");
    EXPECT_EQ(shown(from100.figures.energyPerWheelMj, 2), "3,69");
    EXPECT_EQ(shown(from100.figures.peakPower->perWheelKw, 1), "139,6");
}

// The train curve up to 160 km/h: every curve speed, λ by the train's
// constants; the stops themselves are the same.
TEST(Assessment, TrainCurveUpTo160KmhAssessesFourSpeeds) {
    AssessmentConditions conditions;
    conditions.curve = LambdaCurve::Train;
    conditions.permittedSpeedKmh = 160;
    const VehicleAssessment a = assessVehicle(numbersOf(nullptr), conditions);
    Strings lambdas;
    for (const AssessedStop& stop : a.stops) {
        lambdas.push_back(std::to_string(stop.speedKmh) + " " + printed(stop.record.distanceM, 9) +
                          " " + printed(stop.lambdaPercent, 21));
    }
    EXPECT_EQ(lambdas, (Strings{"100 648.919617 85.5647047531207736240",
                                "120 966.970032 83.1630195273737904404",
                                "140 1349.26123 85.4864626077566318665",
                                "160 1791.14978 87.0595325227479212155"}));
    EXPECT_EQ(a.lambdaMinStop().speedKmh, 120);
    EXPECT_EQ(a.tauMaxStop()->speedKmh, 160);
    EXPECT_EQ(a.mostEnergyStop().speedKmh, 160);
}

// A stop of the results log whose start speed shows as a curve speed has a
// λ: a sweep's stop at 100 km/h starts at the sum of its 5 km/h steps, a
// little above the single of a stop from "100", and still counts.
TEST(Assessment, StopsOfASweepAtCurveSpeedsHaveTheirLambda) {
    SheetValues sheet;
    TestPageValues page;
    page.speed = "160";
    page.sweep = true;
    RunRecord run;
    runBrakeTest(readRunInputs(readSheetNumbers(sheet, ','), page, ','), run);
    Strings lambdas;
    for (const StopRecord& stop : run.stops) {
        const std::optional<Extended> lambda =
            lambdaOfStop(stop.startSpeedMs, stop.distanceM, LambdaCurve::SingleVehicle);
        if (lambda) {
            lambdas.push_back(printed(stop.startSpeedMs, 9) + " " + printed(*lambda, 21));
        }
    }
    EXPECT_EQ(lambdas,
              (Strings{"27.7777824 71.4276355658315479022", "33.3333397 67.4907552261926726167",
                       "38.8888969 69.3290376963025844273", "44.4444542 71.0426596708304967931"}));
    // Shown with two decimals: 99.996 km/h is 100,00, 99.994 km/h is not.
    EXPECT_EQ(curveSpeedShownBy(startSpeedOf(99.996L)), 100);
    EXPECT_EQ(curveSpeedShownBy(startSpeedOf(99.994L)), std::nullopt);
    EXPECT_EQ(curveSpeedShownBy(startSpeedOf(100.004L)), 100);
    EXPECT_EQ(curveSpeedShownBy(startSpeedOf(100.006L)), std::nullopt);
    EXPECT_EQ(curveSpeedShownBy(startSpeedOf(150)), std::nullopt);
}

// What a brake test from that speed logs and leaves.
struct BrakeTestStop {
    StopRecord record;
    ModelState end;
};
BrakeTestStop brakeTestFrom(int kmh) {
    TestPageValues page;
    page.speed = std::to_string(kmh);
    RunRecord run;
    const RunEnd end =
        runBrakeTest(readRunInputs(readSheetNumbers(SheetValues{}, ','), page, ','), run);
    return {end.stops.at(0), end.state};
}

// On the level every figure of a stop is the brake test's, bit for bit.
TEST(AssessmentGradient, LevelStopsAreTheBrakeTestsBitForBit) {
    const VehicleAssessment a = assessVehicle(numbersOf(nullptr), AssessmentConditions{});
    for (const AssessedStop& stop : a.stops) {
        SCOPED_TRACE(stop.speedKmh);
        const BrakeTestStop test = brakeTestFrom(stop.speedKmh);
        EXPECT_EQ(stop.record.startSpeedMs, test.record.startSpeedMs);
        EXPECT_EQ(stop.record.distanceM, test.record.distanceM);
        EXPECT_EQ(stop.record.timeS, test.record.timeS);
        EXPECT_EQ(stop.record.steps, test.record.steps);
        EXPECT_EQ(stateBits(stop.end), stateBits(test.end));
        EXPECT_FALSE(stop.gradientRecord);
    }
}

struct GradientCase {
    const char* name;
    const char* gradient;  // as typed, with ","
    Strings stops;         // distance, time and steps from 100 and 120 km/h
    const char* error;     // or the error that ends the assessment
};

void PrintTo(const GradientCase& c, std::ostream* os) {
    *os << c.name;
}

class AssessmentGradients : public testing::TestWithParam<GradientCase> {};

// Uphill the weight helps the brake and the stops are shorter than on the
// level, downhill longer; a downhill the brake cannot hold ends with its
// message once its stop is found to go round for ever (some seconds of
// steps, when the time no longer advances). λ classes the vehicle by its
// level stop, so the level stop and its λ stay the level assessment's bit
// for bit; the work of the brake is that of the stop on the gradient, more
// downhill and less uphill than on the level.
TEST_P(AssessmentGradients, LengthenOrShortenTheStops) {
    const GradientCase& c = GetParam();
    AssessmentConditions conditions;
    conditions.gradientPerMille = readNumber(c.gradient, ',');
    AssessmentErrorSource source;
    try {
        const VehicleAssessment a = assessVehicle(numbersOf(nullptr), conditions, &source);
        EXPECT_EQ(c.error, std::string());
        const VehicleAssessment level = assessVehicle(numbersOf(nullptr), AssessmentConditions{});
        ASSERT_EQ(a.stops.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const AssessedStop& stop = a.stops[i];
            SCOPED_TRACE(stop.speedKmh);
            ASSERT_TRUE(stop.gradientRecord);
            const StopRecord& onGradient = *stop.gradientRecord;
            EXPECT_EQ(printed(onGradient.distanceM, 9) + " m, " + printed(onGradient.timeS, 9) +
                          " s, " + std::to_string(onGradient.steps) + " steps",
                      c.stops[i]);
            const AssessedStop& levelStop = level.stops[i];
            EXPECT_EQ(printed(stop.lambdaPercent, 21), printed(levelStop.lambdaPercent, 21));
            EXPECT_EQ(stop.record.distanceM, levelStop.record.distanceM);
            EXPECT_EQ(stop.record.steps, levelStop.record.steps);
            EXPECT_EQ(stateBits(stop.end), stateBits(levelStop.end));
            const float levelM = levelStop.record.distanceM;
            const Extended levelMj = levelStop.figures.energyPerWheelMj;
            if (conditions.gradientPerMille > 0) {
                EXPECT_LT(onGradient.distanceM, levelM);
                EXPECT_LT(stop.figures.energyPerWheelMj, levelMj);
            } else {
                EXPECT_GT(onGradient.distanceM, levelM);
                EXPECT_GT(stop.figures.energyPerWheelMj, levelMj);
            }
        }
    } catch (const WelkorError& e) {
        EXPECT_EQ(e.what(), std::string(c.error));
        EXPECT_EQ(e.kind(), ErrorKind::Gradient);
        EXPECT_EQ(source.speedKmh, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gradients, AssessmentGradients,
    testing::Values(
        GradientCase{
            "uphill_10",
            "10",
            {"561.617859 m, 35.2332840 s, 10776 steps", "831.587463 m, 43.8083839 s, 13399 steps"},
            ""},
        GradientCase{
            "uphill_2_5",
            "2,5",
            {"624.392822 m, 38.8326683 s, 11877 steps", "928.728882 m, 48.4996796 s, 14834 steps"},
            ""},
        GradientCase{
            "downhill_10",
            "-10",
            {"768.989197 m, 46.9435425 s, 14358 steps", "1155.96692 m, 59.2357178 s, 18118 steps"},
            ""},
        // Nearly three times the level stop: the brake barely holds.
        GradientCase{
            "downhill_40",
            "-40",
            {"1777.53943 m, 99.0757828 s, 30292 steps", "2884.18213 m, 134.229721 s, 41037 steps"},
            ""},
        GradientCase{"runaway_downhill_80",
                     "-80",
                     {},
                     "Pojazd nie zatrzymuje się z 100 km/h na pochyleniu -80 ‰: ciężar na spadku "
                     "przeważa siłę hamowania; podaj mniejszy spadek"}),
    [](const testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

struct ConditionCase {
    const char* name;
    AssessmentConditions conditions;
    std::vector<int> speeds;
    const char* error;  // or the error, naming the condition
    std::optional<Condition> failed;
};

void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

AssessmentConditions permitted(Extended kmh) {
    AssessmentConditions c;
    c.permittedSpeedKmh = kmh;
    return c;
}

AssessmentConditions chosen(std::vector<int> speeds) {
    AssessmentConditions c;
    c.speedsKmh = std::move(speeds);
    return c;
}

class AssessmentConditionsCheck : public testing::TestWithParam<ConditionCase> {};

TEST_P(AssessmentConditionsCheck, ChooseTheSpeedsOrNameWhatIsWrong) {
    const ConditionCase& c = GetParam();
    std::optional<Condition> failed;
    try {
        checkConditions(c.conditions, &failed);
        EXPECT_EQ(assessedSpeedsKmh(c.conditions), c.speeds);
        EXPECT_EQ(c.error, std::string());
    } catch (const WelkorError& e) {
        EXPECT_EQ(e.what(), std::string(c.error));
    }
    EXPECT_EQ(failed, c.failed);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, AssessmentConditionsCheck,
    testing::Values(
        ConditionCase{"default_up_to_120", {}, {100, 120}, "", {}},
        ConditionCase{"up_to_160", permitted(160), {100, 120, 140, 160}, "", {}},
        ConditionCase{"just_below_120", permitted(119.9L), {100}, "", {}},
        ConditionCase{"chosen_in_any_order_and_twice", chosen({140, 100, 140}), {100, 140}, "", {}},
        // The speeds chosen are assessed whatever the permitted speed.
        ConditionCase{"chosen_above_the_permitted_speed",
                      [] {
                          AssessmentConditions c = chosen({160});
                          c.permittedSpeedKmh = 80;
                          return c;
                      }(),
                      {160},
                      "",
                      {}},
        ConditionCase{"below_every_curve_speed",
                      permitted(99.5L),
                      {},
                      "Prędkość maksymalna jest mniejsza niż 100 km/h, więc żadnej prędkości "
                      "krzywej oceny nie można ocenić: podaj większą prędkość maksymalną albo "
                      "wybierz prędkości oceny",
                      Condition::PermittedSpeed},
        ConditionCase{"speed_off_the_curve",
                      chosen({100, 90}),
                      {},
                      "Prędkość oceny 90 km/h nie leży na krzywej oceny: wybierz 100, 120, 140 "
                      "lub 160 km/h",
                      Condition::Speeds},
        // Gradients up to 100 ‰ either way are assessed; beyond, the range is
        // named.
        ConditionCase{"gradient_at_the_limits",
                      [] {
                          AssessmentConditions c;
                          c.gradientPerMille = -100;
                          return c;
                      }(),
                      {100, 120},
                      "",
                      {}},
        ConditionCase{"gradient_far_downhill",
                      [] {
                          AssessmentConditions c;
                          c.gradientPerMille = -1000;
                          return c;
                      }(),
                      {},
                      "Pochylenie -1000 ‰ leży poza zakresem od -100 do 100 ‰: podaj pochylenie "
                      "z tego zakresu",
                      Condition::Gradient},
        ConditionCase{"gradient_just_too_steep_uphill",
                      [] {
                          AssessmentConditions c;
                          c.gradientPerMille = readNumber("100,5", ',');
                          return c;
                      }(),
                      {},
                      "Pochylenie 100,5 ‰ leży poza zakresem od -100 do 100 ‰: podaj pochylenie "
                      "z tego zakresu",
                      Condition::Gradient},
        ConditionCase{"no_adhesion_limit",
                      [] {
                          AssessmentConditions c;
                          c.adhesionLimit = 0;
                          return c;
                      }(),
                      {},
                      "Granica przyczepności musi być większa od zera",
                      Condition::AdhesionLimit},
        // Any train with a length is assessed; how long a train the
        // conversion to ETCS braking data takes is its own limit.
        ConditionCase{"train_of_2000_m",
                      [] {
                          AssessmentConditions c;
                          c.trainLengthM = 2000;
                          return c;
                      }(),
                      {100, 120},
                      "",
                      {}},
        ConditionCase{"train_without_length",
                      [] {
                          AssessmentConditions c;
                          c.trainLengthM = 0;
                          return c;
                      }(),
                      {},
                      "Długość pociągu musi być większa od zera",
                      Condition::TrainLength}),
    [](const testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

// The defaults are the values their texts read as.
TEST(AssessmentConditionsCheck, DefaultsAreWhatTheirTextsRead) {
    const AssessmentConditions defaults;
    const auto defaultOf = [](Condition c) {
        return readNumber(conditionInfo(c).defaultText, ',');
    };
    EXPECT_EQ(defaults.permittedSpeedKmh, defaultOf(Condition::PermittedSpeed));
    EXPECT_EQ(defaults.gradientPerMille, defaultOf(Condition::Gradient));
    EXPECT_EQ(defaults.adhesionLimit, defaultOf(Condition::AdhesionLimit));
    EXPECT_EQ(findLambdaCurve(conditionInfo(Condition::Curve).defaultText), defaults.curve);
    EXPECT_EQ(findLambdaCurve("train"), LambdaCurve::Train);
    EXPECT_EQ(findLambdaCurve("Train"), std::nullopt);
    EXPECT_EQ(defaults.trainLengthM, defaultOf(Condition::TrainLength));
    EXPECT_EQ(findTrainCategory(conditionInfo(Condition::Category).defaultText), defaults.category);
    EXPECT_EQ(findTrainCategory("freight"), TrainCategory::Freight);
    EXPECT_EQ(findTrainCategory("goods"), std::nullopt);
}

// A lower adhesion limit raises the flag of the default wagon.
TEST(Assessment, AdhesionFlagFollowsTheLimit) {
    AssessmentConditions conditions;
    conditions.adhesionLimit = readNumber("0,13", ',');
    const VehicleAssessment a = assessVehicle(numbersOf(nullptr), conditions);
    EXPECT_EQ(flagText(a.flag(AssessmentFlagKind::Adhesion)),
              "adhesion 0.138938635018088387559 over 0.129999999999999999996 raised");
}

struct ErrorCase {
    const char* name;
    SheetChanges changes;
    const char* error;
    ErrorKind kind;
    std::optional<SheetField> field;
    std::optional<int> speedKmh;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class AssessmentErrors : public testing::TestWithParam<ErrorCase> {};

// An assessment ends with the error a brake test of the sheet meets first,
// and says where it came from.
TEST_P(AssessmentErrors, EndItAndNameWhereTheyCameFrom) {
    const ErrorCase& c = GetParam();
    AssessmentErrorSource source;
    try {
        assessVehicle(numbersOf(nullptr, c.changes), AssessmentConditions{}, &source);
        ADD_FAILURE() << "no error";
    } catch (const WelkorError& e) {
        EXPECT_EQ(e.what(), std::string(c.error));
        EXPECT_EQ(e.kind(), c.kind);
    }
    EXPECT_EQ(source.field, c.field);
    EXPECT_EQ(source.speedKmh, c.speedKmh);
    EXPECT_EQ(source.condition, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, AssessmentErrors,
    testing::Values(ErrorCase{"fixed_field_before_any_stop",
                              {{SheetField::Mass, ""}},
                              "'' is not a valid floating point value",
                              ErrorKind::Conversion,
                              SheetField::Mass,
                              {}},
                    ErrorCase{"step_field_at_the_first_step",
                              {{SheetField::Spring, "x"}},
                              "'x' is not a valid floating point value",
                              ErrorKind::Conversion,
                              SheetField::Spring,
                              100},
                    // The block force divides by the axles in the first step, before
                    // the axle's mass would.
                    ErrorCase{"no_axles",
                              {{SheetField::Axles, "0"}},
                              "Floating point division by zero",
                              ErrorKind::DivisionByZero,
                              {},
                              100},
                    ErrorCase{"no_axles_and_no_spring",
                              {{SheetField::Axles, "0"}, {SheetField::Spring, "0"}},
                              "Invalid floating point operation",
                              ErrorKind::InvalidOperation,
                              {},
                              100},
                    // The stops run on the effective mass; τ divides by the weight on
                    // an axle, which is 0.
                    ErrorCase{"no_mass_on_the_rail",
                              {{SheetField::Mass, "0"}, {SheetField::OwnMass, "2000"}},
                              "Floating point division by zero",
                              ErrorKind::DivisionByZero,
                              SheetField::Mass,
                              {}}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

struct GradientFaultCase {
    const char* name;
    const char* gradient;  // as typed, with ","
    SheetChanges changes;
    std::optional<Condition> condition;  // where the fault is said to come from
};

void PrintTo(const GradientFaultCase& c, std::ostream* os) {
    *os << c.name;
}

class AssessmentFaultsOnAGradient : public testing::TestWithParam<GradientFaultCase> {};

// A floating-point fault names no field of its own: on a gradient it is the
// gradient's when the same stop on level track ends, and nobody's when the
// level stop meets it too.
TEST_P(AssessmentFaultsOnAGradient, NameTheGradientOnlyWhenItCausedThem) {
    const GradientFaultCase& c = GetParam();
    AssessmentConditions conditions;
    conditions.gradientPerMille = readNumber(c.gradient, ',');
    AssessmentErrorSource source;
    try {
        assessVehicle(numbersOf(nullptr, c.changes), conditions, &source);
        ADD_FAILURE() << "no error";
    } catch (const WelkorError&) {
    }
    EXPECT_EQ(source.condition, c.condition);
    EXPECT_EQ(source.field, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AssessmentFaultsOnAGradient,
    testing::Values(
        GradientFaultCase{"gradient_beyond_any_number", "1e308", {}, Condition::Gradient},
        GradientFaultCase{"no_axles_downhill", "-10", {{SheetField::Axles, "0"}}, {}}),
    [](const testing::TestParamInfo<GradientFaultCase>& info) {
        return std::string(info.param.name);
    });

TEST(Assessment, EndsOnceCancelled) {
    const std::atomic<bool> cancelled = true;
    AssessmentErrorSource source;
    try {
        assessVehicle(numbersOf(nullptr), AssessmentConditions{}, &source, &cancelled);
        ADD_FAILURE() << "no error";
    } catch (const WelkorError& e) {
        EXPECT_EQ(e.what(), std::string("Ocenę przerwano"));
    }
    EXPECT_EQ(source.speedKmh, 100);
}

// The chart of a stop: a sample per step, τ from the first step with a
// positive block force on, its largest the stop's figure.
TEST(Assessment, SamplesTheDemandAlongTheStop) {
    std::vector<DemandSample> samples;
    sampleAssessedStop(numbersOf(nullptr), AssessmentConditions{}, 100,
                       [&](const DemandSample& s) { samples.push_back(s); });
    ASSERT_EQ(samples.size(), 12302u);
    EXPECT_EQ(samples.back().step, 12302);
    EXPECT_EQ(printed(samples.back().timeS, 9), "40.2220764");
    std::size_t firstBraked = 0;
    while (!samples[firstBraked].tau) {
        ++firstBraked;
    }
    EXPECT_EQ(samples[firstBraked].step, 236);
    // Before braking only the running resistance decelerates the wagon:
    // 3.887 kN on 81 t, as far as the single speed can tell.
    EXPECT_EQ(printed(samples[0].decelerationMs2, 21), "0.0478295377784809374000");
    const DemandSample* largest = &samples[firstBraked];
    for (const DemandSample& s : samples) {
        if (s.tau && *s.tau > *largest->tau) {
            largest = &s;
        }
    }
    const VehicleAssessment a = assessVehicle(numbersOf(nullptr), AssessmentConditions{});
    const TauPeak& peak = *a.stops[0].figures.tauMax;
    EXPECT_EQ(printed(*largest->tau, 21), printed(peak.tau, 21));
    EXPECT_EQ(largest->step, peak.step);
    EXPECT_EQ(largest->speedMs, peak.speedMs);
    EXPECT_EQ(printed(largest->decelerationMs2, 21), "1.37656301810603591725");
}

// A vehicle's row of the summary, whole.
Strings entryLines(const FleetEntry& entry) {
    Strings lines{entry.name};
    if (entry.assessment) {
        for (const std::string& line : linesOf(*entry.assessment)) {
            lines.push_back(line);
        }
    }
    if (entry.error) {
        lines.push_back(std::string("error ") + entry.error->what());
        lines.push_back(
            "field " +
            std::string(entry.source.field ? sheetFieldInfo(*entry.source.field).key : "none") +
            ", speed " + (entry.source.speedKmh ? std::to_string(*entry.source.speedKmh) : "none"));
    }
    return lines;
}

std::vector<FleetVehicle> fleet() {
    return {{"a.json", numbersOf(nullptr)},
            {"412Za-P.json", numbersOf("412Za-P")},
            {"broken.json", numbersOf(nullptr, {{SheetField::Adjuster, "2,0 kN"}})},
            {"a.json", numbersOf("111A")},
            {"412Za-L.json", numbersOf("412Za-L")}};
}

// Every row is the vehicle's assessment on its own, in the order given,
// whatever the number of threads: the same on 1, 2 and 5 jobs.
TEST(AssessmentFleet, SummaryIsTheSameForAnyJobs) {
    const std::vector<FleetVehicle> vehicles = fleet();
    const FleetSummary one = assessFleet(vehicles, AssessmentConditions{}, 1);
    EXPECT_EQ(one.speedsKmh, (std::vector<int>{100, 120}));
    EXPECT_FALSE(one.stopped);
    ASSERT_EQ(one.entries.size(), vehicles.size());
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(one.entries[i].name, vehicles[i].name);
        if (i == 2) {
            EXPECT_EQ(entryLines(one.entries[i]),
                      (Strings{"broken.json", "error '2,0 kN' is not a valid floating point value",
                               "field adjuster, speed 100"}));
        } else {
            Strings alone{vehicles[i].name};
            for (const std::string& line :
                 linesOf(assessVehicle(vehicles[i].sheet, AssessmentConditions{}))) {
                alone.push_back(line);
            }
            EXPECT_EQ(entryLines(one.entries[i]), alone);
        }
    }
    for (int jobs : {2, 5}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        const FleetSummary many = assessFleet(vehicles, AssessmentConditions{}, jobs);
        ASSERT_EQ(many.entries.size(), one.entries.size());
        EXPECT_EQ(many.speedsKmh, one.speedsKmh);
        for (std::size_t i = 0; i < one.entries.size(); ++i) {
            EXPECT_EQ(entryLines(many.entries[i]), entryLines(one.entries[i]));
        }
    }
}

TEST(AssessmentFleet, StopsWhenAskedAndTellsItsProgress) {
    const std::vector<FleetVehicle> vehicles = fleet();
    FleetProgress progress;
    std::size_t lastFinished = 0;
    progress.progress = [&](std::size_t finished, std::size_t count) {
        EXPECT_EQ(count, vehicles.size());
        EXPECT_GE(finished, lastFinished);
        lastFinished = finished;
    };
    int asked = 0;
    progress.stopRequested = [&] { return ++asked == 2; };
    const FleetSummary summary = assessFleet(vehicles, AssessmentConditions{}, 2, progress);
    EXPECT_TRUE(summary.stopped);
    ASSERT_EQ(summary.entries.size(), 2u);
    EXPECT_EQ(summary.entries[1].name, "412Za-P.json");
    EXPECT_GE(lastFinished, 2u);
}

// A condition that does not hold ends the summary before any vehicle.
TEST(AssessmentFleet, RefusesConditionsThatDoNotHold) {
    EXPECT_THROW(assessFleet(fleet(), permitted(80), 2), WelkorError);
}

// λ classes a vehicle by its stopping distance on level track: the default
// wagon keeps its 71,4% and 67,5% on any gradient, where it used to read
// 58,7% at -10 ‰.
TEST(AssessmentGradient, LambdaReadsTheSameOnAnyGradient) {
    for (const char* gradient : {"-10", "25", "-40"}) {
        SCOPED_TRACE(gradient);
        AssessmentConditions conditions;
        conditions.gradientPerMille = readNumber(gradient, ',');
        const VehicleAssessment a = assessVehicle(numbersOf(nullptr), conditions);
        EXPECT_EQ(formatFixed(a.stops[0].lambdaPercent, 18, 1, ','), "71,4");
        EXPECT_EQ(formatFixed(a.stops[1].lambdaPercent, 18, 1, ','), "67,5");
    }
}

// Runs the level stop from `kmh`, handing every step to both watchers.
class BothWatchers final : public StepWatcher {
  public:
    BothWatchers(StepWatcher& a, StepWatcher& b) : a_(a), b_(b) {}
    void stepTaken(const ModelState& before, const ModelState& after) override {
        a_.stepTaken(before, after);
        b_.stepTaken(before, after);
    }

  private:
    StepWatcher& a_;
    StepWatcher& b_;
};

// τ with the brake fully applied is τ at the first step whose stored
// cylinder pressure reaches 95 % of the limit, bit for bit as the demand
// along the stop gives it there; unlike τ max, which falls just above
// standstill and reads 0,139 from 100 and from 120 km/h alike, it tells the
// speeds apart.
TEST(AssessmentTauApplied, IsTauWhereTheCylinderFirstReaches95PercentOfItsLimit) {
    const SheetNumbers sheet = numbersOf(nullptr);
    const VehicleAssessment a = assessVehicle(sheet, AssessmentConditions{});
    const StopVehicle vehicle = assessmentStopVehicle(sheet, 0);
    const AxleQuantities axle = readAxleQuantities(sheet, vehicle.fixed);
    for (const AssessedStop& stop : a.stops) {
        SCOPED_TRACE(stop.speedKmh);
        // The step numbers where the cylinder stands at 95 % of the limit or
        // above, and the demand of every step.
        struct Cylinder final : StepWatcher {
            float limit = 0;
            long long steps = 0;
            long long firstFull = 0;
            void stepTaken(const ModelState&, const ModelState& after) override {
                ++steps;
                if (firstFull == 0 && after.cylinderBar >= 0.95 * limit) {
                    firstFull = steps;
                }
            }
        } cylinder;
        cylinder.limit = vehicle.fixed.pressureLimitBar;
        std::vector<DemandSample> samples;
        DemandSampler demand(axle, [&](const DemandSample& s) { samples.push_back(s); });
        BothWatchers both(cylinder, demand);
        BrakingModel model(vehicle.fixed, vehicle.inputs);
        model.startStop(startSpeedOf(stop.speedKmh));
        while (model.stopRunning()) {
            model.stepUntil(model.stepsInStop() + kStopCheckSteps, &both);
        }
        ASSERT_GT(cylinder.firstFull, 1);
        const DemandSample& full = samples.at(static_cast<std::size_t>(cylinder.firstFull - 1));
        ASSERT_TRUE(stop.figures.tauApplied && full.tau);
        EXPECT_EQ(stop.figures.tauApplied->step, full.step);
        EXPECT_EQ(printed(stop.figures.tauApplied->tau, 21), printed(*full.tau, 21));
        EXPECT_EQ(stop.figures.tauApplied->speedMs, full.speedMs);
        EXPECT_LE(stop.figures.tauApplied->tau, stop.figures.tauMax->tau);
    }
    const auto shown = [](Extended tau) { return formatFixed(tau, 18, 3, ','); };
    EXPECT_EQ(shown(a.stops[0].figures.tauMax->tau), shown(a.stops[1].figures.tauMax->tau));
    EXPECT_NE(shown(a.stops[0].figures.tauApplied->tau), shown(a.stops[1].figures.tauApplied->tau));
}

// A cylinder that never reaches 95 % of its limit within the stop (a limit
// far above what the brake pipe can give) has no τ of the fully applied
// brake; τ max is still there.
TEST(AssessmentTauApplied, NoneWhenTheCylinderNeverFills) {
    AxleQuantities axle;
    axle.axles = 4;
    axle.blocksPerAxle = 2;
    axle.axleMassT = 20;
    axle.pressureLimitBar = 10;
    StopFiguresWatcher watcher(axle);
    ModelState before, after;
    before.speedMs = 10;
    after.speedMs = 9.9f;
    after.blockForceKn = 20;
    after.friction = 0.2f;
    after.cylinderBar = 9.49f;
    watcher.stepTaken(before, after);
    StopFigures figures = watcher.figures();
    EXPECT_TRUE(figures.tauMax);
    EXPECT_FALSE(figures.tauApplied);
    // The next step reaches 9,5 bar: τ of that step, numbered 2.
    after.cylinderBar = 9.5f;
    watcher.stepTaken(after, after);
    figures = watcher.figures();
    ASSERT_TRUE(figures.tauApplied);
    EXPECT_EQ(figures.tauApplied->step, 2);
}

}  // namespace
}  // namespace welkor
