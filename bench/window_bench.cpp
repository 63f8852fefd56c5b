// The brake test run through the real window, and the start-up, on the
// offscreen platform.
//
//   BM_RunSweep200           the headless sweep to 200 km/h (as in
//                            welkor_core_bench), for the ratio below
//   BM_WindowSweep200        the same sweep by a click on Test in the main
//                            window, "Wykres" checked, "200" in the speed field
//   BM_StartUpToShownWindow  a fresh process from its start until its main
//                            window is shown (exposed); peak_rss_kB is that
//                            process's peak memory
//   BM_PeakMemoryAfterSweep  a fresh process that shows the main window and
//                            runs the 200 km/h sweep in it; peak_rss_kB only
// The closing line gives the window's cost over the headless run's.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "benchsupport.h"
#include "mainwindow.h"
#include "runinputs.h"
#include "runrecord.h"

using namespace welkor;
using namespace welkor::bench;

namespace {

constexpr const char* kShowChild = "--show-window-and-signal";
constexpr const char* kSweepChild = "--sweep-in-window-and-signal";

std::string headlessSweepTitle() {
    RunRecord record;
    runBrakeTest(
        readRunInputs(readSheetNumbers(SheetValues{}, kSeparator), sweepPage(), kSeparator),
        record);
    return record.title(kSeparator);
}

void showAndWait(QApplication& app, MainWindow& form) {
    form.show();
    while (form.windowHandle() == nullptr || !form.windowHandle()->isExposed()) {
        app.processEvents(QEventLoop::AllEvents, 1);
    }
}

// The controls by their design names, as automation finds them.
QPushButton* testButton(const MainWindow& form) {
    return form.findChild<QPushButton*>(QStringLiteral("Button1"));
}

void prepareSweep(MainWindow& form) {
    form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText("200");
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
}

void BM_RunSweep200(benchmark::State& state) {
    runSweepHeadless(state, 200, 1);
}
// Process CPU time in both, so that work on any thread the toolkit starts counts.
BENCHMARK(BM_RunSweep200)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_WindowSweep200(benchmark::State& state) {
    auto* app = static_cast<QApplication*>(QApplication::instance());
    MainWindow form;
    showAndWait(*app, form);
    prepareSweep(form);
    for (auto _ : state) {
        testButton(form)->click();
    }
    // The window must have done the headless run's work: it ends on the
    // same state in its title.
    const std::string expected = headlessSweepTitle();
    if (form.windowTitle().toStdString() != expected) {
        const std::string message = "the window's run did not end like the headless run: \"" +
                                    form.windowTitle().toStdString() + "\" instead of \"" +
                                    expected + "\"";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_WindowSweep200)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

struct ChildResult {
    double secondsToSignal = 0;
    long peakRssKb = 0;
};

// Starts this program in a child mode; the time runs from the spawn until
// the child writes its signal byte.
ChildResult runChild(const char* mode) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::abort();
    }
    const std::string fd = std::to_string(fds[1]);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>(mode), const_cast<char*>(fd.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) {
        std::abort();
    }
    close(fds[1]);
    char byte = 0;
    const bool signalled = read(fds[0], &byte, 1) == 1;
    const auto signalledAt = std::chrono::steady_clock::now();
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!signalled || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    return {std::chrono::duration<double>(signalledAt - start).count(), usage.ru_maxrss};
}

// Runs the child once per iteration; with manual time, an iteration's time
// is the child's time to its signal. Reports the largest peak memory.
void measureChildren(benchmark::State& state, const char* mode, bool manualTime) {
    long peak = 0;
    for (auto _ : state) {
        const ChildResult r = runChild(mode);
        if (r.secondsToSignal == 0) {
            state.SkipWithError(std::string("the child failed: ").append(mode).c_str());
            return;
        }
        if (manualTime) {
            state.SetIterationTime(r.secondsToSignal);
        }
        peak = std::max(peak, r.peakRssKb);
    }
    state.counters["peak_rss_kB"] = static_cast<double>(peak);
}

void BM_StartUpToShownWindow(benchmark::State& state) {
    measureChildren(state, kShowChild, true);
}
BENCHMARK(BM_StartUpToShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PeakMemoryAfterSweep(benchmark::State& state) {
    measureChildren(state, kSweepChild, false);
}
BENCHMARK(BM_PeakMemoryAfterSweep)->Unit(benchmark::kMillisecond)->Iterations(3);

// A child: shows the main window (and runs the sweep in it), then writes one
// byte to the given descriptor.
int child(int argc, char** argv, bool sweep) {
    const int fd = std::atoi(argv[2]);
    QApplication app(argc, argv);
    MainWindow form;
    showAndWait(app, form);
    if (sweep) {
        prepareSweep(form);
        testButton(form)->click();
    }
    const char byte = 1;
    const bool written = write(fd, &byte, 1) == 1;
    close(fd);
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Measured on the offscreen platform, with the comma as the decimal
    // separator that the default sheet texts are written with.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The window takes the separator from the regional settings.
    setenv("LC_ALL", "pl_PL.UTF-8", 1);
    if (argc == 3 && std::strcmp(argv[1], kShowChild) == 0) {
        return child(argc, argv, false);
    }
    if (argc == 3 && std::strcmp(argv[1], kSweepChild) == 0) {
        return child(argc, argv, true);
    }
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv, {{"BM_WindowSweep200", "BM_RunSweep200"}});
}
