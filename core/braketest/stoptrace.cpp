#include "stoptrace.h"

#include <climits>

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

void traceStop(const StopVehicle& vehicle, float startSpeedMs,
               const std::function<void(const TraceSample&)>& take) {
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    model.startStop(startSpeedMs);
    take(sampleOf(model));
    // Each step's state as the model leaves it.
    struct Samples final : StepWatcher {
        const std::function<void(const TraceSample&)>& take;
        long long step = 0;
        explicit Samples(const std::function<void(const TraceSample&)>& t) : take(t) {}
        void stepTaken(const ModelState&, const ModelState& s) override {
            take({++step, s.timeS, s.speedMs, s.pipeBar, s.cylinderBar, s.distanceM,
                  s.blockForceKn});
        }
    } samples(take);
    model.stepUntil(LLONG_MAX, &samples);
}

StopTrace traceStop(const SheetNumbers& sheet, float startSpeedMs) {
    const StopVehicle vehicle = readStopVehicle(sheet);
    StopTrace trace;
    trace.startSpeedMs = startSpeedMs;
    // 12 303 samples for the reference stop from 100 km/h; a stop of that
    // order is the common case, longer ones grow the vector as they go.
    trace.samples.reserve(16384);
    traceStop(vehicle, startSpeedMs,
              [&](const TraceSample& sample) { trace.samples.push_back(sample); });
    return trace;
}

}  // namespace welkor
