#pragma once
// A brake test run: one simulated stop from the entered speed, or a sweep of
// stops at 0, 5, 10 ... km/h up to it, with the progress bars, the gauges,
// the braking intensity, the status line and one results-log line per stop.
//
// The run holds the caller's thread from start to end; each display is
// written synchronously in a fixed order, and only at the steps that pass the
// progress or display test and once per stop.

#include <cstdint>
#include <string>
#include <vector>

#include "brakingmodel.h"
#include "extended.h"
#include "sheet.h"

namespace welkor {

// The run's controls on the test page.
class TestPage {
  public:
    virtual ~TestPage() = default;
    virtual std::string speedText() const = 0;  // Edit2 "Prędkość", km/h
    virtual bool sweepChecked() const = 0;      // CheckBox1 "Wykres"
    virtual bool clearChecked() const = 0;      // CheckBox2 "Czyść"
};

// The test page held as plain values, as the window starts: "100" km/h,
// "Wykres" unchecked, "Czyść" checked. For tests and the command-line tool.
struct TestPageValues : TestPage {
    std::string speed = "100";
    bool sweep = false;
    bool clear = true;
    std::string speedText() const override { return speed; }
    bool sweepChecked() const override { return sweep; }
    bool clearChecked() const override { return clear; }
};

// One finished stop, as the log line shows it but unrounded.
struct StopRecord {
    float startSpeedMs;
    float distanceM;
    float timeS;
    long long steps;
};

// The three fields of a stop's log line, as the results log shows them:
// start speed km/h, stopping distance m, stopping time s.
struct StopLogFields {
    std::string startSpeedKmh;
    std::string distanceM;
    std::string timeS;
};
StopLogFields stopLogFields(const StopRecord& stop, char decimalSeparator);

// What the run writes. A window implements it with controls that show each
// value at once, without returning to the event loop.
class RunDisplays {
  public:
    virtual ~RunDisplays() = default;
    virtual void setButtonCaption(const std::string& caption) = 0;  // Button1
    virtual void setButtonEnabled(bool enabled) = 0;
    virtual void setProgressMax(int max) = 0;  // ProgressBar1, never below its Min of 0
    virtual void setProgressPosition(int position) = 0;
    virtual void setOverallPosition(int position) = 0;                 // ProgressBar2, Max 100
    virtual void setPipeGauge(int progress) = 0;                       // CGauge1, 100 units per bar
    virtual void setCylinderGauge(int progress) = 0;                   // CGauge2
    virtual void setIntensityCaption(const std::string& caption) = 0;  // Label18
    virtual void refreshIntensity() = 0;                               // repaint Label18 at once
    virtual void clearLog() = 0;                                       // Memo1
    virtual void appendLog(const std::string& line) = 0;
    virtual void setTitle(const std::string& title) = 0;
    // After the log line of each stop; for callers that want the figures.
    virtual void stopFinished(const StopRecord&) {}
    // Asked every kStopCheckSteps steps of a stop and after each finished
    // stop (seldom enough to cost nothing measurable): true ends the run
    // after the current step. The log keeps the finished stops only, the
    // state display of that moment is written and the button restored.
    virtual bool stopRequested() { return false; }
};

// Steps of a stop between two questions whether the run is to stop: about a
// quarter of a millisecond of model time on this machine.
inline constexpr long long kStopCheckSteps = 4096;

inline constexpr const char* kTestCaption = "Test";
inline constexpr const char* kBusyCaption = "W toku…";

// A speed whose whole km/h do not fit a progress bar, or a sweep whose
// 5 km/h increment no longer changes the single start speed.
class SpeedRangeError : public WelkorError {
  public:
    using WelkorError::WelkorError;
};

// The start speed of a single stop from the text of "Prędkość" (km/h), as the
// run forms it. Throws the conversion error of a text that does not convert.
float startSpeedFromText(const std::string& kmhText, char decimalSeparator);

// The start speeds of a sweep: from 0 m/s, each the single of the one
// before plus 5 km/h, for as long as they stay within the entered speed
// plus 0.1 m/s.
Extended sweepLimitMs(Extended enteredKmh);
float nextSweepSpeedMs(float speedMs);

// One stop after another on one braking model: what a run does and shows
// from the start of a stop to its end.
class StopStepper {
  public:
    BrakingModel& model() { return model_; }
    const BrakingModel& model() const { return model_; }

    // Forgets the steps at which the displays are due, as a new run starts.
    void resetDueSteps();
    // Runs the stop from `startSpeedMs` on the model: ProgressBar1 from 0 up
    // to the whole km/h of the start, its position and the state display at
    // the steps their tests pass, the question whether to stop every
    // kStopCheckSteps steps. False when the displays ended the run in the
    // middle of the stop; the state display of that step is then written.
    bool runStop(const VehicleSheet& sheet, char decimalSeparator, float startSpeedMs,
                 RunDisplays& displays);
    // The status line, the gauges and the braking intensity of the model's
    // state.
    void stateDisplay(const VehicleSheet& sheet, RunDisplays& displays,
                      char decimalSeparator) const;

  private:
    // The first step after step number `step` of a stop at which the
    // progress or the display test passes: its step number and which pass.
    struct DueStep {
        long long step;
        std::uint8_t tests;
    };
    DueStep nextDueStep(long long step);

    static constexpr std::uint8_t kProgressDue = 1;
    static constexpr std::uint8_t kDisplayDue = 2;

    BrakingModel model_;
    std::vector<DueStep> dueSteps_;  // ascending, as far as the stops have needed them
    long long tabulatedSteps_ = 0;   // the steps of a stop looked at for dueSteps_
    float tabulatedTimeS_ = 0;       // a stop's time after that many steps
    bool timeStalled_ = false;       // that time no longer grows with a step
    std::uint8_t stalledTests_ = 0;  // the tests at every step from then on
};

class BrakeTestRun {
  public:
    // The whole run of one press of Test. Errors end it where they arise:
    // the button is restored, everything done so far stays, and the error
    // propagates to the caller, which reports it.
    //
    // With `jobs` above 1 the stops of a sweep are computed ahead on up to
    // that many threads, each on its own model and a copy of the sheet, and
    // written to the displays in order on the caller's thread: the displays
    // get the same calls with the same values, are asked whether to stop at
    // the same points, and the run ends with the same error at the same
    // place and leaves model() as on one thread. The page must not change
    // during the run (a window's cannot: the run holds its thread). The
    // displays then show a stop's progress only once the stop has been
    // computed, so a window that shows each stop as it goes runs on one
    // thread. While the writes of a stop computed ahead are made again (and
    // after an exception the displays throw during them), model() is the
    // model as the stop before left it.
    void run(const VehicleSheet& sheet, const TestPage& page, RunDisplays& displays,
             char decimalSeparator, int jobs = 1);

    const BrakingModel& model() const { return stepper_.model(); }

  private:
    void runStops(const VehicleSheet& sheet, const TestPage& page, RunDisplays& displays,
                  char decimalSeparator, int jobs);

    StopStepper stepper_;
};

}  // namespace welkor
