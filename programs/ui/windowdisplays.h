#pragma once
// The window's one listener of a brake test run: every event goes to the
// session's record of the run, and is shown where the window shows it: the
// Test button, the gauges, the intensity and the progress bars on the test
// page, one log line per stop on the results page, the status line in the
// window's title. A run holds the UI thread from start to end, so each
// display is repainted at once (see BrakeTestPage).

#include <string>

#include "testrun.h"

class QWidget;

namespace welkor {

class BrakeTestPage;
class LongRunGuard;
class ResultsPage;
class WindowSession;

class WindowRunDisplays : public RunListener {
  public:
    WindowRunDisplays(WindowSession& session, QWidget& window, BrakeTestPage& testPage,
                      ResultsPage& resultsPage, LongRunGuard& longRun);

    void runStarted() override;
    void progressRestarted() override;
    void progressScaled(int wholeKmh) override;
    void logCleared() override;
    void progressMoved(int lostKmh, long long step) override;
    void stateShown(const StateFrame& frame) override;
    void stopFinished(const StopRecord& stop) override;
    void runProgressed(int percent) override;
    // Nothing for the first half second of a run; then the window stays
    // alive and Esc or the close box stop the run (see LongRunGuard).
    bool stopRequested(long long step) override;
    // The run joins the runs of the log in the session.
    void runEnded(const RunEnd& end) override;

  private:
    WindowSession& session_;
    QWidget& window_;
    BrakeTestPage& testPage_;
    ResultsPage& resultsPage_;
    LongRunGuard& longRun_;
    bool clearedLog_ = false;  // by the current (or last) run
};

// The message of a run's error as the window's error box words it: a start
// speed below -1 km/h is one the progress bar cannot count down from.
std::string windowErrorMessage(const WelkorError& error);

}  // namespace welkor
