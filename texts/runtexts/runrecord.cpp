/*
 * Keeps what a run has shown so far: the last state frame, the gauge and intensity values, the
 * finished stops and how the run ended. runStarted, stateShown, stopFinished and runEnded are
 * called as the run goes on. The getters read the kept values, clamp the gauges to the pressure
 * scale and format the texts with the separator passed to them.
 */
#include "runrecord.h"

#include "gaugescale.h"
#include "numberformat.h"
#include "statusline.h"
#include "stoplog.h"

namespace welkor {

std::string intensityText(Extended percent, char decimalSeparator) {
    return formatFixed(percent, 4, 0, decimalSeparator) + "%";
}

std::vector<std::string> RunRecord::logLines(char decimalSeparator) const {
    std::vector<std::string> lines;
    lines.reserve(stops.size());
    for (const StopRecord& stop : stops) {
        lines.push_back(stopLogLine(stop, decimalSeparator));
    }
    return lines;
}

ModelState RunRecord::shownState() const {
    // Until a frame has been shown, the title comes from initialTitleState().
    return lastState ? lastState->state : initialTitleState();
}

std::string RunRecord::title(char decimalSeparator) const {
    return statusLine(shownState(), decimalSeparator);
}

int RunRecord::pipeGauge() const {
    return gaugeReading(pipeGauge_, kPressureGaugeScale);
}

int RunRecord::cylinderGauge() const {
    return gaugeReading(cylinderGauge_, kPressureGaugeScale);
}

std::string RunRecord::intensityText(char decimalSeparator) const {
    return intensityPercent_ ? welkor::intensityText(*intensityPercent_, decimalSeparator) : "0%";
}

void RunRecord::runStarted() {
    running = true;
    // Clearing end stops a new run from showing the previous run's ending.
    end.reset();
}

void RunRecord::stateShown(const StateFrame& frame) {
    lastState = frame;
    // A frame without a gauge or intensity value keeps the previous one, so the gauges hold their
    // last reading through frames that carry none.
    if (frame.pipeGauge) {
        pipeGauge_ = *frame.pipeGauge;
    }
    if (frame.cylinderGauge) {
        cylinderGauge_ = *frame.cylinderGauge;
    }
    if (frame.intensityPercent) {
        intensityPercent_ = frame.intensityPercent;
    }
}

void RunRecord::stopFinished(const StopRecord& stop) {
    stops.push_back(stop);
    // onStop is called only when it is set, and only after the stop has been appended, so the
    // callback already sees the stop in stops.
    if (onStop) {
        onStop(stop);
    }
}

void RunRecord::runEnded(const RunEnd& runEnd) {
    running = false;
    end = runEnd;
}

}  // namespace welkor
