// The braking model, one stop as a call, and the headless brake test run.
//
//   BM_ModelReferenceStop  one stop of the model from 100 km/h on the default
//                          sheet (12302 steps); steps/s is the model's speed
//   BM_StopCall            the same stop as the call that computes a stop of
//                          values (computeStop) and returns its record;
//                          stops/s is the base figure for the work that asks
//                          for many stops
//   BM_ModelLawStop/M      the same stop under block material M's own law
//                          (2 Karwatzki, 3 parametric, 4 table, 5 constant)
//   BM_ModelLawStopLargeTable
//                          the same stop under a table of 68 000 points
//   BM_ModelSweep/KMH      the model alone over the stops of a sweep to KMH
//   BM_RunSweep/KMH        the same sweep through the test run, with a
//                          listener that shows nothing, on one thread
//   BM_RunSweepJobs2/KMH   the same run with its stops computed on two
//                          threads; the time is the wall time
//   BM_YardstickReferenceStop, BM_YardstickSweep/KMH
//                          the same stops by the yardstick (yardstick.h), a
//                          plain loop that must end every stop on the model's
//                          figures
//   BM_CliSweep200         a whole `welkor-cli test --sweep --speed 200`
//                          process, stops on as many threads as the machine
//                          has cores (the tool's default); wall time
//   BM_CliSweep600Cpu      `welkor-cli test --sweep --speed 600 --jobs 1`;
//                          the time is the child's CPU time (user and system)
//   BM_CliSweep600Wall/N   the same with --jobs N; the wall time
//   BM_CliStartUp          `welkor-cli --version`: what any call of the tool
//                          costs before its work, in the child's CPU time
//   BM_FleetSweep120/N     one welkor-cli process computing 200 vehicle files
//                          (the default vehicle at masses of 60 to 99 t), a
//                          sweep to 120 km/h each, with --jobs N; the time is
//                          the wall time from the spawn to the exit
//   BM_TraceReferenceStop  the reference stop traced: the model run again
//                          from its start with every step's state kept
//   BM_MonteCarloStops/N   a Monte Carlo study of 10 000 stops from 100 km/h
//                          of the default wagon (five fields scattering, the
//                          friction factor normal with σ 10 %) on N threads;
//                          wall time
//   BM_MonteCarloStopsCpu  the same study on one thread, in CPU time
//   BM_PlainStops          10 000 stops of the default wagon from 100 km/h
//                          as a figure computes them (computeStop), on one
//                          thread
//   BM_SolveRatio, BM_SolveDistance100
//                          a solve for N/Q 70 % and for 700 m from 100 km/h
//                          by the pressure; the counter `evaluations` is the
//                          static calculations or stops it took
//   BM_AssessOneVehicle    the brake assessment of the default wagon under the
//                          default conditions: stops from 100 and 120 km/h
//                          with λ, τ, energy and power
//   BM_PlainStopsOfOneVehicle
//                          the same two stops by the model alone
//   BM_AssessFleet200/N    the assessment of 200 vehicles (the default wagon
//                          at masses of 60 to 99 t) at 100 and 120 km/h with
//                          N jobs; the time is the wall time
//   BM_NqMargins/N, BM_DistanceMargins/N
//                          margin studies on N threads: 200 000 samples of
//                          N/Q and 2 000 stops from 100 km/h (the study of
//                          BM_MonteCarloStops), in wall time (real_time) and
//                          in the CPU time of every thread (process_time)
//   BM_SubsetDistanceMillionth/N
//                          subset simulation of the stopping distance from
//                          100 km/h beyond 1160 m, about one in a million
//                          (pressure ± 0,1 bar normal, mass ± 5 %, rigging
//                          ratio ± 2 % normal, the friction factor σ 10 %),
//                          6 000 samples a level at p0 = 0,1, on N threads;
//                          wall time and CPU time, with the probability, its
//                          coefficient of variation and the stops it took
//   BM_MixedFleetWall/N, BM_MixedFleetCpu/N
//                          one welkor-cli process sweeping a fleet of mixed
//                          sheets to 120 km/h with --jobs N: 200 vehicle
//                          files, one in 25 with stops ten times as long and
//                          one in 25 three times; the child's wall time and
//                          its CPU time
// The closing lines give the ratios the README reports: the run's cost over
// the model's, the model's, the run's and the tool's over the yardstick's
// (the yardstick runs on one thread, so its CPU time is its wall time), two
// threads over one in wall time, the traced stop over the plain one, one
// vehicle's assessment over the plain stops it needs, a fleet's assessment
// and a Monte Carlo study on two threads over one (wall time), and a Monte
// Carlo study on one thread over plain stops (CPU time).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "fleet.h"
#include "frictionlaw.h"
#include "montecarlo.h"
#include "runinputs.h"
#include "runrecord.h"
#include "solve.h"
#include "stoptrace.h"
#include "subsetsimulation.h"
#include "yardstick.h"

using namespace welkor;
using namespace welkor::bench;

namespace {

constexpr std::size_t kStudySamples = 10000;

void BM_ModelReferenceStop(benchmark::State& state) {
    const SheetValues sheet;
    const StopVehicle vehicle = stopVehicle(sheet);
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    long long steps = 0;
    for (auto _ : state) {
        steps = modelStop(model, kReferenceStartMs);
        benchmark::DoNotOptimize(model.state());
    }
    if (steps != kReferenceSteps) {
        state.SkipWithError("the reference stop did not take 12302 steps");
    }
    reportSteps(state, steps);
}
BENCHMARK(BM_ModelReferenceStop)->Unit(benchmark::kMicrosecond);

// The reference stop under a friction law of its own (the block material's
// index: 2 Karwatzki, 3 parametric, 4 table, 5 constant); its steps
// compare with the P10 stop's step by step.
// The reference stop of a sheet, timed on the model alone.
void timeReferenceStop(benchmark::State& state, const SheetValues& sheet) {
    const StopVehicle vehicle = stopVehicle(sheet);
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    long long steps = 0;
    for (auto _ : state) {
        steps = modelStop(model, kReferenceStartMs);
        benchmark::DoNotOptimize(model.state());
    }
    reportSteps(state, steps);
}

void BM_ModelLawStop(benchmark::State& state) {
    SheetValues sheet;
    sheet.setMaterialIndex(static_cast<int>(state.range(0)));
    timeReferenceStop(state, sheet);
}
BENCHMARK(BM_ModelLawStop)->DenseRange(2, 5)->Unit(benchmark::kMicrosecond);

// The reference stop under a supplier's table of 68 000 points, μ falling
// from 0,32 at a standstill to 0,26 at 680 km/h, a point every 0,01 km/h:
// each step asks the table once, so what a long table adds is its search.
void BM_ModelLawStopLargeTable(benchmark::State& state) {
    constexpr int kPoints = 68000;
    std::vector<LawPoint> points;
    points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        points.push_back({Extended(i) / 100, 0.32L - 0.06L * i / kPoints});
    }
    SheetValues sheet;
    sheet.setMaterialIndex(static_cast<int>(BlockMaterial::Table));
    LawTexts laws = sheet.lawTexts();
    laws.speedTable = lawTableText(points, kSeparator);
    sheet.setLawTexts(laws);
    timeReferenceStop(state, sheet);
}
BENCHMARK(BM_ModelLawStopLargeTable)->Unit(benchmark::kMicrosecond);

void BM_StopCall(benchmark::State& state) {
    const StopVehicle vehicle = stopVehicle(SheetValues{});
    long long steps = 0;
    for (auto _ : state) {
        const StopOutcome stop = computeStop(vehicle, kReferenceStartMs);
        steps = stop.steps;
        benchmark::DoNotOptimize(stop.end);
    }
    if (steps != kReferenceSteps) {
        state.SkipWithError("the reference stop did not take 12302 steps");
    }
    state.counters["stops/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    reportSteps(state, steps);
}
BENCHMARK(BM_StopCall)->Unit(benchmark::kMicrosecond);

void BM_ModelSweep(benchmark::State& state) {
    const SheetValues sheet;
    const std::vector<float> speeds = sweepStartSpeeds(static_cast<int>(state.range(0)));
    long long steps = 0;
    for (auto _ : state) {
        steps = modelSweep(sheet, speeds);
        benchmark::DoNotOptimize(steps);
    }
    state.counters["stops"] = static_cast<double>(speeds.size());
    reportSteps(state, steps);
}
BENCHMARK(BM_ModelSweep)->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond);

void BM_RunSweep(benchmark::State& state) {
    runSweepHeadless(state, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_RunSweep)->Arg(200)->Arg(600)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RunSweepJobs2(benchmark::State& state) {
    runSweepHeadless(state, static_cast<int>(state.range(0)), 2);
}
BENCHMARK(BM_RunSweepJobs2)->Arg(200)->Arg(600)->UseRealTime()->Unit(benchmark::kMillisecond);

bool sameStop(const YardstickStop& y, const BrakingModel& model) {
    return y.distanceM == model.state().distanceM && y.timeS == model.state().timeS &&
           y.steps == model.stepsInStop();
}

void BM_YardstickReferenceStop(benchmark::State& state) {
    const SheetValues sheet;
    const YardstickVehicle vehicle = yardstickVehicle(sheet, kSeparator);
    YardstickStop stop;
    for (auto _ : state) {
        stop = yardstickStop(vehicle, kReferenceStartMs);
        benchmark::DoNotOptimize(stop);
    }
    const StopVehicle model = stopVehicle(sheet);
    BrakingModel check(model.fixed, model.inputs);
    modelStop(check, kReferenceStartMs);
    if (!sameStop(stop, check)) {
        state.SkipWithError("the yardstick's stop differs from the model's");
    }
    reportSteps(state, stop.steps);
}
BENCHMARK(BM_YardstickReferenceStop)->Unit(benchmark::kMicrosecond);

void BM_YardstickSweep(benchmark::State& state) {
    const SheetValues sheet;
    const YardstickVehicle vehicle = yardstickVehicle(sheet, kSeparator);
    const std::vector<float> speeds = sweepStartSpeeds(static_cast<int>(state.range(0)));
    long long steps = 0;
    for (auto _ : state) {
        steps = 0;
        for (float v : speeds) {
            const YardstickStop stop = yardstickStop(vehicle, v);
            benchmark::DoNotOptimize(stop);
            steps += stop.steps;
        }
    }
    const StopVehicle model = stopVehicle(sheet);
    BrakingModel check(model.fixed, model.inputs);
    for (float v : speeds) {
        modelStop(check, v);
        if (!sameStop(yardstickStop(vehicle, v), check)) {
            state.SkipWithError("a yardstick stop of the sweep differs from the model's");
        }
    }
    state.counters["stops"] = static_cast<double>(speeds.size());
    reportSteps(state, steps);
}
BENCHMARK(BM_YardstickSweep)->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond);

struct ChildRun {
    bool ok = false;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    std::string output;
};

// Runs the program to its exit, collecting its standard output; the CPU time
// is the child's own, in user and system mode.
ChildRun runToExit(const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    ChildRun run;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (spawned != 0) {
        return {};
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// What the tool prints for a sweep: the log lines of the headless run and
// the status line it ends with.
std::string expectedSweepOutput(int kmh) {
    RunRecord record;
    runBrakeTest(
        readRunInputs(readSheetNumbers(SheetValues{}, kSeparator), sweepPage(kmh), kSeparator),
        record);
    std::string text;
    for (const std::string& line : record.logLines(kSeparator)) {
        text += line + '\n';
    }
    return text + record.title(kSeparator) + '\n';
}

// The tool's sweep, checked against the headless run's figures; the time is
// the child's wall time or its CPU time.
void cliSweep(benchmark::State& state, int kmh, const std::vector<std::string>& options,
              bool wallTime) {
    std::vector<std::string> arguments = {WELKOR_CLI_PROGRAM, "test", "--sweep", "--speed",
                                          std::to_string(kmh)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const std::string expected = expectedSweepOutput(kmh);
    for (auto _ : state) {
        const ChildRun run = runToExit(arguments);
        if (!run.ok || run.output != expected) {
            state.SkipWithError("welkor-cli failed or printed other figures than the run");
            return;
        }
        state.SetIterationTime(wallTime ? run.wallSeconds : run.cpuSeconds);
    }
}

void BM_CliSweep200(benchmark::State& state) {
    cliSweep(state, 200, {}, true);
}
BENCHMARK(BM_CliSweep200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_CliSweep600Cpu(benchmark::State& state) {
    cliSweep(state, 600, {"--jobs", "1"}, false);
}
BENCHMARK(BM_CliSweep600Cpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CliSweep600Wall(benchmark::State& state) {
    cliSweep(state, 600, {"--jobs", std::to_string(state.range(0))}, true);
}
BENCHMARK(BM_CliSweep600Wall)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The start-up alone: a process that starts, prints its version and ends.
void BM_CliStartUp(benchmark::State& state) {
    for (auto _ : state) {
        const ChildRun run = runToExit({WELKOR_CLI_PROGRAM, "--version"});
        if (!run.ok) {
            state.SkipWithError("welkor-cli --version failed");
            return;
        }
        state.SetIterationTime(run.cpuSeconds);
    }
}
BENCHMARK(BM_CliStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A vehicle file of the default vehicle with another mass (and another
// cylinder pressure, when given): numbers with a point, any other text as
// typed.
QJsonObject vehicleFile(int massT, const std::string& pressure = {}) {
    QJsonObject sheet;
    for (const SheetFieldInfo& info : sheetFields()) {
        std::string text = info.field == SheetField::Mass ? std::to_string(massT)
                                                          : defaultFieldText(info.field, '.');
        if (info.field == SheetField::Pressure && !pressure.empty()) {
            text = pressure;
        }
        if (info.field == SheetField::Diameter) {
            sheet[info.key] = QJsonObject{{"as-typed", QString::fromStdString(text)}};
        } else {
            sheet[info.key] = QString::fromStdString(text);
        }
    }
    sheet["bearings"] = "rolling";
    sheet["material"] = "P10Bg";
    sheet["r-mode"] = false;
    return QJsonObject{{"format", "welkor-vehicle"},
                       {"version", 1},
                       {"sheet", sheet},
                       {"test", QJsonObject{{"speed", "120"}, {"sweep", true}, {"clear", true}}}};
}

// 200 vehicle files in a folder that lives as long as the program.
const std::vector<std::string>& fleetFiles() {
    static const auto folder = std::make_unique<QTemporaryDir>();
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        for (int i = 0; i < 200; ++i) {
            const QString path =
                QDir(folder->path())
                    .filePath(QStringLiteral("v%1.json").arg(i, 3, 10, QLatin1Char('0')));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QJsonDocument(vehicleFile(60 + i % 40)).toJson());
            }
            paths.push_back(path.toStdString());
        }
        return paths;
    }();
    return files;
}

// A fleet of vehicle files swept to 120 km/h in one welkor-cli process with
// --jobs N; the time is the child's wall time or its CPU time. Every number
// of jobs must print what one job prints (`firstOutput`, kept by the caller
// for its fleet).
void sweepFleet(benchmark::State& state, const std::vector<std::string>& files,
                std::string& firstOutput, bool wallTime) {
    std::vector<std::string> arguments = {WELKOR_CLI_PROGRAM,
                                          "test",
                                          "--sweep",
                                          "--speed",
                                          "120",
                                          "--format",
                                          "csv",
                                          "--jobs",
                                          std::to_string(state.range(0))};
    for (const std::string& file : files) {
        arguments.push_back("--sheet");
        arguments.push_back(file);
    }
    for (auto _ : state) {
        const ChildRun run = runToExit(arguments);
        if (!run.ok || (!firstOutput.empty() && run.output != firstOutput)) {
            state.SkipWithError("welkor-cli failed on the fleet or printed another output");
            return;
        }
        firstOutput = run.output;
        state.SetIterationTime(wallTime ? run.wallSeconds : run.cpuSeconds);
    }
}

void BM_FleetSweep120(benchmark::State& state) {
    static std::string firstOutput;
    sweepFleet(state, fleetFiles(), firstOutput, true);
}
BENCHMARK(BM_FleetSweep120)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A fleet of mixed sheets: vehicles whose sweeps to 120 km/h differ in cost
// by a factor of about ten. Most are the default wagon at 60 to 99 t (3,8
// bar); every 25th brakes with 0,4 bar, so that its stops last about ten
// times as long; every 25th after it with 1,2 bar, three times.
const std::vector<std::string>& mixedFleetFiles() {
    static const auto folder = std::make_unique<QTemporaryDir>();
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        for (int i = 0; i < 200; ++i) {
            const std::string pressure = i % 25 == 7 ? "0.4" : i % 25 == 19 ? "1.2" : "";
            const QString path =
                QDir(folder->path())
                    .filePath(QStringLiteral("m%1.json").arg(i, 3, 10, QLatin1Char('0')));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QJsonDocument(vehicleFile(60 + i % 40, pressure)).toJson());
            }
            paths.push_back(path.toStdString());
        }
        return paths;
    }();
    return files;
}

// The mixed fleet, its wall time and its CPU time.
void mixedFleet(benchmark::State& state, bool wallTime) {
    static std::string firstOutput;
    sweepFleet(state, mixedFleetFiles(), firstOutput, wallTime);
}

void BM_MixedFleetWall(benchmark::State& state) {
    mixedFleet(state, true);
}
BENCHMARK(BM_MixedFleetWall)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_MixedFleetCpu(benchmark::State& state) {
    mixedFleet(state, false);
}
BENCHMARK(BM_MixedFleetCpu)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_TraceReferenceStop(benchmark::State& state) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, kSeparator);
    long long steps = 0;
    for (auto _ : state) {
        const StopTrace trace = traceStop(sheet, kReferenceStartMs);
        steps = trace.steps();
        benchmark::DoNotOptimize(trace.samples.data());
    }
    if (steps != kReferenceSteps) {
        state.SkipWithError("the traced stop did not take 12302 steps");
    }
    reportSteps(state, steps);
}
BENCHMARK(BM_TraceReferenceStop)->Unit(benchmark::kMicrosecond);

// The study of the README: the default wagon's pressure, mass, rigging
// ratio, efficiency and spring scattering uniformly, the friction factor
// normal with σ 10 %.
MonteCarloSetup stopStudy(int jobs) {
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L},
                        {SheetField::Mass, 5, true},
                        {SheetField::RiggingRatio, 2, true},
                        {SheetField::Efficiency, 0.05L},
                        {SheetField::Spring, 10, true}};
    setup.samples = kStudySamples;
    setup.limit = Limit{700, LimitSide::Above};
    setup.jobs = jobs;
    return setup;
}

void monteCarloStops(benchmark::State& state, int jobs) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, kSeparator);
    const Figure figure = stoppingDistanceFigure(100);
    MonteCarloResult result;
    for (auto _ : state) {
        result = monteCarlo(sheet, figure, stopStudy(jobs));
        benchmark::DoNotOptimize(result.mean);
    }
    if (result.figures.size() != kStudySamples) {
        state.SkipWithError("the study did not compute every sample");
    }
    state.counters["stops/s"] = benchmark::Counter(
        static_cast<double>(kStudySamples) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_MonteCarloStops(benchmark::State& state) {
    monteCarloStops(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_MonteCarloStops)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kSecond);

void BM_MonteCarloStopsCpu(benchmark::State& state) {
    monteCarloStops(state, 1);
}
BENCHMARK(BM_MonteCarloStopsCpu)->Unit(benchmark::kSecond);

// Margin studies on N jobs, in wall time (…/real_time) and in the CPU time
// of the whole process, every thread counted (…/process_time): 200 000
// samples of N/Q, whose figure is a static calculation of a few
// microseconds, and 2 000 stops from 100 km/h. Every number of jobs must
// give the figures of one job.
constexpr std::size_t kNqSamples = 200000;
constexpr std::size_t kDistanceSamples = 2000;

void marginsStudy(benchmark::State& state, const Figure& figure, std::size_t samples) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, kSeparator);
    MonteCarloSetup setup = stopStudy(static_cast<int>(state.range(0)));
    setup.samples = samples;
    MonteCarloSetup oneJob = setup;
    oneJob.jobs = 1;
    static std::map<std::size_t, Extended> expectedMean;
    if (expectedMean.count(samples) == 0) {
        expectedMean[samples] = monteCarlo(sheet, figure, oneJob).mean;
    }
    MonteCarloResult result;
    for (auto _ : state) {
        result = monteCarlo(sheet, figure, setup);
        benchmark::DoNotOptimize(result.mean);
    }
    if (result.figures.size() != samples || result.mean != expectedMean[samples]) {
        state.SkipWithError("the study differs from the one of one job");
    }
    state.counters["samples/s"] = benchmark::Counter(
        static_cast<double>(samples) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_NqMargins(benchmark::State& state) {
    marginsStudy(state, brakingRatioFigure(), kNqSamples);
}
BENCHMARK(BM_NqMargins)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NqMargins)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_DistanceMargins(benchmark::State& state) {
    marginsStudy(state, stoppingDistanceFigure(100), kDistanceSamples);
}
BENCHMARK(BM_DistanceMargins)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistanceMargins)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_SubsetDistanceMillionth(benchmark::State& state) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, kSeparator);
    SubsetSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L, false, Spread::Normal},
                        {SheetField::Mass, 5, true},
                        {SheetField::RiggingRatio, 2, true, Spread::Normal}};
    setup.limit = Limit{1160, LimitSide::Above};
    setup.levelSamples = 6000;
    setup.jobs = static_cast<int>(state.range(0));
    SubsetResult result;
    for (auto _ : state) {
        result = subsetSimulation(sheet, stoppingDistanceFigure(100), setup);
        benchmark::DoNotOptimize(result.probability);
    }
    if (!result.limitReached) {
        state.SkipWithError("the levels did not reach the limit");
    }
    state.counters["probability"] = static_cast<double>(result.probability);
    state.counters["cov"] = static_cast<double>(result.coefficientOfVariation);
    state.counters["stops"] = static_cast<double>(result.evaluations);
}
BENCHMARK(BM_SubsetDistanceMillionth)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_PlainStops(benchmark::State& state) {
    const StopVehicle vehicle = stopVehicle(SheetValues{});
    const float startMs = startSpeedOf(100);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kStudySamples; ++i) {
            const StopOutcome stop = computeStop(vehicle, startMs);
            benchmark::DoNotOptimize(stop.end);
        }
    }
    state.counters["stops/s"] = benchmark::Counter(
        static_cast<double>(kStudySamples) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainStops)->Unit(benchmark::kSecond);

void solveByPressure(benchmark::State& state, const Figure& figure, Extended target) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, kSeparator);
    SolveRequest request;
    request.field = SheetField::Pressure;
    request.figure = figure;
    request.target = target;
    SolveResult result;
    for (auto _ : state) {
        result = solve(sheet, request);
        benchmark::DoNotOptimize(result.answer);
    }
    if (!result.reached()) {
        state.SkipWithError("the solve did not reach its target");
    }
    state.counters["evaluations"] = result.evaluations;
}

void BM_SolveRatio(benchmark::State& state) {
    solveByPressure(state, brakingRatioFigure(), 70);
}
BENCHMARK(BM_SolveRatio)->Unit(benchmark::kMicrosecond);

void BM_SolveDistance100(benchmark::State& state) {
    solveByPressure(state, stoppingDistanceFigure(100), 700);
}
BENCHMARK(BM_SolveDistance100)->Unit(benchmark::kMillisecond);
void BM_AssessOneVehicle(benchmark::State& state) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, kSeparator);
    long long steps = 0;
    for (auto _ : state) {
        const VehicleAssessment assessment = assessVehicle(sheet, AssessmentConditions{});
        steps = 0;
        for (const AssessedStop& stop : assessment.stops) {
            steps += stop.record.steps;
        }
        benchmark::DoNotOptimize(assessment.stops.data());
    }
    const StopVehicle vehicle = stopVehicle(SheetValues{});
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    if (steps != modelStop(model, startSpeedOf(100)) + modelStop(model, startSpeedOf(120))) {
        state.SkipWithError("the assessment's stops differ from the model's");
    }
    reportSteps(state, steps);
}
BENCHMARK(BM_AssessOneVehicle)->Unit(benchmark::kMicrosecond);

void BM_PlainStopsOfOneVehicle(benchmark::State& state) {
    const StopVehicle vehicle = stopVehicle(SheetValues{});
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    const float from100 = startSpeedOf(100), from120 = startSpeedOf(120);
    long long steps = 0;
    for (auto _ : state) {
        steps = modelStop(model, from100);
        benchmark::DoNotOptimize(model.state());
        steps += modelStop(model, from120);
        benchmark::DoNotOptimize(model.state());
    }
    reportSteps(state, steps);
}
BENCHMARK(BM_PlainStopsOfOneVehicle)->Unit(benchmark::kMicrosecond);

// The default wagon at masses of 60 to 99 t.
const std::vector<FleetVehicle>& assessedFleet() {
    static const std::vector<FleetVehicle> vehicles = [] {
        std::vector<FleetVehicle> fleet;
        for (int i = 0; i < 200; ++i) {
            SheetNumbers sheet = readSheetNumbers(SheetValues{}, kSeparator);
            sheet.setNumber(SheetField::Mass, 60 + i % 40);
            fleet.push_back({"v" + std::to_string(i), sheet});
        }
        return fleet;
    }();
    return vehicles;
}

// The stopping distances of a summary, in order, to compare the jobs by.
std::vector<float> distancesOf(const FleetSummary& summary) {
    std::vector<float> distances;
    for (const FleetEntry& entry : summary.entries) {
        for (const AssessedStop& stop : entry.assessment->stops) {
            distances.push_back(stop.record.distanceM);
        }
    }
    return distances;
}

void BM_AssessFleet200(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    const std::vector<float> expected =
        distancesOf(assessFleet(assessedFleet(), AssessmentConditions{}, 1));
    for (auto _ : state) {
        const FleetSummary summary = assessFleet(assessedFleet(), AssessmentConditions{}, jobs);
        if (distancesOf(summary) != expected) {
            state.SkipWithError("the summary differs from the one of one job");
            return;
        }
    }
    state.counters["stops"] = static_cast<double>(expected.size());
}
BENCHMARK(BM_AssessFleet200)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The tool reads the separator from the regional settings; the default
    // sheet converts under any of them, the Polish one is its own.
    setenv("LC_ALL", "pl_PL.UTF-8", 1);
    return runBenchmarks(
        argc, argv,
        {
            {"BM_RunSweep/200/", "BM_ModelSweep/200"},
            {"BM_ModelReferenceStop", "BM_YardstickReferenceStop"},
            {"BM_StopCall", "BM_YardstickReferenceStop"},
            {"BM_ModelSweep/200", "BM_YardstickSweep/200"},
            {"BM_ModelSweep/600", "BM_YardstickSweep/600"},
            {"BM_RunSweep/600/", "BM_YardstickSweep/600"},
            {"BM_RunSweepJobs2/600/", "BM_RunSweep/600/"},
            {"BM_CliSweep200/", "BM_YardstickSweep/200"},
            {"BM_CliSweep600Cpu", "BM_YardstickSweep/600"},
            {"BM_CliSweep600Wall/2/", "BM_CliSweep600Wall/1/"},
            {"BM_CliStartUp", "BM_YardstickSweep/200"},
            {"BM_FleetSweep120/2/", "BM_FleetSweep120/1/"},
            {"BM_TraceReferenceStop", "BM_ModelReferenceStop"},
            {"BM_ModelLawStopLargeTable", "BM_ModelLawStop/4"},
            {"BM_MonteCarloStops/2/", "BM_MonteCarloStops/1/"},
            {"BM_MonteCarloStopsCpu", "BM_PlainStops"},
            {"BM_AssessOneVehicle", "BM_PlainStopsOfOneVehicle"},
            {"BM_AssessFleet200/2/", "BM_AssessFleet200/1/"},
            {"BM_NqMargins/2/process_time/real_time", "BM_NqMargins/1/process_time/real_time"},
            {"BM_NqMargins/2/process_time", "BM_NqMargins/1/process_time"},
            {"BM_DistanceMargins/2/process_time/real_time",
             "BM_DistanceMargins/1/process_time/real_time"},
            {"BM_DistanceMargins/2/process_time", "BM_DistanceMargins/1/process_time"},
            {"BM_MixedFleetWall/2/", "BM_MixedFleetWall/1/"},
            {"BM_MixedFleetCpu/2/", "BM_MixedFleetCpu/1/"},
        });
}
