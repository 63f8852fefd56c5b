#include "testrun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "recordingdisplays.h"
#include "runrecord.h"
#include "sheetfixture.h"
#include "stopsahead.h"

namespace welkor {
namespace {

using testing_support::RecordingDisplays;
using testing_support::sheetWith;
using testing_support::stateBits;
using Strings = std::vector<std::string>;

struct RunOutcome {
    RecordingDisplays displays;
    std::string error;  // as the error box shows it; empty when none
};

class BrakeTestRunTest : public testing::Test {
  protected:
    // Runs on `sheet` with the page's settings; the log starts with one line
    // of an earlier run.
    void runWith(const VehicleSheet& sheet, const TestPageValues& page, char separator = ',') {
        displays.log = {"earlier"};
        try {
            run.run(sheet, page, displays, separator);
        } catch (const WelkorError& e) {
            error = errorBoxMessage(e.what());
        }
    }
    void runWith(const std::string& speed, bool sweep) {
        TestPageValues page;
        page.speed = speed;
        page.sweep = sweep;
        runWith(SheetValues{}, page);
    }

    BrakeTestRun run;
    RecordingDisplays displays{run};
    std::string error;
};

TEST_F(BrakeTestRunTest, OneStopFrom100KmhWritesEveryDisplayInOrder) {
    runWith("100", false);
    EXPECT_EQ(error, "");
    // Progress updates are checked below; here the other writes.
    Strings others;
    for (const std::string& w : displays.writes) {
        if (w.rfind("position ", 0) != 0 || w == "position 0") {
            others.push_back(w);
        }
    }
    EXPECT_EQ(others, (Strings{"caption W toku…", "enabled 0", "position 0", "max 100", "clear",
                               "position 0", "max 100", "log 100,00\t648,92\t40,22", "overall 100",
                               "title Welkor 0.1  t: 40,22; v: -0,01; l: 648,92; p: 0,01; s: 3,80",
                               "pipe 0", "cylinder 380", "intensity 62%", "refresh", "caption Test",
                               "enabled 1"}));
    EXPECT_EQ(displays.progressSteps,
              (std::vector<long long>{153, 1682, 1835, 3211, 4740, 7187, 7340, 9787, 9940, 10093}));
    EXPECT_EQ(displays.progressPositions, (std::vector<int>{1, 8, 9, 19, 29, 48, 49, 71, 72, 74}));
    EXPECT_EQ(displays.displaySteps, (std::vector<long long>{12302}));  // the final display only
    ASSERT_EQ(displays.stops.size(), 1u);
    EXPECT_EQ(displays.stops[0].steps, 12302);
}

TEST_F(BrakeTestRunTest, SweepTo100KmhLogsTwentyOneStops) {
    runWith("100", true);
    EXPECT_EQ(error, "");
    ASSERT_EQ(displays.log.size(), 21u);
    EXPECT_EQ(displays.log.front(), "0,00\t0,00\t0,00");
    EXPECT_EQ(displays.log.back(), "100,00\t648,92\t40,22");
    // Start speeds of 5 to 30 km/h lie just below the multiple of 5 km/h.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(displays.log[i].substr(0, displays.log[i].find('\t')),
                  std::to_string(5 * i) + ",00");
        EXPECT_EQ(displays.maxPerStop[i + 1], 5 * i - 1) << "stop " << i;  // after the run's own
        EXPECT_EQ(displays.overallPerStop[i], 5 * i - 1) << "stop " << i;
    }
    EXPECT_EQ(displays.maxPerStop[8], 35);
    EXPECT_EQ(displays.overallPerStop.back(), 100);
}

struct SpeedCase {
    const char* name;
    const char* speed;
    bool sweep;
    std::size_t lines;
    std::string lastLine;  // the whole line, or its first fields
    int lastMax;
    int overall;
};

class BrakeTestRunSpeeds : public BrakeTestRunTest,
                           public testing::WithParamInterface<SpeedCase> {};

TEST_P(BrakeTestRunSpeeds, EndWithTheLastStopAndItsPercentage) {
    const SpeedCase& c = GetParam();
    runWith(c.speed, c.sweep);
    EXPECT_EQ(error, "");
    EXPECT_EQ(displays.log.size(), c.lines);
    const std::string& last = displays.log.back();
    EXPECT_EQ(last.substr(0, c.lastLine.size()), c.lastLine);
    EXPECT_EQ(displays.maxPerStop.back(), c.lastMax);
    EXPECT_EQ(displays.overall, c.overall);
    EXPECT_EQ(displays.buttonCaption, "Test");
    EXPECT_TRUE(displays.buttonEnabled);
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

TEST_F(BrakeTestRunTest, StopFrom103KmhShowsOneStateDisplayWhileRunning) {
    runWith("103", false);
    EXPECT_EQ(displays.stops.at(0).steps, 12759);
    EXPECT_EQ(displays.displaySteps, (std::vector<long long>{12754, 12759}));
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
    // Counts the progress writes from the first step whose time is 65536 s.
    struct Displays : RunRecord {
        const BrakeTestRun& run;
        long long firstStalledStep = 0;
        long long stalledWrites = 0;
        explicit Displays(const BrakeTestRun& r) : RunRecord(','), run(r) {}
        void setProgressPosition(int position) override {
            RunRecord::setProgressPosition(position);
            if (run.model().state().timeS == 65536.0f) {
                firstStalledStep = firstStalledStep ? firstStalledStep : run.model().stepsInStop();
                ++stalledWrites;
            }
        }
    };
    BrakeTestRun run;
    Displays displays(run);
    run.run(sheet, page, displays, ',');
    ASSERT_EQ(displays.stops.size(), 1u);
    EXPECT_EQ(displays.log[0], "1800,00\t1,6712E7\t65536,00");
    EXPECT_EQ(displays.stops[0].steps, 22504969);
    EXPECT_EQ(displays.firstStalledStep, 17845525);
    EXPECT_EQ(displays.stalledWrites, 22504969 - 17845525 + 1);
    EXPECT_EQ(displays.progressPosition, 1800);
}

TEST_F(BrakeTestRunTest, NoStopShowsTheSetUpState) {
    runWith("-0,5", false);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(displays.log.empty());
    EXPECT_EQ(displays.title, "Welkor 0.1  t: 0,00; v: 0,00; l: 0,00; p: 5,00; s: 0,00");
    EXPECT_EQ(displays.pipeGauge, 500);
    EXPECT_EQ(displays.cylinderGauge, 0);
    EXPECT_EQ(displays.intensity, "0%");
}

TEST_F(BrakeTestRunTest, ClearUncheckedAppendsToEarlierLines) {
    TestPageValues page;
    page.clear = false;
    runWith(SheetValues{}, page);
    EXPECT_EQ(displays.log, (Strings{"earlier", "100,00\t648,92\t40,22"}));
}

// Displays that are asked whether to stop, and say yes at the given question
// (counted from 1; 0: never).
class StoppingDisplays : public RecordingDisplays {
  public:
    StoppingDisplays(const BrakeTestRun& run, int yesAt)
        : RecordingDisplays(run), run_(run), yesAt_(yesAt) {}
    // The step within the stop at which each question came.
    std::vector<long long> askedAtSteps;
    bool stopRequested() override {
        askedAtSteps.push_back(run_.model().stepsInStop());
        return static_cast<int>(askedAtSteps.size()) == yesAt_;
    }

  private:
    const BrakeTestRun& run_;
    int yesAt_;
};

struct StopCase {
    const char* name;
    const char* speed;
    bool sweep;
    int yesAt;
    std::vector<long long> askedAtSteps;
    Strings log;
    const char* title;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class BrakeTestRunStopped : public testing::TestWithParam<StopCase> {};

// A long run asks seldom whether to stop (every 4096 steps of a stop and
// after each stop); asked to, it ends after the current step: the finished
// stops stay in the log, the state of that moment is displayed, the button
// is restored.
TEST_P(BrakeTestRunStopped, EndsAfterTheCurrentStep) {
    const StopCase& c = GetParam();
    BrakeTestRun run;
    StoppingDisplays displays(run, c.yesAt);
    TestPageValues page;
    page.speed = c.speed;
    page.sweep = c.sweep;
    run.run(SheetValues{}, page, displays, ',');
    EXPECT_EQ(displays.askedAtSteps, c.askedAtSteps);
    EXPECT_EQ(displays.log, c.log);
    EXPECT_EQ(displays.title, c.title);
    EXPECT_EQ(displays.stops.size(), c.log.size());
    // The state display of that moment, then the button.
    ASSERT_GE(displays.writes.size(), 7u);
    EXPECT_EQ(displays.writes[displays.writes.size() - 7], std::string("title ") + c.title);
    EXPECT_EQ(displays.writes[displays.writes.size() - 2], "caption Test");
    EXPECT_EQ(displays.writes.back(), "enabled 1");
}

INSTANTIATE_TEST_SUITE_P(
    Questions, BrakeTestRunStopped,
    testing::Values(
        // Never stopped: three questions within the 12 302 steps, one after.
        StopCase{"never",
                 "100",
                 false,
                 0,
                 {4096, 8192, 12288, 12302},
                 {"100,00\t648,92\t40,22"},
                 "Welkor 0.1  t: 40,22; v: -0,01; l: 648,92; p: 0,01; s: 3,80"},
        // In the middle of a stop: no log line for it.
        // 8192 steps of 0.00327 s: 26.79 s into the stop.
        StopCase{"in_a_stop",
                 "100",
                 false,
                 2,
                 {4096, 8192},
                 {},
                 "Welkor 0.1  t: 26,79; v: 44,35; l: 557,76; p: 0,01; s: 3,80"},
        // After the stop at standstill, the first question of a sweep.
        StopCase{"between_stops",
                 "100",
                 true,
                 1,
                 {0},
                 {"0,00\t0,00\t0,00"},
                 "Welkor 0.1  t: 0,00; v: 0,00; l: 0,00; p: 5,00; s: 0,00"}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    testing_support::SheetChanges changes;
    const char* speed;
    bool sweep;
    Strings log;  // first field of each line after the error; "earlier": not cleared
    const char* error;
};

class BrakeTestRunErrors : public BrakeTestRunTest,
                           public testing::WithParamInterface<ErrorCase> {};

TEST_P(BrakeTestRunErrors, EndTheRunKeepingWhatWasDoneAndRestoreTheButton) {
    const ErrorCase& c = GetParam();
    SheetValues sheet = sheetWith(c.changes);
    TestPageValues page;
    page.speed = c.speed;
    page.sweep = c.sweep;
    runWith(sheet, page);
    EXPECT_EQ(error, c.error);
    Strings starts;
    for (const std::string& line : displays.log) {
        starts.push_back(line.substr(0, line.find('\t')));
    }
    EXPECT_EQ(starts, c.log);
    ASSERT_GE(displays.writes.size(), 2u);
    EXPECT_EQ(displays.writes[displays.writes.size() - 2], "caption Test");
    EXPECT_EQ(displays.writes.back(), "enabled 1");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BrakeTestRunErrors,
    testing::Values(
        ErrorCase{
            "zero_speed_percentage", {}, "0", false, {"0,00"}, "Invalid floating point operation."},
        ErrorCase{"negative_max_before_clearing",
                  {},
                  "-1",
                  false,
                  {"earlier"},
                  "TProgressBar property out of range."},
        ErrorCase{"speed_not_a_number",
                  {},
                  "sto",
                  false,
                  {"earlier"},
                  "'sto' is not a valid floating point value."},
        ErrorCase{"fixed_field_before_clearing",
                  {{SheetField::OwnMass, "x"}},
                  "100",
                  false,
                  {"earlier"},
                  "'x' is not a valid floating point value."},
        ErrorCase{"step_field_after_standstill_stop",
                  {{SheetField::Cylinders, "x"}},
                  "100",
                  true,
                  {"0,00"},
                  "'x' is not a valid floating point value."},
        ErrorCase{"zero_axles",
                  {{SheetField::Axles, "0"}},
                  "100",
                  false,
                  {},
                  "Floating point division by zero."},
        ErrorCase{"zero_mass_at_final_display",
                  {{SheetField::Mass, "0"}},
                  "5",
                  false,
                  {"5,00"},
                  "Floating point division by zero."},
        // Faults that would otherwise hang the program.
        ErrorCase{"runaway_stop",
                  {{SheetField::Axles, "1"}, {SheetField::BlocksPerAxle, "1"}},
                  "100",
                  false,
                  {},
                  "Hamowanie nie kończy się, bo prędkość przestała maleć: sprawdź masy, ilość "
                  "osi i klocków oraz siłę nacisku klocka."},
        ErrorCase{"speed_beyond_progress_bar",
                  {},
                  "1e10",
                  false,
                  {"earlier"},
                  "Prędkość przekracza zakres paska postępu: podaj najwyżej 2147483647 km/h."},
        ErrorCase{"sweep_that_stalls",
                  {},
                  "1,3e8",
                  true,
                  {},
                  "Prędkość jest za duża: dodanie 5 km/h nie zmienia już prędkości "
                  "początkowej; podaj mniejszą prędkość."},
        // 130000006.8 km/h is 36111113 m/s, stored as 36111112 (a
        // multiple of 4): the loop test passes again after the stop.
        ErrorCase{"single_stop_that_would_repeat",
                  {},
                  "130000006,8",
                  false,
                  {"1,3E8"},
                  "Prędkość jest za duża: dodanie 5 km/h nie zmienia już prędkości "
                  "początkowej; podaj mniejszą prędkość."}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Displays that record every write and every question whether to stop, and
// say yes at the given question (counted from 1; 0: never).
class AskingDisplays : public RecordingDisplays {
  public:
    AskingDisplays(const BrakeTestRun& run, int yesAt) : RecordingDisplays(run), yesAt_(yesAt) {}
    bool stopRequested() override {
        writes.push_back("asked");
        return ++asked_ == yesAt_;
    }

  private:
    int yesAt_;
    int asked_ = 0;
};

struct AheadCase {
    const char* name;
    testing_support::SweepSetting setting;
    int yesAt;
    std::size_t logLines;  // what the case reaches, on one thread
    const char* error;
};

void PrintTo(const AheadCase& c, std::ostream* os) {
    *os << c.name;
}

struct RunOnThreads {
    Strings writes;
    std::vector<StopRecord> stops;
    ModelState state;
    long long steps = 0;
    std::string error;
};

RunOnThreads runSweep(const AheadCase& c, int jobs) {
    BrakeTestRun run;
    AskingDisplays displays(run, c.yesAt);
    RunOnThreads outcome;
    try {
        run.run(c.setting.sheet(), c.setting.page(), displays, ',', jobs);
    } catch (const WelkorError& e) {
        outcome.error = errorBoxMessage(e.what());
    }
    outcome.writes = displays.writes;
    outcome.stops = displays.stops;
    outcome.state = run.model().state();
    outcome.steps = run.model().stepsInStop();
    return outcome;
}

class BrakeTestRunAhead : public testing::TestWithParam<AheadCase> {};

// A sweep whose stops are computed ahead on several threads writes to the
// displays what the run on one thread writes, in the same order, is asked
// whether to stop at the same points, ends with the same error, and leaves
// the model as it does.
TEST_P(BrakeTestRunAhead, WritesWhatTheRunOnOneThreadWrites) {
    const AheadCase& c = GetParam();
    const RunOnThreads one = runSweep(c, 1);
    EXPECT_EQ(one.stops.size(), c.logLines);
    EXPECT_EQ(one.error, c.error);
    for (int jobs : {2, 3, 64}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        const RunOnThreads many = runSweep(c, jobs);
        EXPECT_EQ(many.writes, one.writes);
        EXPECT_EQ(many.error, one.error);
        ASSERT_EQ(many.stops.size(), one.stops.size());
        for (std::size_t i = 0; i < one.stops.size(); ++i) {
            EXPECT_EQ(many.stops[i].startSpeedMs, one.stops[i].startSpeedMs);
            EXPECT_EQ(many.stops[i].distanceM, one.stops[i].distanceM);
            EXPECT_EQ(many.stops[i].timeS, one.stops[i].timeS);
            EXPECT_EQ(many.stops[i].steps, one.stops[i].steps);
        }
        EXPECT_EQ(stateBits(many.state), stateBits(one.state));
        EXPECT_EQ(many.steps, one.steps);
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
        AheadCase{"runaway_stop",
                  {{{SheetField::Axles, "1"}, {SheetField::BlocksPerAxle, "1"}}, 0, false, "200"},
                  0,
                  1,
                  "Hamowanie nie kończy się, bo prędkość przestała maleć: sprawdź masy, ilość "
                  "osi i klocków oraz siłę nacisku klocka."}),
    [](const testing::TestParamInfo<AheadCase>& info) { return std::string(info.param.name); });

// Each write of a stop's displays, and the model steps at which the last
// stop's progress positions were written, by the stepper's model.
class StampedWrites : public RunRecord {
  public:
    explicit StampedWrites(const StopStepper& stepper) : RunRecord(','), stepper_(stepper) {}
    Strings writes;
    std::vector<long long> lastStopProgressSteps;

    void setProgressMax(int max) override {
        writes.push_back("max " + std::to_string(max));
        lastStopProgressSteps.clear();  // a stop starts
    }
    void setProgressPosition(int position) override {
        writes.push_back("position " + std::to_string(position));
        lastStopProgressSteps.push_back(stepper_.model().stepsInStop());
    }
    void setTitle(const std::string& title) override { writes.push_back("title " + title); }
    void setIntensityCaption(const std::string& caption) override {
        writes.push_back("intensity " + caption);
    }
    bool stopRequested() override {
        writes.push_back("asked");
        return false;
    }

  private:
    const StopStepper& stepper_;
};

// A stop that writes more than the threads keep for it (here 4 writes; the
// stop from 100 km/h has written 7 by its first question) is run on the
// run's own thread when its turn comes: its progress moves with its steps as
// on one thread, and every stop writes what it writes on one thread.
TEST(StopsAhead, LeaveAStopWithTooManyWritesToTheRunsThread) {
    const SheetValues sheet;
    std::vector<float> speeds;
    for (float v = 0; sweepLimitMs(100) >= v; v = nextSweepSpeedMs(v)) {
        speeds.push_back(v);
    }
    const auto setUp = [&](StopStepper& stepper) {
        stepper.model().setUp();
        stepper.model().readFixedQuantities(sheet, ',');
    };
    StopStepper one;
    setUp(one);
    StampedWrites oneWrites(one);
    for (float v : speeds) {
        ASSERT_TRUE(one.runStop(sheet, ',', v, oneWrites));
    }
    StopStepper ahead;
    setUp(ahead);
    StampedWrites aheadWrites(ahead);
    {
        StopsAhead stops(sweepLimitMs(100), 2, sheet, ',', 4);
        for (std::size_t i = 0; i < speeds.size(); ++i) {
            ASSERT_TRUE(stops.replay(i, speeds[i], ahead, sheet, aheadWrites));
        }
    }
    EXPECT_EQ(aheadWrites.writes, oneWrites.writes);
    EXPECT_EQ(oneWrites.lastStopProgressSteps.front(), 153);
    EXPECT_EQ(aheadWrites.lastStopProgressSteps, oneWrites.lastStopProgressSteps);
    EXPECT_EQ(stateBits(ahead.model().state()), stateBits(one.model().state()));
}

// The stop from 0 km/h takes no step. Written again after a stop from
// 37 km/h on the run's model, it leaves the block force and the friction
// coefficient that stop left, as a model that ran both stops holds them,
// not those of the thread's own model.
TEST(StopsAhead, AStopThatTookNoStepKeepsWhatTheStopBeforeLeft) {
    const SheetValues sheet;
    const float from37 = startSpeedFromText("37", ',');
    const auto stoppedFrom37 = [&](StopStepper& stepper, RunDisplays& displays) {
        stepper.model().setUp();
        stepper.model().readFixedQuantities(sheet, ',');
        ASSERT_TRUE(stepper.runStop(sheet, ',', from37, displays));
    };
    RunRecord oneRecord(',');
    StopStepper one;
    stoppedFrom37(one, oneRecord);
    ASSERT_TRUE(one.runStop(sheet, ',', 0, oneRecord));

    RunRecord aheadRecord(',');
    StopStepper ahead;
    stoppedFrom37(ahead, aheadRecord);
    {
        StopsAhead stops(sweepLimitMs(0), 2, sheet, ',');  // the one stop from 0 km/h
        ASSERT_TRUE(stops.replay(0, 0, ahead, sheet, aheadRecord));
    }
    EXPECT_EQ(ahead.model().stepsInStop(), 0);
    EXPECT_NE(ahead.model().state().friction, ModelState{}.friction);
    EXPECT_EQ(stateBits(ahead.model().state()), stateBits(one.model().state()));
}

}  // namespace
}  // namespace welkor
