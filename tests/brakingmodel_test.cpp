#include "brakingmodel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "sheetfixture.h"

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

StopTrace runStop(BrakingModel& model, const VehicleSheet& sheet, long double startKmh) {
    model.setUp();
    model.readFixedQuantities(sheet, ',');
    model.startStop(static_cast<float>(startKmh * kKmhToMs));
    StopTrace trace;
    while (model.stopRunning()) {
        const ModelState before = model.state();
        model.step(sheet, ',');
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
    BrakingModel model;
    const StopTrace trace = runStop(model, sheet, 100);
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
    EXPECT_EQ(printed(model.brakingIntensity(sheet, ','), 8), "62.122174");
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
    BrakingModel model;
    const StopTrace trace = runStop(model, sheet, c.startKmh);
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
    BrakingModel model;
    runStop(model, sheet, 10);
    EXPECT_EQ(printed(model.state().blockForceKn, 8), "-2.8225000");
    EXPECT_EQ(printed(model.brakingIntensity(sheet, ','), 8), "-5.7543323");
}

TEST(BrakingModel, StopFrom5KmhEndsWithPipeStillVenting) {
    BrakingModel model;
    runStop(model, SheetValues{}, 5);
    EXPECT_EQ(printed(model.state().pipeBar, 8), "0.29412633");
}

// A stop whose first step faults keeps the block force and the friction
// coefficient the stop before left. A model that ran that stop alone takes
// them over from the model that ran the stop before, and then holds what a
// model that ran both stops holds.
TEST(BrakingModel, AStopThatTookNoStepCarriesOverWhatTheStopBeforeLeft) {
    // So light a wagon that a stop from 40 km/h overflows at its first step.
    const SheetValues sheet =
        sheetWith({{SheetField::Mass, "1e-41"}, {SheetField::RotatingMass, "100"}});
    float from35 = 0;
    for (int i = 0; i < 7; ++i) {
        from35 = nextSweepSpeedMs(from35);
    }
    const float from40 = nextSweepSpeedMs(from35);
    BrakingModel both, before, alone;
    for (BrakingModel* model : {&both, &before, &alone}) {
        model->setUp();
        model->readFixedQuantities(sheet, ',');
    }
    const auto stop = [&](BrakingModel& model, float startMs) {
        model.startStop(startMs);
        model.stepUntil(sheet, ',', LLONG_MAX);
    };
    stop(both, from35);
    stop(before, from35);
    EXPECT_EQ(before.stepsInStop(), 1);
    EXPECT_THROW(stop(both, from40), FloatError);
    EXPECT_THROW(stop(alone, from40), FloatError);
    EXPECT_EQ(alone.stepsInStop(), 0);
    EXPECT_NE(stateBits(alone.state()), stateBits(both.state()));
    alone.carryOverFrom(before);
    EXPECT_EQ(stateBits(alone.state()), stateBits(both.state()));
}

TEST(BrakingModel, StopFromStandstillRunsNoStep) {
    BrakingModel model;
    const StopTrace trace = runStop(model, SheetValues{}, 0);
    EXPECT_EQ(trace.steps, 0);
    EXPECT_EQ(model.state().distanceM, 0.0f);
    EXPECT_EQ(model.state().timeS, 0.0f);
    EXPECT_EQ(model.state().pipeBar, 5.0f);
    EXPECT_EQ(model.state().cylinderBar, 0.0f);
}

TEST(BrakingModel, LongStopWithoutBrakingFrom200KmhRunsToItsEnd) {
    const SheetValues sheet = sheetWith({{SheetField::Diameter, "15\""}});
    BrakingModel model;
    const StopTrace trace = runStop(model, sheet, 200);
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
    SheetValues sheet = sheetWith(c.changes);
    BrakingModel model;
    model.setUp();
    model.readFixedQuantities(sheet, ',');
    model.startStop(27.777779f);
    try {
        model.step(sheet, ',');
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
    BrakingModel model;
    model.setUp();
    try {
        model.readFixedQuantities(sheet, ',');
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), "c");
    }
}

TEST(BrakingModel, FixedQuantityBeyondSingleRangeOverflowsWhenStored) {
    BrakingModel model;
    model.setUp();
    EXPECT_THROW(model.readFixedQuantities(sheetWith({{SheetField::Pressure, "1e39"}}), ','),
                 FloatError);
}

TEST(BrakingModel, IntensityWithZeroMassFails) {
    BrakingModel model;
    model.setUp();
    // Block force 0 and mass 0: 0 / 0.
    try {
        (void)model.brakingIntensity(sheetWith({{SheetField::Mass, "0"}}), ',');
        FAIL() << "no error";
    } catch (const FloatError& e) {
        EXPECT_EQ(e.fault(), FloatFault::InvalidOperation);
    }
}

// Inputs outside the model's range make the speed stop falling; the stop
// must end with an error instead of running for ever.
struct RunawayCase {
    const char* name;
    testing_support::SheetChanges changes;
};

class BrakingModelRunaway : public testing::TestWithParam<RunawayCase> {};

TEST_P(BrakingModelRunaway, EndsWithAnErrorInsteadOfHanging) {
    SheetValues sheet = sheetWith(GetParam().changes);
    BrakingModel model;
    model.setUp();
    model.readFixedQuantities(sheet, ',');
    model.startStop(27.777779f);
    long long steps = 0;
    EXPECT_THROW(
        {
            while (model.stopRunning() && steps < 10'000'000) {
                model.step(sheet, ',');
                ++steps;
            }
        },
        StopDoesNotEndError);
    EXPECT_LT(steps, 10'000'000);
}

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, BrakingModelRunaway,
    testing::Values(
        // 502.53 kN per block: the friction coefficient turns negative.
        RunawayCase{"one_axle_one_block",
                    {{SheetField::Axles, "1"}, {SheetField::BlocksPerAxle, "1"}}},
        RunawayCase{"negative_mass", {{SheetField::Mass, "-80"}, {SheetField::OwnMass, "0"}}},
        RunawayCase{"negative_axles", {{SheetField::Axles, "-4"}}}),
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
    BrakingModel single, stretch;
    for (BrakingModel* model : {&single, &stretch}) {
        model->setUp();
        model->readFixedQuantities(sheet, ',');
    }
    // Two stops, as a sweep runs them: the second starts with the sheet
    // already read.
    for (const float startMs : {27.777779f, 13.888889f}) {
        single.startStop(startMs);
        stretch.startStop(startMs);
        for (const long long end : c.ends) {
            while (single.stopRunning() && single.stepsInStop() < end) {
                single.step(sheet, ',');
            }
            stretch.stepUntil(sheet, ',', end);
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
    BrakingModel single, stretch;
    std::string singleMessage, stretchMessage;
    for (BrakingModel* model : {&single, &stretch}) {
        model->setUp();
        model->readFixedQuantities(sheet, ',');
        model->startStop(27.777779f);
        try {
            if (model == &single) {
                while (single.stopRunning()) {
                    single.step(sheet, ',');
                }
            } else {
                stretch.stepUntil(sheet, ',', 100000);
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
        // passes 157.59 kN.
        LateFaultCase{"speed_stops_falling",
                      {{SheetField::Axles, "1"}, {SheetField::BlocksPerAxle, "1"}},
                      "Hamowanie nie kończy się, bo prędkość przestała maleć: sprawdź masy, "
                      "ilość osi i klocków oraz siłę nacisku klocka"}),
    [](const testing::TestParamInfo<LateFaultCase>& info) { return std::string(info.param.name); });

TEST(ExtendedConstants, AreTheReciprocalsOfTheirDoubles) {
    volatile double d36 = 3.6, d981 = 9.81, d417 = 4.17;
    EXPECT_EQ(1.0L / static_cast<long double>(d36), 0.27777777777777777092L);
    EXPECT_EQ(1.0L / static_cast<long double>(d981), 0.10193679918450560136L);
    EXPECT_EQ(1.0L / static_cast<long double>(d417), 0.23980815347721822950L);
}

}  // namespace
}  // namespace welkor
