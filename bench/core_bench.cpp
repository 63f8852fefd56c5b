// The braking model and the headless brake test run.
//
//   BM_ModelReferenceStop  one stop of the model from 100 km/h on the default
//                          sheet (12302 steps); steps/s is the model's speed
//   BM_ModelSweep200       the model alone over the 41 stops of a sweep to
//                          200 km/h
//   BM_RunSweep200         the same sweep through the test run, with displays
//                          that show nothing
//   BM_TraceReferenceStop  the reference stop traced: the model run again
//                          from its start with every step's state kept
// The closing lines give the run's cost over the model's and the traced
// stop's over the plain one.

#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "stoptrace.h"

using namespace welkor;
using namespace welkor::bench;

namespace {

void BM_ModelReferenceStop(benchmark::State& state) {
    const SheetValues sheet;
    BrakingModel model;
    model.setUp();
    model.readFixedQuantities(sheet, kSeparator);
    long long steps = 0;
    for (auto _ : state) {
        steps = modelStop(model, sheet, kReferenceStartMs);
        benchmark::DoNotOptimize(model.state());
    }
    if (steps != kReferenceSteps) {
        state.SkipWithError("the reference stop did not take 12302 steps");
    }
    reportSteps(state, steps);
}
BENCHMARK(BM_ModelReferenceStop)->Unit(benchmark::kMicrosecond);

void BM_ModelSweep200(benchmark::State& state) {
    const SheetValues sheet;
    const std::vector<float> speeds = sweepStartSpeeds();
    long long steps = 0;
    for (auto _ : state) {
        steps = modelSweep(sheet, speeds);
        benchmark::DoNotOptimize(steps);
    }
    state.counters["stops"] = static_cast<double>(speeds.size());
    reportSteps(state, steps);
}
BENCHMARK(BM_ModelSweep200)->Unit(benchmark::kMillisecond);

void BM_RunSweep200(benchmark::State& state) {
    runSweepHeadless(state);
}
BENCHMARK(BM_RunSweep200)->Unit(benchmark::kMillisecond);

void BM_TraceReferenceStop(benchmark::State& state) {
    const SheetValues sheet;
    long long steps = 0;
    for (auto _ : state) {
        const StopTrace trace = traceStop(sheet, kReferenceStartMs, kSeparator);
        steps = trace.steps();
        benchmark::DoNotOptimize(trace.samples.data());
    }
    if (steps != kReferenceSteps) {
        state.SkipWithError("the traced stop did not take 12302 steps");
    }
    reportSteps(state, steps);
}
BENCHMARK(BM_TraceReferenceStop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv,
                         {{"BM_RunSweep200", "BM_ModelSweep200"},
                          {"BM_TraceReferenceStop", "BM_ModelReferenceStop"}});
}
