#pragma once
// Shared by the benchmarks: the reference stop and the 200 km/h sweep, run
// by the model alone and by the headless test run, and a reporter that adds
// the ratios between benchmarks to the console output.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "brakingmodel.h"
#include "runinputs.h"
#include "sheet.h"
#include "sheetnumbers.h"
#include "stop.h"
#include "testrun.h"

namespace welkor::bench {

inline constexpr char kSeparator = ',';
inline constexpr float kReferenceStartMs = 27.777779f;  // 100 km/h
inline constexpr long long kReferenceSteps = 12302;

// The vehicle of a sheet as a stop reads it.
inline StopVehicle stopVehicle(const VehicleSheet& sheet) {
    return readStopVehicle(readSheetNumbers(sheet, kSeparator));
}

// One stop of the model from the start speed; returns its steps.
inline long long modelStop(BrakingModel& model, float startMs) {
    model.startStop(startMs, model.carry());
    model.stepUntil(std::numeric_limits<long long>::max());
    return model.stepsInStop();
}

// The start speeds of a sweep to `kmh`, as the run forms them: from 0 in
// single-precision steps of 5 km/h (the double 1.3888888888888888 m/s added
// in extended precision) while they stay within the speed + 0.1 m/s.
inline std::vector<float> sweepStartSpeeds(int kmh = 200) {
    const Extended last = sweepLimitMs(kmh);
    std::vector<float> speeds;
    for (float v = 0; last >= v; v = nextSweepSpeedMs(v)) {
        speeds.push_back(v);
    }
    return speeds;
}

// "Wykres" checked, up to `kmh`.
inline TestPageValues sweepPage(int kmh = 200) {
    TestPageValues page;
    page.speed = std::to_string(kmh);
    page.sweep = true;
    return page;
}

// A listener that shows nothing; it only counts the stops and steps.
class CountingListener : public RunListener {
  public:
    long long steps = 0;
    int stops = 0;
    void stopFinished(const StopRecord& record) override {
        steps += record.steps;
        ++stops;
    }
};

// The model alone over the stops of the sweep; returns the steps.
inline long long modelSweep(const VehicleSheet& sheet, const std::vector<float>& speeds) {
    const StopVehicle vehicle = stopVehicle(sheet);
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    long long steps = 0;
    for (float v : speeds) {
        steps += modelStop(model, v);
    }
    return steps;
}

inline void reportSteps(benchmark::State& state, long long stepsPerIteration) {
    state.counters["steps"] = static_cast<double>(stepsPerIteration);
    state.counters["steps/s"] = benchmark::Counter(
        static_cast<double>(stepsPerIteration) * state.iterations(), benchmark::Counter::kIsRate);
}

// The console output followed by "name / name" ratios of the CPU time per
// iteration (the work itself, also on a machine busy with other processes).
// With repetitions the ratio is that of the means. A benchmark with manual
// time counts with the time it sets.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void addRatio(const std::string& numerator, const std::string& denominator) {
        ratios_.emplace_back(numerator, denominator);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if ((run.run_type == Run::RT_Iteration || mean) && !run.error_occurred) {
                // A benchmark with manual time measures the work itself (the
                // CPU or wall time of a child process) and reports it as real
                // time, as does one that measures the wall time.
                const std::string name = run.run_name.str();
                const bool real = name.find("/manual_time") != std::string::npos ||
                                  name.find("/real_time") != std::string::npos;
                times_[name] = real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [numerator, denominator] : ratios_) {
            const auto n = find(numerator), d = find(denominator);
            if (n && d) {
                std::printf("time ratio %s / %s = %.3f\n", numerator.c_str(), denominator.c_str(),
                            *n / *d);
            }
        }
    }

  private:
    // By name prefix, so that arguments and /real_time suffixes match.
    const double* find(const std::string& name) const {
        for (const auto& [key, time] : times_) {
            if (key.rfind(name, 0) == 0) {
                return &time;
            }
        }
        return nullptr;
    }

    std::vector<std::pair<std::string, std::string>> ratios_;
    std::map<std::string, double> times_;
};

// The sweep to `kmh` through the headless test run, its stops computed
// `jobs` at a time; it must do exactly the model's work, stop for stop.
inline void runSweepHeadless(benchmark::State& state, int kmh, int jobs) {
    const SheetValues sheet;
    const RunInputs inputs =
        readRunInputs(readSheetNumbers(sheet, kSeparator), sweepPage(kmh), kSeparator);
    CountingListener listener;
    for (auto _ : state) {
        listener = CountingListener{};
        runBrakeTest(inputs, listener, jobs);
    }
    if (listener.steps != modelSweep(sheet, sweepStartSpeeds(kmh)) ||
        listener.stops != static_cast<int>(sweepStartSpeeds(kmh).size())) {
        state.SkipWithError("the run's stops differ from the model's");
    }
    state.counters["stops"] = listener.stops;
    reportSteps(state, listener.steps);
}

// Runs the benchmarks named on the command line and prints the time ratio
// of each numerator to its denominator at the end: CPU time, or the time a
// benchmark measures itself (manual or real time).
inline int runBenchmarks(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    for (const auto& [numerator, denominator] : ratios) {
        reporter.addRatio(numerator, denominator);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

inline int runBenchmarks(int argc, char** argv, const char* numerator, const char* denominator) {
    return runBenchmarks(argc, argv, {{numerator, denominator}});
}

}  // namespace welkor::bench
