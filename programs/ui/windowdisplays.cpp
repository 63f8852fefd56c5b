/*
 * Forwards every run event first to the session's run record and then to the display that shows
 * it: the test page for the running state, the progress bars, the gauges and the fill time; the
 * results page for the log lines; the window title for the status line. runEnded also adds the run
 * to the session's log, passing on whether this run cleared it, and works out how quickly the
 * brake applied in the last stop. windowErrorMessage words a run's error for the error box.
 */
#include "windowdisplays.h"

#include <QWidget>

#include "braketestpage.h"
#include "longrun.h"
#include "resultspage.h"
#include "runrecord.h"
#include "sheetnumbers.h"
#include "statusline.h"
#include "stop.h"
#include "stoplog.h"
#include "windowsession.h"

namespace welkor {

WindowRunDisplays::WindowRunDisplays(WindowSession& session, QWidget& window,
                                     BrakeTestPage& testPage, ResultsPage& resultsPage,
                                     LongRunGuard& longRun)
    : session_(session),
      window_(window),
      testPage_(testPage),
      resultsPage_(resultsPage),
      longRun_(longRun) {}

void WindowRunDisplays::runStarted() {
    session_.runRecord().runStarted();
    // Reset at each start, so that only a logCleared during this run reaches logRun when the run
    // ends.
    clearedLog_ = false;
    testPage_.showRunning(true);
}

void WindowRunDisplays::progressScaled(int wholeKmh) {
    session_.runRecord().progressScaled(wholeKmh);
    testPage_.scaleStopProgress(wholeKmh);
}

void WindowRunDisplays::progressRestarted() {
    session_.runRecord().progressRestarted();
    testPage_.showStopProgress(0);
}

void WindowRunDisplays::progressMoved(int lostKmh, long long step) {
    session_.runRecord().progressMoved(lostKmh, step);
    testPage_.showStopProgress(lostKmh);
}

void WindowRunDisplays::runProgressed(int percent) {
    session_.runRecord().runProgressed(percent);
    testPage_.showRunProgress(percent);
}

void WindowRunDisplays::stateShown(const StateFrame& frame) {
    session_.runRecord().stateShown(frame);
    const char separator = session_.decimalSeparator();
    window_.setWindowTitle(QString::fromStdString(statusLine(frame.state, separator)));
    testPage_.showState(frame, separator);
}

void WindowRunDisplays::logCleared() {
    session_.runRecord().logCleared();
    // Passed to logRun at the end, which then drops the earlier runs of the session's log.
    clearedLog_ = true;
    resultsPage_.clearLog();
}

void WindowRunDisplays::stopFinished(const StopRecord& stop) {
    session_.runRecord().stopFinished(stop);
    resultsPage_.appendLine(QString::fromStdString(stopLogLine(stop, session_.decimalSeparator())));
}

// The step is not used; the guard alone decides.
bool WindowRunDisplays::stopRequested(long long) {
    return longRun_.stopRequested();
}

void WindowRunDisplays::runEnded(const RunEnd& end) {
    session_.runRecord().runEnded(end);
    // logRun reads the record's end, so the record must take runEnded before this call.
    session_.logRun(clearedLog_);
    testPage_.showRunning(false);
    // How quickly the brake applied in the last stop: a short run of the
    // model of its own, taken only up to that moment.
    std::optional<float> fillTimeS;
    // Only an error-free run with at least one stop gets a fill time; otherwise fillTimeS stays
    // empty and the page is given nullopt.
    if (!end.error && !end.stops.empty()) {
        try {
            const StopVehicle vehicle = readStopVehicle(session_.sheet().numbers());
            fillTimeS = cylinderFillTime(vehicle, end.stops.back().startSpeedMs);
        } catch (const WelkorError&) {
            // The run ended without an error, so the sheet reads; nothing
            // is shown otherwise.
        }
    }
    testPage_.showFillTime(fillTimeS, session_.decimalSeparator());
}

std::string windowErrorMessage(const WelkorError& error) {
    // Only this kind gets the fixed progress-bar text; every other error keeps its own what().
    if (error.kind() == ErrorKind::SpeedBelowScale) {
        return "TProgressBar property out of range";
    }
    return error.what();
}

}  // namespace welkor
