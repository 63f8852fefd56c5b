#include "stoptrace.h"

#include "units.h"

namespace welkor {

namespace {

TraceSample sampleOf(const BrakingModel& model) {
    const ModelState& s = model.state();
    return {model.stepsInStop(), s.timeS,     s.speedMs,     s.pipeBar,
            s.cylinderBar,       s.distanceM, s.blockForceKn};
}

}  // namespace

Extended speedKmh(const TraceSample& sample) {
    return kmhOf(sample.speedMs);
}

StopTrace traceStop(const VehicleSheet& sheet, float startSpeedMs, char decimalSeparator) {
    // The same calls in the same order as the run makes for a stop; the run
    // reads the sheet once, at the first step, so a fresh model sees the
    // same inputs.
    BrakingModel model;
    model.setUp();
    model.readFixedQuantities(sheet, decimalSeparator);
    model.startStop(startSpeedMs);

    StopTrace trace;
    trace.startSpeedMs = startSpeedMs;
    // 12 303 samples for the reference stop from 100 km/h; a stop of that
    // order is the common case, longer ones grow the vector as they go.
    trace.samples.reserve(16384);
    trace.samples.push_back(sampleOf(model));
    while (model.stopRunning()) {
        model.step(sheet, decimalSeparator);
        trace.samples.push_back(sampleOf(model));
    }
    return trace;
}

}  // namespace welkor
