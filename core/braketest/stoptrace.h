#pragma once
// The course of one stop, step by step: the braking model run again from the
// same sheet and start speed as a brake test run, with its state sampled
// after every step and before the first. The run itself records nothing of
// the kind, so that it does not slow down; a chart or a file that needs the
// course asks for it after the run.
//
// Every sample holds the model's stored singles as they are; the speed in
// km/h is formed from the stored single at the edge, in extended precision,
// as the results log forms it.

#include <functional>
#include <vector>

#include "brakingmodel.h"
#include "extended.h"
#include "sheetnumbers.h"
#include "stop.h"

namespace welkor {

// The model's state after `step` steps of the stop (0: as it starts).
struct TraceSample {
    long long step = 0;
    float timeS = 0;
    float speedMs = 0;
    float pipeBar = 0;      // brake pipe
    float cylinderBar = 0;  // brake cylinder
    float distanceM = 0;
    float blockForceKn = 0;  // per block
};

struct StopTrace {
    float startSpeedMs = 0;
    std::vector<TraceSample> samples;  // from step 0 to the last step, one per step

    // The steps of the stop, as the run counts them (one less than the samples).
    long long steps() const { return samples.empty() ? 0 : samples.back().step; }
};

// The speed of a sample in km/h: the stored single times 3.6, in extended
// precision.
Extended speedKmh(const TraceSample& sample);

// Traces the stop from `startSpeedMs` (the single the run starts the stop
// with, e.g. StopRecord::startSpeedMs), handing each sample to `take` as it
// comes, so that memory stays the same however long the stop. The last
// sample is the run's result bit for bit. Throws what the run would throw
// for that vehicle, after the samples before the error.
void traceStop(const StopVehicle& vehicle, float startSpeedMs,
               const std::function<void(const TraceSample&)>& take);

// The same, of the sheet's numbers and kept whole: for charts of ordinary
// stops.
StopTrace traceStop(const SheetNumbers& sheet, float startSpeedMs);

}  // namespace welkor
