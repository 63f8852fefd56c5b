#include "brakingmodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "numberreader.h"
#include "sheetfixture.h"
#include "stop.h"
#include "testrun.h"

namespace welkor {
namespace {

using testing_support::printed;
using testing_support::sheetWith;
using testing_support::stateBits;

// Milestones of one stop, by step number (1-based); 0 when never reached.
struct StopTrace {
    long long steps = 0;
    long long firstFillingStep = 0;
    long long firstPositiveForceStep = 0;
    long long cylinderAtLimitStep = 0;
    float cylinderAtLimitBar = 0;
    float forceAtLimitKn = 0;
    long long pipeFloorStep = 0;
    float pipeFloorBar = 0;
};

constexpr long double kKmhToMs = 0.27777777777777777092L;

// The model of a sheet read with ",".
BrakingModel modelOf(const VehicleSheet& sheet) {
    const StopVehicle vehicle = readStopVehicle(readSheetNumbers(sheet, ','));
    return BrakingModel(vehicle.fixed, vehicle.inputs);
}

// The braking intensity of the model's state, with the sheet's mass.
Extended intensityOf(const BrakingModel& model, const VehicleSheet& sheet) {
    return brakingIntensity(model.state(), model.fixed(),
                            readNumber(sheet.text(SheetField::Mass), ','));
}

StopTrace runStop(BrakingModel& model, long double startKmh) {
    model.startStop(static_cast<float>(startKmh * kKmhToMs));
    StopTrace trace;
    while (model.stopRunning()) {
        const ModelState before = model.state();
        model.step();
        const ModelState& s = model.state();
        const long long n = model.stepsInStop();
        if (!trace.firstFillingStep && s.cylinderBar > before.cylinderBar) {
            trace.firstFillingStep = n;
        }
        if (!trace.firstPositiveForceStep && s.blockForceKn > 0) {
            trace.firstPositiveForceStep = n;
        }
        if (!trace.cylinderAtLimitStep && s.cylinderBar >= model.fixed().pressureLimitBar) {
            trace.cylinderAtLimitStep = n;
            trace.cylinderAtLimitBar = s.cylinderBar;
            trace.forceAtLimitKn = s.blockForceKn;
        }
        if (!trace.pipeFloorStep && s.pipeBar <= 0.01) {
            trace.pipeFloorStep = n;
            trace.pipeFloorBar = s.pipeBar;
        }
    }
    trace.steps = model.stepsInStop();
    return trace;
}

TEST(BrakingModel, ReferenceStopFrom100KmhPassesEveryMilestone) {
    const SheetValues sheet;
    BrakingModel model = modelOf(sheet);
    const StopTrace trace = runStop(model, 100);
    EXPECT_EQ(printed(model.fixed().effectiveMassT, 8), "81.000000");
    EXPECT_EQ(trace.firstFillingStep, 154);
    EXPECT_EQ(trace.firstPositiveForceStep, 236);
    EXPECT_EQ(trace.cylinderAtLimitStep, 1122);
    EXPECT_EQ(printed(trace.cylinderAtLimitBar, 8), "3.8023121");
    EXPECT_EQ(printed(trace.forceAtLimitKn, 8), "30.470926");
    // Step 1897 leaves the pipe at 0.0100126 bar, still above 0.01 bar, so
    // it vents once more.
    EXPECT_EQ(trace.pipeFloorStep, 1898);
    EXPECT_EQ(printed(trace.pipeFloorBar, 5), "0.0099798");

    const ModelState& s = model.state();
    EXPECT_EQ(trace.steps, 12302);
    EXPECT_EQ(printed(s.distanceM, 8), "648.91962");
    EXPECT_EQ(printed(s.timeS, 8), "40.222076");
    EXPECT_EQ(printed(s.speedMs, 5), "-0.0019400");
    EXPECT_EQ(printed(intensityOf(model, sheet), 8), "62.122174");
}

struct StopCase {
    const char* name;
    testing_support::SheetChanges changes;
    int material;
    int bearing;
    bool rMode;
    long double startKmh;
    long long steps;
    const char* distanceM;
    const char* timeS;
    const char* cylinderBar;  // at the end, or "" when not checked
};

class BrakingModelStop : public testing::TestWithParam<StopCase> {};

TEST_P(BrakingModelStop, EndsAtTheReferenceFigures) {
    const StopCase& c = GetParam();
    SheetValues sheet = sheetWith(c.changes);
    sheet.setMaterialIndex(c.material);
    sheet.setBearingIndex(c.bearing);
    sheet.setRMode(c.rMode);
    BrakingModel model = modelOf(sheet);
    const StopTrace trace = runStop(model, c.startKmh);
    EXPECT_EQ(trace.steps, c.steps);
    EXPECT_EQ(printed(model.state().distanceM, 8), c.distanceM);
    EXPECT_EQ(printed(model.state().timeS, 8), c.timeS);
    if (*c.cylinderBar) {
        EXPECT_EQ(printed(model.state().cylinderBar, 8), c.cylinderBar);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reference, BrakingModelStop,
    testing::Values(
        StopCase{"p10bgu", {}, 1, 0, false, 100, 13675, "694.18225", "44.710682", ""},
        StopCase{"r_mode", {}, 0, 0, true, 100, 13971, "686.50195", "45.678364", "2.0985644"},
        StopCase{"plain_bearings", {}, 0, 1, false, 100, 12248, "645.81018", "40.045540", ""},
        StopCase{"r_mode_from_40", {}, 0, 0, true, 40, 5826, "122.34415", "19.050766", "1.9031450"},
        StopCase{"from_50", {}, 0, 0, false, 50, 5332, "144.68178", "17.435783", ""},
        StopCase{"r_mode_from_50", {}, 0, 0, true, 50, 7600, "198.51682", "24.850319", "1.9031450"},
        StopCase{
            "ends_while_filling", {}, 0, 0, false, 5, 865, "2.8878715", "2.8285320", "2.7938716"},
        StopCase{"no_braking_force",
                 {{SheetField::Diameter, "15\""}},
                 0,
                 0,
                 false,
                 10,
                 62820,
                 "284.09174",
                 "205.35951",
                 ""}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST(BrakingModel, StopWithoutBrakingForceHasNegativeForceAndIntensity) {
    const SheetValues sheet = sheetWith({{SheetField::Diameter, "15\""}});
    BrakingModel model = modelOf(sheet);
    runStop(model, 10);
    EXPECT_EQ(printed(model.state().blockForceKn, 8), "-2.8225000");
    EXPECT_EQ(printed(intensityOf(model, sheet), 8), "-5.7543323");
}

TEST(BrakingModel, StopFrom5KmhEndsWithPipeStillVenting) {
    BrakingModel model = modelOf(SheetValues{});
    runStop(model, 5);
    EXPECT_EQ(printed(model.state().pipeBar, 8), "0.29412633");
}

// A stop whose first step faults keeps the block force and the friction
// coefficient it carried over: a model given what the stop before left
// holds what a model that ran both stops holds.
TEST(BrakingModel, AStopThatTookNoStepKeepsWhatItCarriedOver) {
    // So light a wagon that a stop from 40 km/h overflows at its first step.
    const SheetValues sheet =
        sheetWith({{SheetField::Mass, "1e-41"}, {SheetField::RotatingMass, "100"}});
    float from35 = 0;
    for (int i = 0; i < 7; ++i) {
        from35 = nextSweepSpeedMs(from35);
    }
    const float from40 = nextSweepSpeedMs(from35);
    BrakingModel before = modelOf(sheet), alone = modelOf(sheet), carried = modelOf(sheet);
    before.startStop(from35);
    before.stepUntil(LLONG_MAX);
    EXPECT_EQ(before.stepsInStop(), 1);
    alone.startStop(from40);
    EXPECT_THROW(alone.stepUntil(LLONG_MAX), FloatError);
    carried.startStop(from40, before.carry());
    EXPECT_THROW(carried.stepUntil(LLONG_MAX), FloatError);
    EXPECT_EQ(alone.stepsInStop(), 0);
    EXPECT_EQ(carried.stepsInStop(), 0);
    EXPECT_EQ(alone.state().blockForceKn, ModelState{}.blockForceKn);
    EXPECT_EQ(alone.state().friction, ModelState{}.friction);
    EXPECT_EQ(carried.state().blockForceKn, before.state().blockForceKn);
    EXPECT_EQ(carried.state().friction, before.state().friction);
    EXPECT_NE(carried.state().friction, ModelState{}.friction);
}

TEST(BrakingModel, StopFromStandstillRunsNoStep) {
    BrakingModel model = modelOf(SheetValues{});
    const StopTrace trace = runStop(model, 0);
    EXPECT_EQ(trace.steps, 0);
    EXPECT_EQ(model.state().distanceM, 0.0f);
    EXPECT_EQ(model.state().timeS, 0.0f);
    EXPECT_EQ(model.state().pipeBar, 5.0f);
    EXPECT_EQ(model.state().cylinderBar, 0.0f);
}

TEST(BrakingModel, LongStopWithoutBrakingFrom200KmhRunsToItsEnd) {
    const SheetValues sheet = sheetWith({{SheetField::Diameter, "15\""}});
    BrakingModel model = modelOf(sheet);
    const StopTrace trace = runStop(model, 200);
    EXPECT_GT(trace.steps, 400000);
    EXPECT_LE(model.state().speedMs, 0.0f);
}

struct FaultCase {
    const char* name;
    testing_support::SheetChanges changes;
    const char* message;
};

class BrakingModelFault : public testing::TestWithParam<FaultCase> {};

TEST_P(BrakingModelFault, EndsTheFirstStepWithTheFirstFault) {
    const FaultCase& c = GetParam();
    BrakingModel model = modelOf(sheetWith(c.changes));
    model.startStop(27.777779f);
    try {
        model.step();
        FAIL() << "no error";
    } catch (const WelkorError& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrakingModelFault,
    testing::Values(
        FaultCase{"zero_axles", {{SheetField::Axles, "0"}}, "Floating point division by zero"},
        FaultCase{"zero_axles_no_spring",
                  {{SheetField::Axles, "0"}, {SheetField::Spring, "0"}},
                  "Invalid floating point operation"},
        FaultCase{
            "zero_blocks", {{SheetField::BlocksPerAxle, "0"}}, "Floating point division by zero"},
        FaultCase{"zero_effective_mass",
                  {{SheetField::Mass, "0"}, {SheetField::OwnMass, "0"}},
                  "Floating point division by zero"},
        FaultCase{"block_force_beyond_single",
                  {{SheetField::RiggingRatio, "1e40"}},
                  "Floating point overflow"},
        FaultCase{"per_step_field_fails_at_first_step",
                  {{SheetField::Spring, "x"}, {SheetField::Cylinders, "y"}},
                  "'y' is not a valid floating point value"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(BrakingModel, FixedQuantitiesFailAtTheFirstFieldInReadingOrder) {
    const SheetValues sheet = sheetWith({{SheetField::BlocksPerAxle, "a"},
                                         {SheetField::Mass, "b"},
                                         {SheetField::Pressure, "c"},
                                         {SheetField::Cylinders, "d"}});
    try {
        readFixedQuantities(readSheetNumbers(sheet, ','));
        FAIL() << "no error";
    } catch (const WelkorError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Conversion);
        EXPECT_EQ(e.subject(), "c");
    }
}

TEST(BrakingModel, FixedQuantityBeyondSingleRangeOverflowsWhenStored) {
    EXPECT_THROW(
        readFixedQuantities(readSheetNumbers(sheetWith({{SheetField::Pressure, "1e39"}}), ',')),
        FloatError);
}

TEST(BrakingModel, IntensityWithZeroMassFails) {
    // Block force 0 and mass 0: 0 / 0.
    try {
        (void)brakingIntensity(ModelState{}, FixedQuantities{}, 0);
        FAIL() << "no error";
    } catch (const FloatError& e) {
        EXPECT_EQ(e.fault(), FloatFault::InvalidOperation);
    }
}

// Inputs outside the model's range can make the speed rise. A stop whose
// state comes back to a state it had goes round for ever and ends with an
// error instead of hanging; one whose speed rises until a stored value
// overflows ends with the model's own overflow.
struct RunawayCase {
    const char* name;
    testing_support::SheetChanges changes;
    ErrorKind error;
};

class BrakingModelRunaway : public testing::TestWithParam<RunawayCase> {};

TEST_P(BrakingModelRunaway, EndsWithItsErrorInsteadOfHanging) {
    BrakingModel model = modelOf(sheetWith(GetParam().changes));
    model.startStop(27.777779f);
    try {
        model.stepUntil(LLONG_MAX);
        FAIL() << "the stop ended";
    } catch (const WelkorError& e) {
        EXPECT_EQ(e.kind(), GetParam().error) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, BrakingModelRunaway,
    testing::Values(
        // 502.53 kN per block: the friction coefficient turns negative, the
        // speed settles where the running resistance holds it.
        RunawayCase{"one_axle_one_block",
                    {{SheetField::Axles, "1"}, {SheetField::BlocksPerAxle, "1"}},
                    ErrorKind::StopDoesNotEnd},
        RunawayCase{"negative_axles", {{SheetField::Axles, "-4"}}, ErrorKind::StopDoesNotEnd},
        // A negative mass turns every force into a push: the speed grows
        // beyond the single range.
        RunawayCase{"negative_mass",
                    {{SheetField::Mass, "-80"}, {SheetField::OwnMass, "0"}},
                    ErrorKind::Overflow}),
    [](const testing::TestParamInfo<RunawayCase>& info) { return std::string(info.param.name); });

// stepUntil takes a stretch of steps at once; it must end on the state that
// as many single steps reach, stretch after stretch, stored value for stored
// value.
void expectSameState(const BrakingModel& a, const BrakingModel& b) {
    EXPECT_EQ(a.stepsInStop(), b.stepsInStop());
    const ModelState &x = a.state(), &y = b.state();
    for (const auto field : {&ModelState::pipeBar, &ModelState::cylinderBar, &ModelState::speedMs,
                             &ModelState::distanceM, &ModelState::timeS, &ModelState::blockForceKn,
                             &ModelState::friction}) {
        EXPECT_EQ(printed(x.*field, 21), printed(y.*field, 21));
    }
}

struct StretchCase {
    const char* name;
    int material;
    bool rMode;
    std::vector<long long> ends;  // successive step numbers to advance to
};

class BrakingModelStretch : public testing::TestWithParam<StretchCase> {};

TEST_P(BrakingModelStretch, EndsWhereSingleStepsEnd) {
    const StretchCase& c = GetParam();
    SheetValues sheet;
    sheet.setMaterialIndex(c.material);
    sheet.setRMode(c.rMode);
    BrakingModel single = modelOf(sheet), stretch = modelOf(sheet);
    // Two stops, as a sweep runs them: the second starts with the sheet
    // already read.
    for (const float startMs : {27.777779f, 13.888889f}) {
        single.startStop(startMs, single.carry());
        stretch.startStop(startMs, stretch.carry());
        for (const long long end : c.ends) {
            while (single.stopRunning() && single.stepsInStop() < end) {
                single.step();
            }
            stretch.stepUntil(end);
            SCOPED_TRACE("up to step " + std::to_string(end));
            expectSameState(single, stretch);
        }
        EXPECT_FALSE(stretch.stopRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, BrakingModelStretch,
    testing::Values(
        // Through the fill delay, the first filling and braking, the
        // cylinder at its limit, the pipe at its floor, past the end.
        StretchCase{"reference", 0, false, {1, 153, 154, 236, 1122, 1898, 12301, 20000}},
        StretchCase{"r_mode", 1, true, {7, 6000, 100000}},
        StretchCase{"p10bgu_at_once", 1, false, {100000}}),
    [](const testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

// Faults that arise only after the first step of a run, inside a stretch:
// stepUntil stops on the state before the faulting step and raises that
// step's error, as single steps do.
struct LateFaultCase {
    const char* name;
    testing_support::SheetChanges changes;
    const char* message;
};

class BrakingModelLateFault : public testing::TestWithParam<LateFaultCase> {};

TEST_P(BrakingModelLateFault, EndsTheStretchAtTheFaultingStep) {
    const LateFaultCase& c = GetParam();
    const SheetValues sheet = sheetWith(c.changes);
    BrakingModel single = modelOf(sheet), stretch = modelOf(sheet);
    std::string singleMessage, stretchMessage;
    for (BrakingModel* model : {&single, &stretch}) {
        model->startStop(27.777779f);
        try {
            if (model == &single) {
                while (single.stopRunning()) {
                    single.step();
                }
            } else {
                stretch.stepUntil(LLONG_MAX);
            }
        } catch (const WelkorError& e) {
            (model == &single ? singleMessage : stretchMessage) = e.what();
        }
    }
    EXPECT_EQ(singleMessage, c.message);
    EXPECT_EQ(stretchMessage, c.message);
    EXPECT_GT(stretch.stepsInStop(), 1);
    expectSameState(single, stretch);
}

INSTANTIATE_TEST_SUITE_P(
    LateFaults, BrakingModelLateFault,
    testing::Values(
        // Block force 0 until the cylinder fills (step 154), then beyond the
        // single range.
        LateFaultCase{"block_force_overflows_when_filling",
                      {{SheetField::Spring, "0"},
                       {SheetField::Adjuster, "0"},
                       {SheetField::RiggingRatio, "1e42"}},
                      "Floating point overflow"},
        // The friction coefficient turns negative once the block force
        // passes 157.59 kN; the stop settles into a round it never leaves.
        LateFaultCase{"stop_goes_round_for_ever",
                      {{SheetField::Axles, "1"}, {SheetField::BlocksPerAxle, "1"}},
                      "Hamowanie nie kończy się, bo prędkość przestała maleć: sprawdź masy, "
                      "ilość osi i klocków oraz siłę nacisku klocka"}),
    [](const testing::TestParamInfo<LateFaultCase>& info) { return std::string(info.param.name); });

// The default wagon in position G with a filling time and a pressure limit.
SheetValues gSheet(const char* fillTime, const char* pressure = "3,8") {
    SheetValues sheet = sheetWith({{SheetField::Pressure, pressure}});
    LawTexts laws = sheet.lawTexts();
    laws.position = BrakePosition::G;
    laws.gFillTime = fillTime;
    sheet.setLawTexts(laws);
    return sheet;
}

struct GFillingCase {
    const char* name;
    const char* fillTime;
    const char* pressure;
};

class GFilling : public testing::TestWithParam<GFillingCase> {};

// However quick the filling time the sheet takes, the cylinder fills to its
// limit and never past it: the step that would pass the limit lands on it.
TEST_P(GFilling, CylinderLandsOnItsLimitAndNeverPassesIt) {
    const GFillingCase& c = GetParam();
    BrakingModel model = modelOf(gSheet(c.fillTime, c.pressure));
    const float limit = model.fixed().pressureLimitBar;
    model.startStop(static_cast<float>(100 * kKmhToMs));
    float highest = 0;
    while (model.stopRunning()) {
        model.step();
        const float cylinder = model.state().cylinderBar;
        ASSERT_LE(cylinder, limit) << "step " << model.stepsInStop();
        highest = std::max(highest, cylinder);
    }
    EXPECT_EQ(highest, limit);
}

// At 2 s the slow stage runs at 3,2 bar/s (5,4 bar/s under a 6 bar limit),
// a step of 0,0105 bar; under a limit below the quick stage's 0,6 bar the
// quick stage itself meets the limit.
INSTANTIATE_TEST_SUITE_P(FillingTimes, GFilling,
                         testing::Values(GFillingCase{"least", "2", "3,8"},
                                         GFillingCase{"just_above_the_least", "2,001", "3,8"},
                                         GFillingCase{"two_and_a_half", "2,5", "3,8"},
                                         GFillingCase{"least_at_6_bar", "2", "6"},
                                         GFillingCase{"limit_below_the_quick_stage", "2", "0,5"},
                                         GFillingCase{"default", "24", "3,8"}),
                         [](const testing::TestParamInfo<GFillingCase>& info) {
                             return std::string(info.param.name);
                         });

// The default 24 s: the last filling step lands on the limit, where it
// would pass it by 0,2 mbar. The stop takes the same steps and time and
// ends 4,8 mm further on (801,56 m and 46,17 s as the tool shows them).
TEST(GFilling, DefaultFillingTimeEndsAtItsFigures) {
    BrakingModel model = modelOf(gSheet("24"));
    const StopTrace trace = runStop(model, 100);
    EXPECT_EQ(trace.steps, 14122);
    EXPECT_EQ(printed(model.state().timeS, 8), "46.172012");
    EXPECT_EQ(printed(model.state().distanceM, 8), "801.56390");
    EXPECT_EQ(model.state().cylinderBar, model.fixed().pressureLimitBar);
}

struct GFillTimeTextCase {
    const char* text;
    const char* error;  // "" when the sheet takes it
};

class GFillTimeRange : public testing::TestWithParam<GFillTimeTextCase> {};

// The sheet takes the filling times a distributor valve can have, 2 to
// 60 s, ends included, and names the field, its text and the range when
// refusing one.
TEST_P(GFillTimeRange, TheSheetTakesOnlyItsRange) {
    const GFillTimeTextCase& c = GetParam();
    const SheetNumbers numbers = readSheetNumbers(gSheet(c.text), ',');
    if (*c.error) {
        ASSERT_FALSE(numbers.gFillTimeS.ok()) << c.text;
        EXPECT_EQ(std::string(numbers.gFillTimeS.error()->what()), c.error);
        const StopOutcome stop = computeStop(readStopVehicle(numbers), 27.777779f);
        ASSERT_TRUE(stop.error);
        EXPECT_EQ(stop.steps, 0);
    } else {
        ASSERT_TRUE(numbers.gFillTimeS.ok()) << c.text;
        EXPECT_EQ(numbers.gFillTimeS.value(), readNumber(c.text, ','));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GFillTimeRange,
    testing::Values(GFillTimeTextCase{"1,0001",
                                      "Pole „Czas napełniania G [s]” musi wynosić od 2 do 60 s, a "
                                      "jest „1,0001”"},
                    GFillTimeTextCase{"1,001",
                                      "Pole „Czas napełniania G [s]” musi wynosić od 2 do 60 s, a "
                                      "jest „1,001”"},
                    GFillTimeTextCase{"1,999",
                                      "Pole „Czas napełniania G [s]” musi wynosić od 2 do 60 s, a "
                                      "jest „1,999”"},
                    GFillTimeTextCase{"2", ""}, GFillTimeTextCase{"60", ""},
                    GFillTimeTextCase{"60,001",
                                      "Pole „Czas napełniania G [s]” musi wynosić od 2 do 60 s, a "
                                      "jest „60,001”"}),
    [](const testing::TestParamInfo<GFillTimeTextCase>& info) {
        std::string name = info.param.text;
        std::replace(name.begin(), name.end(), ',', '_');
        return name;
    });

TEST(ExtendedConstants, AreTheReciprocalsOfTheirDoubles) {
    volatile double d36 = 3.6, d981 = 9.81, d417 = 4.17;
    EXPECT_EQ(1.0L / static_cast<long double>(d36), 0.27777777777777777092L);
    EXPECT_EQ(1.0L / static_cast<long double>(d981), 0.10193679918450560136L);
    EXPECT_EQ(1.0L / static_cast<long double>(d417), 0.23980815347721822950L);
}

}  // namespace
}  // namespace welkor
