/*
 * Builds and computes vehicles for the command line: computeVehicle turns one vehicle file plus
 * the call's edits into a sheet and runs the command's calculation on it, keeping results and
 * errors in a VehicleOutcome instead of throwing them. computeFleet runs computeVehicle over every
 * file on worker threads and hands each outcome to its caller strictly in file order, reporting
 * progress while it waits.
 */
#include "vehicles.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "errors.h"
#include "presets.h"
#include "vehiclefile.h"

namespace welkor::cli {

bool VehicleOutcome::failed() const {
    // A report states a fallback of the static calculation as it shows it.
    return fileError || runError || (command == Command::Static && staticResult.failure);
}

VehicleOutcome computeVehicle(const Invocation& call, const QString& sheetFile, int sweepJobs,
                              const std::function<void(const std::string&)>& onLogLine) {
    const char separator = call.decimalSeparator;
    VehicleOutcome out;
    out.command = call.command;
    out.displayName = "bez nazwy";
    out.sheet = std::make_unique<RecalculatingSheet>(separator);
    RecalculatingSheet& sheet = *out.sheet;
    // With no file, the vehicle is built from the options alone and is still named „bez nazwy”
    // unless a preset renames it.
    if (!sheetFile.isEmpty()) {
        out.name = sheetFile.toStdString();
        out.displayName = vehicleNameOfPath(sheetFile).toStdString();
        try {
            loadVehicleFile(sheetFile, sheet, out.page, separator);
        } catch (const VehicleFileError& e) {
            // An unreadable file returns at once, so the outcome gets no edits, static result or
            // run.
            out.fileError = e.what();
            return out;
        }
    }
    if (call.edits.presetKey != nullptr) {
        applyPreset(*findPreset(call.edits.presetKey), sheet, separator);
        out.displayName = findPreset(call.edits.presetKey)->caption;
    }
    for (const auto& [field, text] : call.edits.texts) {
        sheet.setText(field, text);
    }
    if (call.edits.bearingIndex) {
        sheet.setBearingIndex(*call.edits.bearingIndex);
    }
    if (call.edits.materialIndex) {
        sheet.setMaterialIndex(*call.edits.materialIndex);
    }
    if (call.edits.rMode) {
        sheet.setRMode(*call.edits.rMode);
    }
    if (call.speedText) {
        out.page.speed = *call.speedText;
    }
    // A sweep the file turns on stays on; --sweep can only add one.
    out.page.sweep = out.page.sweep || call.sweep;

    // Report takes the static result and then goes on to the test run below; a trace ends after
    // its own branch with no run record.
    if (call.command == Command::Static || call.command == Command::Report) {
        // The sheet's own calculation as it finally stands, whatever the
        // order in which the options changed it.
        out.staticResult = sheet.recalculate();
        if (call.command == Command::Static) {
            return out;
        }
    }
    if (call.command == Command::Trace) {
        try {
            out.trace = traceStop(sheet, startSpeedFromText(out.page.speed, separator), separator);
        } catch (const WelkorError& e) {
            out.runError = errorBoxMessage(e.what());
        }
        return out;
    }
    out.run = std::make_unique<RunRecord>(separator);
    out.run->onLogLine = onLogLine;
    try {
        BrakeTestRun run;
        run.run(sheet, out.page, *out.run, separator, sweepJobs);
    } catch (const WelkorError& e) {
        out.runError = errorBoxMessage(e.what());
    }
    // The returned record keeps no callback into the caller, whose lambda may capture the caller's
    // stack.
    out.run->onLogLine = nullptr;
    return out;
}

void computeFleet(const Invocation& call, const std::function<void(VehicleOutcome&)>& finished,
                  const std::function<void(int done, int total)>& progress) {
    const int total = static_cast<int>(call.sheetFiles.size());
    std::vector<std::optional<VehicleOutcome>> outcomes(static_cast<std::size_t>(total));
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<int> next = 0;
    int done = 0;

    const auto work = [&] {
        // Each fetch of next claims one index; a worker stops once it draws an index past the
        // last.
        for (int i = next++; i < total; i = next++) {
            VehicleOutcome outcome = computeVehicle(call, call.sheetFiles.at(i));
            const std::lock_guard lock(mutex);
            outcomes[static_cast<std::size_t>(i)] = std::move(outcome);
            ++done;
            ready.notify_one();
        }
    };
    // For example, --jobs 8 with three files starts three workers. When this minimum is one or
    // less, every vehicle is computed on this thread before any goes out.
    const int threads = std::min(call.jobs, total);
    std::vector<std::thread> workers;
    if (threads <= 1) {
        work();
    } else {
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back(work);
        }
    }

    // The outcomes go out in the order given, each as soon as it and every
    // one before it are done, so the output does not depend on --jobs.
    for (int emitted = 0; emitted < total; ++emitted) {
        std::unique_lock lock(mutex);
        int reported = -1;
        // Progress is reported whenever done has moved, with the lock released during the call so
        // workers can store outcomes meanwhile. Because reported starts at -1, every emitted
        // vehicle gets at least one report.
        for (;;) {
            if (progress && done != reported) {
                reported = done;
                const int now = done;
                lock.unlock();
                progress(now, total);
                lock.lock();
                continue;
            }
            if (outcomes[static_cast<std::size_t>(emitted)]) {
                break;
            }
            ready.wait(lock);
        }
        VehicleOutcome outcome = std::move(*outcomes[static_cast<std::size_t>(emitted)]);
        // Resetting the slot frees the moved-from outcome before the next wait.
        outcomes[static_cast<std::size_t>(emitted)].reset();
        lock.unlock();
        finished(outcome);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

}  // namespace welkor::cli
