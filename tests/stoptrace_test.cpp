#include "stoptrace.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <string>
#include <vector>

#include "numberformat.h"
#include "runinputs.h"
#include "runrecord.h"
#include "sheetfixture.h"
#include "sheetnumbers.h"
#include "testrun.h"

namespace welkor {
namespace {

using testing_support::printed;
using testing_support::sheetWith;

constexpr float kReferenceStartMs = 27.777779f;  // 100 km/h as the run forms it

TEST(StopTrace, StartSpeedFromTheEnteredTextIsTheRunsSingle) {
    EXPECT_EQ(startSpeedFromText("100", ','), kReferenceStartMs);
    EXPECT_EQ(startSpeedFromText("100,0", ','), kReferenceStartMs);
    EXPECT_THROW(startSpeedFromText("100.0", ','), ConversionError);
}

TEST(StopTrace, ReferenceStopHasARowPerStepFromStepZeroAndEndsAtTheLogsFigures) {
    const SheetValues sheet;
    const StopTrace trace = traceStop(readSheetNumbers(sheet, ','), kReferenceStartMs);
    ASSERT_EQ(trace.samples.size(), 12303u);
    for (std::size_t i = 0; i < trace.samples.size(); ++i) {
        ASSERT_EQ(trace.samples[i].step, static_cast<long long>(i));
    }
    EXPECT_EQ(trace.steps(), 12302);

    const TraceSample& first = trace.samples.front();
    EXPECT_EQ(first.timeS, 0.0f);
    EXPECT_EQ(first.speedMs, kReferenceStartMs);
    EXPECT_EQ(first.pipeBar, 5.0f);
    EXPECT_EQ(first.cylinderBar, 0.0f);
    EXPECT_EQ(first.distanceM, 0.0f);
    EXPECT_EQ(formatFixed(speedKmh(first), 5, 2, ','), "100,00");

    const TraceSample& last = trace.samples.back();
    EXPECT_EQ(formatFixed(last.distanceM, 5, 2, ','), "648,92");
    EXPECT_EQ(formatFixed(last.timeS, 5, 2, ','), "40,22");
    EXPECT_EQ(printed(last.distanceM, 8), "648.91962");
    EXPECT_EQ(printed(last.timeS, 8), "40.222076");
    EXPECT_EQ(printed(last.speedMs, 5), "-0.0019400");
    EXPECT_EQ(printed(speedKmh(last), 5), "-0.0069841");
}

// The model's milestones of the reference stop, as its own tests state them.
TEST(StopTrace, ReferenceStopRowsAtTheModelsMilestones) {
    const StopTrace trace = traceStop(readSheetNumbers(SheetValues{}, ','), kReferenceStartMs);
    const auto& s = trace.samples;
    ASSERT_EQ(s.size(), 12303u);
    // The cylinder first fills in step 154, after the 0.5 s delay.
    EXPECT_EQ(s[153].cylinderBar, 0.0f);
    EXPECT_GT(s[154].cylinderBar, 0.0f);
    // The block force first turns positive in step 236.
    EXPECT_LE(s[235].blockForceKn, 0.0f);
    EXPECT_GT(s[236].blockForceKn, 0.0f);
    // The cylinder reaches its limit in step 1122.
    EXPECT_LT(s[1121].cylinderBar, 3.8f);
    EXPECT_EQ(printed(s[1122].cylinderBar, 8), "3.8023121");
    EXPECT_EQ(printed(s[1122].blockForceKn, 8), "30.470926");
    // The pipe falls to 0.01 bar or less in step 1898 and stays there.
    EXPECT_EQ(printed(s[1897].pipeBar, 6), "0.0100126");
    EXPECT_EQ(printed(s[1898].pipeBar, 5), "0.0099798");
    EXPECT_EQ(s.back().pipeBar, s[1898].pipeBar);
}

struct SweepCase {
    const char* name;
    testing_support::SweepSetting setting;
};

// Names the case in test listings.
void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class StopTraceOfASweep : public testing::TestWithParam<SweepCase> {};

// Every stop of a sweep, traced on its own, ends where the run's stop ended,
// bit for bit and step for step, although the run's model went through the
// earlier stops first.
TEST_P(StopTraceOfASweep, EndsAtEachStopOfTheRunBitForBit) {
    const SweepCase& c = GetParam();
    const SheetValues sheet = c.setting.sheet();
    const SheetNumbers numbers = readSheetNumbers(sheet, ',');
    RunRecord record;
    runBrakeTest(readRunInputs(numbers, c.setting.page(), ','), record);
    ASSERT_GT(record.stops.size(), 2u);
    for (const StopRecord& stop : record.stops) {
        const StopTrace trace = traceStop(numbers, stop.startSpeedMs);
        SCOPED_TRACE(stop.startSpeedMs);
        EXPECT_EQ(trace.steps(), stop.steps);
        EXPECT_EQ(trace.samples.size(), static_cast<std::size_t>(stop.steps) + 1);
        EXPECT_EQ(trace.samples.back().distanceM, stop.distanceM);
        EXPECT_EQ(trace.samples.back().timeS, stop.timeS);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, StopTraceOfASweep,
    testing::Values(SweepCase{"default_to_60", {{}, 0, false, "60"}},
                    SweepCase{"p10bgu_to_40", {{}, 1, false, "40"}},
                    SweepCase{"r_mode_to_70", {{}, 0, true, "70"}},
                    SweepCase{"light_wagon_to_30", {{{SheetField::Mass, "22"}}, 0, false, "30"}}),
    [](const testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

TEST(StopTrace, FromStandstillHasOnlyStepZero) {
    const StopTrace trace = traceStop(readSheetNumbers(SheetValues{}, ','), 0.0f);
    ASSERT_EQ(trace.samples.size(), 1u);
    EXPECT_EQ(trace.steps(), 0);
}

TEST(StopTrace, ASheetTheRunCannotReadFailsAsTheRunDoes) {
    const SheetValues sheet = sheetWith({{SheetField::Spring, "1,5x"}});
    try {
        traceStop(readSheetNumbers(sheet, ','), kReferenceStartMs);
        FAIL() << "no error";
    } catch (const WelkorError& e) {
        EXPECT_STREQ(e.what(), "'1,5x' is not a valid floating point value");
    }
}

struct FaultCase {
    const char* name;
    testing_support::SheetChanges changes;
    const char* error;
    long long steps;  // taken before the step that faults
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class StopTraceFaults : public testing::TestWithParam<FaultCase> {};

// A traced stop sees every step the model takes; a step that faults is not
// shown, and the stop ends with the error and at the step where the stop of
// the run ends.
TEST_P(StopTraceFaults, EndWhereTheRunsStopEnds) {
    const FaultCase& c = GetParam();
    const StopVehicle vehicle = readStopVehicle(readSheetNumbers(sheetWith(c.changes), ','));
    const StopOutcome run = computeStop(vehicle, kReferenceStartMs);
    ASSERT_TRUE(run.error);
    EXPECT_STREQ(run.error->what(), c.error);
    EXPECT_EQ(run.steps, c.steps);
    std::vector<TraceSample> samples;
    try {
        traceStop(vehicle, kReferenceStartMs,
                  [&](const TraceSample& sample) { samples.push_back(sample); });
        FAIL() << "no error";
    } catch (const WelkorError& e) {
        EXPECT_STREQ(e.what(), c.error);
    }
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(c.steps + 1));
    const TraceSample& last = samples.back();
    EXPECT_EQ(last.step, run.steps);
    EXPECT_EQ(last.speedMs, run.end.speedMs);
    EXPECT_EQ(last.distanceM, run.end.distanceM);
    EXPECT_EQ(last.timeS, run.end.timeS);
    EXPECT_EQ(last.cylinderBar, run.end.cylinderBar);
    EXPECT_EQ(last.blockForceKn, run.end.blockForceKn);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StopTraceFaults,
    testing::Values(
        FaultCase{"no_axles", {{SheetField::Axles, "0"}}, "Floating point division by zero", 0},
        FaultCase{"no_axles_and_no_spring",
                  {{SheetField::Axles, "0"}, {SheetField::Spring, "0"}},
                  "Invalid floating point operation",
                  0},
        // Once the blocks press (step 207), a block force far beyond
        // 157.59 kN turns the friction coefficient negative, and the speed
        // the step stores leaves the single range.
        FaultCase{"block_force_beyond_the_single_range",
                  {{SheetField::Cylinders, "1e30"}},
                  "Floating point overflow",
                  206}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace welkor
