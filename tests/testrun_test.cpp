#include "testrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "numberformat.h"
#include "runevents.h"
#include "runinputs.h"
#include "runrecord.h"
#include "sheetfixture.h"
#include "units.h"

namespace welkor {
namespace {

using testing_support::RunEvents;
using testing_support::sheetWith;
using testing_support::stateBits;
using Strings = std::vector<std::string>;

// Runs on `sheet` with the page's settings; the log starts with one line
// of an earlier run.
struct RunOn {
    RunEvents events;
    std::string error;  // as the error box shows it; empty when none
    Strings log;        // the log's lines, "earlier" first unless the run cleared it

    RunOn(const VehicleSheet& sheet, const TestPageValues& page, char separator = ',', int jobs = 1,
          int stopAtQuestion = 0)
        : events(separator, stopAtQuestion) {
        const RunEnd end = runBrakeTest(
            readRunInputs(readSheetNumbers(sheet, separator), page, separator), events, jobs);
        if (end.error) {
            error = errorBoxMessage(end.error->what());
        }
        bool cleared = false;
        for (const std::string& e : events.events) {
            cleared = cleared || e == "clear";
        }
        if (!cleared) {
            log.push_back("earlier");
        }
        for (const std::string& line : events.logLines(separator)) {
            log.push_back(line);
        }
    }
    RunOn(const std::string& speed, bool sweep) : RunOn(SheetValues{}, page(speed, sweep)) {}

    static TestPageValues page(const std::string& speed, bool sweep) {
        TestPageValues values;
        values.speed = speed;
        values.sweep = sweep;
        return values;
    }
};

TEST(BrakeTestRun, OneStopFrom100KmhTellsEveryEventInOrder) {
    const RunOn run("100", false);
    EXPECT_EQ(run.error, "");
    // Progress moves are checked below; here the other events.
    EXPECT_EQ(
        run.events.eventsBesideProgress(),
        (Strings{"run started", "progress 0", "scale 100", "clear", "stop 0", "progress 0",
                 "scale 100", "asked", "asked", "asked", "log 100,00\t648,92\t40,22", "overall 100",
                 "asked", "title Welkor 0.1  t: 40,22; v: -0,01; l: 648,92; p: 0,01; s: 3,80",
                 "pipe 0", "cylinder 380", "intensity 62%", "ended completed"}));
    EXPECT_EQ(run.events.progressSteps,
              (std::vector<long long>{153, 1682, 1835, 3211, 4740, 7187, 7340, 9787, 9940, 10093}));
    EXPECT_EQ(run.events.progressPositions,
              (std::vector<int>{1, 8, 9, 19, 29, 48, 49, 71, 72, 74}));
    EXPECT_EQ(run.events.displaySteps, (std::vector<long long>{12302}));  // the final display only
    ASSERT_EQ(run.events.stops.size(), 1u);
    EXPECT_EQ(run.events.stops[0].steps, 12302);
}

TEST(BrakeTestRun, SweepTo100KmhLogsTwentyOneStops) {
    const RunOn run("100", true);
    EXPECT_EQ(run.error, "");
    ASSERT_EQ(run.log.size(), 21u);
    EXPECT_EQ(run.log.front(), "0,00\t0,00\t0,00");
    EXPECT_EQ(run.log.back(), "100,00\t648,92\t40,22");
    // Start speeds of 5 to 30 km/h lie just below the multiple of 5 km/h.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(run.log[i].substr(0, run.log[i].find('\t')), std::to_string(5 * i) + ",00");
        EXPECT_EQ(run.events.scales[i + 1], 5 * i - 1) << "stop " << i;  // after the run's own
        EXPECT_EQ(run.events.overallPerStop[i], 5 * i - 1) << "stop " << i;
    }
    EXPECT_EQ(run.events.scales[8], 35);
    EXPECT_EQ(run.events.overallPerStop.back(), 100);
}

struct SpeedCase {
    const char* name;
    const char* speed;
    bool sweep;
    std::size_t lines;
    std::string lastLine;  // the whole line, or its first fields
    int lastScale;
    int overall;
};

class BrakeTestRunSpeeds : public testing::TestWithParam<SpeedCase> {};

TEST_P(BrakeTestRunSpeeds, EndWithTheLastStopAndItsPercentage) {
    const SpeedCase& c = GetParam();
    const RunOn run(c.speed, c.sweep);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.log.size(), c.lines);
    const std::string& last = run.log.back();
    EXPECT_EQ(last.substr(0, c.lastLine.size()), c.lastLine);
    EXPECT_EQ(run.events.scales.back(), c.lastScale);
    EXPECT_EQ(run.events.overall, c.overall);
    EXPECT_EQ(run.events.events.back(), "ended completed");
}

INSTANTIATE_TEST_SUITE_P(
    EnteredSpeeds, BrakeTestRunSpeeds,
    testing::Values(
        SpeedCase{"sweep_102_ends_at_100", "102", true, 21, "100,00\t648,92\t40,22", 100, 98},
        SpeedCase{"sweep_99_7_ends_above", "99,7", true, 21, "100,00\t648,92\t40,22", 100, 100},
        SpeedCase{"sweep_1_only_standstill", "1", true, 1, "0,00\t0,00\t0,00", 0, 0},
        SpeedCase{"sweep_4_7_percentage_above_max", "4,7", true, 2, "5,00\t2,89\t2,83", 4, 106},
        SpeedCase{"single_120_just_below", "120", false, 1, "120,00\t", 119, 99},
        SpeedCase{"negative_without_step", "-0,3", false, 1, "-0,30\t0,00\t0,00", 0, 100}),
    [](const testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

TEST(BrakeTestRun, StopFrom103KmhShowsOneStateDisplayWhileRunning) {
    const RunOn run("103", false);
    EXPECT_EQ(run.events.stops.at(0).steps, 12759);
    EXPECT_EQ(run.events.displaySteps, (std::vector<long long>{12754, 12759}));
}

// A stop that outlasts the single time: from 65536 s on, adding the time
// step leaves the time as it is, and the progress test, which then passes at
// every step, must still let the stop run to its end. 1800 km/h with no
// braking force and a mass of 1 000 000 t.
TEST(BrakeTestRunLongStop, OutlastingTheSingleTimeEndsWithProgressAtEveryStep) {
    const SheetValues sheet = sheetWith({{SheetField::Mass, "1000000"},
                                         {SheetField::OwnMass, "0"},
                                         {SheetField::Diameter, "15\""}});
    TestPageValues page;
    page.speed = "1800";
    // The first step whose time is 65536 s: the time runs through the same
    // sequence in every stop.
    long long stalledFrom = 0;
    for (float timeS = 0; timeS != 65536.0f; timeS = timeAfterStep(timeS)) {
        ++stalledFrom;
    }
    EXPECT_EQ(stalledFrom, 17845525);
    // Counts the progress moves from that step on.
    struct Listener : RunRecord {
        long long from = 0;
        long long stalledMoves = 0;
        void progressMoved(int lostKmh, long long step) override {
            RunRecord::progressMoved(lostKmh, step);
            stalledMoves += step >= from ? 1 : 0;
        }
    };
    Listener listener;
    listener.from = stalledFrom;
    const RunEnd end =
        runBrakeTest(readRunInputs(readSheetNumbers(sheet, ','), page, ','), listener);
    EXPECT_FALSE(end.error);
    ASSERT_EQ(listener.stops.size(), 1u);
    EXPECT_EQ(listener.logLines(',')[0], "1800,00\t1,6712E7\t65536,00");
    EXPECT_EQ(listener.stops[0].steps, 22504969);
    EXPECT_EQ(listener.stalledMoves, 22504969 - 17845525 + 1);
    EXPECT_EQ(listener.progressPosition, 1800);
}

TEST(BrakeTestRun, NoStopShowsTheSetUpState) {
    const RunOn run("-0,5", false);
    EXPECT_EQ(run.error, "");
    EXPECT_TRUE(run.events.stops.empty());
    EXPECT_EQ(run.events.title(','), "Welkor 0.1  t: 0,00; v: 0,00; l: 0,00; p: 5,00; s: 0,00");
    EXPECT_EQ(run.events.pipeGauge(), 500);
    EXPECT_EQ(run.events.cylinderGauge(), 0);
    EXPECT_EQ(run.events.intensityText(','), "0%");
}

// The gauges read as the window's needles stand: a sheet set to 1000 bar
// fills the cylinder to 12,62 bar, past the gauge's 10 bar, and the needle
// stops at the end of its scale; the brake pipe, emptied, reads 0.
TEST(BrakeTestRun, GaugesReadWithinTheirScale) {
    const RunOn run(sheetWith({{SheetField::Pressure, "1000"}}), RunOn::page("100", false));
    EXPECT_EQ(run.error, "");
    const Strings& events = run.events.events;
    EXPECT_NE(std::find(events.begin(), events.end(), "cylinder 1262"), events.end());
    EXPECT_EQ(run.events.cylinderGauge(), 1000);
    EXPECT_EQ(run.events.pipeGauge(), 0);
}

TEST(BrakeTestRun, ClearUncheckedAppendsToEarlierLines) {
    TestPageValues page;
    page.clear = false;
    const RunOn run(SheetValues{}, page);
    EXPECT_EQ(run.log, (Strings{"earlier", "100,00\t648,92\t40,22"}));
}

struct StopCase {
    const char* name;
    const char* speed;
    bool sweep;
    int yesAt;
    std::vector<long long> askedAtSteps;
    Strings log;
    const char* title;
    const char* stoppedAtKmh;  // the stop it was in or would have gone on with; "" none
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class BrakeTestRunStopped : public testing::TestWithParam<StopCase> {};

// A long run asks seldom whether to stop (every 4096 steps of a stop and
// after each stop); asked to, it ends after the current step: the finished
// stops stay in the log, the state of that moment is shown, the run ends as
// stopped.
TEST_P(BrakeTestRunStopped, EndsAfterTheCurrentStep) {
    const StopCase& c = GetParam();
    TestPageValues page;
    page.speed = c.speed;
    page.sweep = c.sweep;
    const RunOn run(SheetValues{}, page, ',', 1, c.yesAt);
    EXPECT_EQ(run.events.askedAtSteps, c.askedAtSteps);
    EXPECT_EQ(run.log, c.log);
    EXPECT_EQ(run.events.title(','), c.title);
    EXPECT_EQ(run.events.stops.size(), c.log.size());
    // The state display of that moment, then the end.
    const Strings& events = run.events.events;
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(events[events.size() - 6], "asked");
    EXPECT_EQ(events[events.size() - 5], std::string("title ") + c.title);
    EXPECT_EQ(events.back(), c.yesAt ? "ended stopped" : "ended completed");
    const std::optional<float>& stoppedAt = run.events.end->stoppedAtStartMs;
    EXPECT_EQ(stoppedAt ? formatFixed(kmhOf(*stoppedAt), 5, 2, ',') : "", c.stoppedAtKmh);
}

INSTANTIATE_TEST_SUITE_P(Questions, BrakeTestRunStopped,
                         testing::Values(
                             // Never stopped: three questions within the 12 302 steps, one after.
                             StopCase{"never",
                                      "100",
                                      false,
                                      0,
                                      {4096, 8192, 12288, 12302},
                                      {"100,00\t648,92\t40,22"},
                                      "Welkor 0.1  t: 40,22; v: -0,01; l: 648,92; p: 0,01; s: 3,80",
                                      ""},
                             // In the middle of a stop: no log line for it.
                             // 8192 steps of 0.00327 s: 26.79 s into the stop.
                             StopCase{"in_a_stop",
                                      "100",
                                      false,
                                      2,
                                      {4096, 8192},
                                      {},
                                      "Welkor 0.1  t: 26,79; v: 44,35; l: 557,76; p: 0,01; s: 3,80",
                                      "100,00"},
                             // After the stop at standstill, the first question of a sweep.
                             StopCase{"between_stops",
                                      "100",
                                      true,
                                      1,
                                      {0},
                                      {"0,00\t0,00\t0,00"},
                                      "Welkor 0.1  t: 0,00; v: 0,00; l: 0,00; p: 5,00; s: 0,00",
                                      "5,00"}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

struct ErrorCase {
    const char* name;
    testing_support::SheetChanges changes;
    const char* speed;
    bool sweep;
    Strings log;  // first field of each line after the error; "earlier": not cleared
    const char* error;
    ErrorKind kind;
    RunErrorSource source;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class BrakeTestRunErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(BrakeTestRunErrors, EndTheRunKeepingWhatWasDoneAndNameWhereTheyCameFrom) {
    const ErrorCase& c = GetParam();
    TestPageValues page;
    page.speed = c.speed;
    page.sweep = c.sweep;
    const RunOn run(sheetWith(c.changes), page);
    EXPECT_EQ(run.error, c.error);
    Strings starts;
    for (const std::string& line : run.log) {
        starts.push_back(line.substr(0, line.find('\t')));
    }
    EXPECT_EQ(starts, c.log);
    EXPECT_EQ(run.events.events.back(), "ended failed");
    ASSERT_TRUE(run.events.end && run.events.end->error);
    EXPECT_EQ(run.events.end->error->kind(), c.kind);
    EXPECT_EQ(run.events.end->source.field, c.source.field);
    EXPECT_EQ(run.events.end->source.speed, c.source.speed);
}

const RunErrorSource kSpeed{{}, true};
const RunErrorSource kModel{};
RunErrorSource field(SheetField f) {
    return {f, false};
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BrakeTestRunErrors,
    testing::Values(
        ErrorCase{"zero_speed_percentage",
                  {},
                  "0",
                  false,
                  {"0,00"},
                  "Invalid floating point operation.",
                  ErrorKind::InvalidOperation,
                  kSpeed},
        ErrorCase{"negative_scale_before_clearing",
                  {},
                  "-1",
                  false,
                  {"earlier"},
                  "Prędkość musi być większa niż -1 km/h.",
                  ErrorKind::SpeedBelowScale,
                  kSpeed},
        ErrorCase{"speed_not_a_number",
                  {},
                  "sto",
                  false,
                  {"earlier"},
                  "'sto' is not a valid floating point value.",
                  ErrorKind::Conversion,
                  kSpeed},
        ErrorCase{"fixed_field_before_clearing",
                  {{SheetField::OwnMass, "x"}},
                  "100",
                  false,
                  {"earlier"},
                  "'x' is not a valid floating point value.",
                  ErrorKind::Conversion,
                  field(SheetField::OwnMass)},
        ErrorCase{"step_field_after_standstill_stop",
                  {{SheetField::Cylinders, "x"}},
                  "100",
                  true,
                  {"0,00"},
                  "'x' is not a valid floating point value.",
                  ErrorKind::Conversion,
                  field(SheetField::Cylinders)},
        ErrorCase{"zero_axles",
                  {{SheetField::Axles, "0"}},
                  "100",
                  false,
                  {},
                  "Floating point division by zero.",
                  ErrorKind::DivisionByZero,
                  kModel},
        ErrorCase{"zero_mass_at_final_display",
                  {{SheetField::Mass, "0"}},
                  "5",
                  false,
                  {"5,00"},
                  "Floating point division by zero.",
                  ErrorKind::DivisionByZero,
                  field(SheetField::Mass)},
        // A stop that goes round for ever ends with its error, not a hang.
        ErrorCase{"runaway_stop",
                  {{SheetField::Axles, "1"}, {SheetField::BlocksPerAxle, "1"}},
                  "100",
                  false,
                  {},
                  "Hamowanie nie kończy się, bo prędkość przestała maleć: sprawdź masy, ilość "
                  "osi i klocków oraz siłę nacisku klocka.",
                  ErrorKind::StopDoesNotEnd,
                  kModel},
        ErrorCase{"speed_beyond_progress_count",
                  {},
                  "1e10",
                  false,
                  {"earlier"},
                  "Prędkość przekracza zakres paska postępu: podaj najwyżej 2147483647 km/h.",
                  ErrorKind::SpeedRange,
                  kSpeed},
        ErrorCase{"sweep_that_stalls",
                  {},
                  "1,3e8",
                  true,
                  {},
                  "Prędkość jest za duża: dodanie 5 km/h nie zmienia już prędkości "
                  "początkowej; podaj mniejszą prędkość.",
                  ErrorKind::SpeedRange,
                  kSpeed},
        // 130000006.8 km/h is 36111113 m/s, stored as 36111112 (a
        // multiple of 4): the loop test passes again after the stop.
        ErrorCase{"single_stop_that_would_repeat",
                  {},
                  "130000006,8",
                  false,
                  {"1,3E8"},
                  "Prędkość jest za duża: dodanie 5 km/h nie zmienia już prędkości "
                  "początkowej; podaj mniejszą prędkość.",
                  ErrorKind::SpeedRange,
                  kSpeed}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Inputs outside the model's range: stops whose speed rises for a while and
// then falls to their end, figures and all, and stops that really never end.
struct OutOfRangeCase {
    const char* name;
    testing_support::SheetChanges changes;
    const char* speed;
    bool sweep;
    std::size_t lines;
    const char* lastLine;  // "" when there is none
    const char* error;     // "" when the run completes
    bool plainBearings = false;
};

void PrintTo(const OutOfRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class BrakeTestRunOutOfRange : public testing::TestWithParam<OutOfRangeCase> {};

TEST_P(BrakeTestRunOutOfRange, EndsAsTheModelSays) {
    const OutOfRangeCase& c = GetParam();
    TestPageValues page;
    page.speed = c.speed;
    page.sweep = c.sweep;
    SheetValues sheet = sheetWith(c.changes);
    sheet.setBearingIndex(c.plainBearings ? 1 : 0);
    const RunOn run(sheet, page);
    EXPECT_EQ(run.error, c.error);
    ASSERT_EQ(run.log.size(), c.lines);
    if (c.lines > 0) {
        EXPECT_EQ(run.log.back(), c.lastLine);
    }
}

const testing_support::SheetChanges kRandomWagon = {
    {SheetField::RotatingMass, "83,7"}, {SheetField::Cylinders, "5"},
    {SheetField::Pressure, "5,5"},      {SheetField::RiggingRatio, "25,7116"},
    {SheetField::BlocksPerAxle, "5"},   {SheetField::Spring, "0"}};

testing_support::SheetChanges randomWagonWithMass(const char* mass) {
    testing_support::SheetChanges changes = kRandomWagon;
    changes.push_back({SheetField::Mass, mass});
    return changes;
}

const char* const kNeverEnds =
    "Hamowanie nie kończy się, bo prędkość przestała maleć: sprawdź masy, ilość osi i klocków "
    "oraz siłę nacisku klocka.";

INSTANTIATE_TEST_SUITE_P(
    Stops, BrakeTestRunOutOfRange,
    testing::Values(
        // A negative mass with a strong brake: the speed rises at first.
        OutOfRangeCase{"negative_mass_sweep", randomWagonWithMass("-80"), "38", true, 8,
                       "35,00\t50,34\t5,85", "", true},
        OutOfRangeCase{"negative_mass_from_100", randomWagonWithMass("-80"), "100", false, 1,
                       "100,00\t230,98\t11,46", "", true},
        OutOfRangeCase{"negative_axles",
                       {{SheetField::Axles, "-1"}},
                       "60",
                       false,
                       1,
                       "60,00\t15498,00\t2430,20",
                       ""},
        OutOfRangeCase{"negative_blocks",
                       {{SheetField::BlocksPerAxle, "-1"}},
                       "60",
                       false,
                       1,
                       "60,00\t7347,00\t993,72",
                       ""},
        // A mass of 0: the stops end, and the final state display divides
        // by the mass.
        OutOfRangeCase{"zero_mass_sweep", randomWagonWithMass("0"), "38", true, 8,
                       "35,00\t85,05\t3,81", "Floating point division by zero.", true},
        OutOfRangeCase{"negative_mass_overflows",
                       {{SheetField::Mass, "-80"}, {SheetField::OwnMass, "0"}},
                       "100",
                       false,
                       0,
                       "",
                       "Floating point overflow."},
        OutOfRangeCase{"never_ends", {{SheetField::Axles, "-4"}}, "100", false, 0, "", kNeverEnds}),
    [](const testing::TestParamInfo<OutOfRangeCase>& info) {
        return std::string(info.param.name);
    });

struct AheadCase {
    const char* name;
    testing_support::SweepSetting setting;
    int yesAt;
    std::size_t logLines;  // what the case reaches, on one thread
    const char* error;
    std::vector<int> jobs = {2, 3, 64};
};

void PrintTo(const AheadCase& c, std::ostream* os) {
    *os << c.name;
}

struct RunOnThreads {
    Strings events;
    std::vector<StopRecord> stops;
    ModelState state;
    std::string error;
};

RunOnThreads runSweep(const AheadCase& c, int jobs) {
    const RunOn run(c.setting.sheet(), c.setting.page(), ',', jobs, c.yesAt);
    RunOnThreads outcome;
    outcome.error = run.error;
    outcome.events = run.events.events;
    outcome.stops = run.events.stops;
    outcome.state = run.events.end->state;
    return outcome;
}

class BrakeTestRunAhead : public testing::TestWithParam<AheadCase> {};

// A sweep whose stops are computed ahead on several threads tells the
// listener what the run on one thread tells, in the same order, asks
// whether to stop at the same points, ends with the same error, and leaves
// the same state.
TEST_P(BrakeTestRunAhead, TellsWhatTheRunOnOneThreadTells) {
    const AheadCase& c = GetParam();
    const RunOnThreads one = runSweep(c, 1);
    EXPECT_EQ(one.stops.size(), c.logLines);
    EXPECT_EQ(one.error, c.error);
    for (int jobs : c.jobs) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        const RunOnThreads many = runSweep(c, jobs);
        EXPECT_EQ(many.events, one.events);
        EXPECT_EQ(many.error, one.error);
        ASSERT_EQ(many.stops.size(), one.stops.size());
        for (std::size_t i = 0; i < one.stops.size(); ++i) {
            EXPECT_EQ(many.stops[i].startSpeedMs, one.stops[i].startSpeedMs);
            EXPECT_EQ(many.stops[i].distanceM, one.stops[i].distanceM);
            EXPECT_EQ(many.stops[i].timeS, one.stops[i].timeS);
            EXPECT_EQ(many.stops[i].steps, one.stops[i].steps);
        }
        EXPECT_EQ(stateBits(many.state), stateBits(one.state));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, BrakeTestRunAhead,
    testing::Values(
        AheadCase{"to_200_kmh", {{}, 0, false, "200"}, 0, 41, ""},
        AheadCase{"bgu_in_r_mode", {{}, 1, true, "120"}, 0, 25, ""},
        // The 60th question comes in the middle of the stop from 125 km/h.
        AheadCase{"stopped_in_a_stop", {{}, 0, false, "200"}, 60, 25, ""},
        AheadCase{"stopped_between_stops", {{}, 0, false, "200"}, 20, 14, ""},
        // Stopped while the threads are deep in the stops ahead.
        AheadCase{"long_sweep_stopped", {{}, 0, false, "3000"}, 200, 47, ""},
        AheadCase{"step_field_fails",
                  {{{SheetField::Cylinders, "x"}}, 0, false, "200"},
                  0,
                  1,
                  "'x' is not a valid floating point value."},
        // The braking intensity divides by the mass at the first state
        // display within a stop, 41.70 s into the stop from 90 km/h.
        AheadCase{"zero_mass_at_a_display",
                  {{{SheetField::Mass, "0"}, {SheetField::OwnMass, "2000"}}, 0, false, "200"},
                  0,
                  18,
                  "Floating point division by zero."},
        // A stop whose first step overflows leaves the block force and the
        // friction coefficient of the stop before, whichever thread ran it.
        AheadCase{
            "overflow_at_a_stops_first_step",
            {{{SheetField::Mass, "1e-41"}, {SheetField::RotatingMass, "100"}}, 0, false, "800"},
            0,
            8,
            "Floating point overflow."},
        // The stop from 5 km/h never ends: the thread that computes it
        // hands it over to the run's thread once it has more frames than it
        // keeps (its time no longer advances and every step has one). It
        // takes seconds, so one number of threads.
        AheadCase{"runaway_stop",
                  {{{SheetField::Axles, "1"}, {SheetField::BlocksPerAxle, "1"}}, 0, false, "5"},
                  0,
                  1,
                  "Hamowanie nie kończy się, bo prędkość przestała maleć: sprawdź masy, ilość "
                  "osi i klocków oraz siłę nacisku klocka.",
                  {2}}),
    [](const testing::TestParamInfo<AheadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace welkor
