// welkor-cli: the static brake force and the brake test run of the window,
// for scripts and batch work, one vehicle or a fleet of vehicle files, with
// the trace of a stop, the chart of a run and the PDF report.
//
//   welkor-cli static [SHEET OPTIONS] [--format text|json]
//   welkor-cli test   [SHEET OPTIONS] [--speed TEXT] [--sweep] [--format text|json|csv]
//                     [--plot FILE]
//   welkor-cli trace  [SHEET OPTIONS] [--speed TEXT] [--format csv|json]
//   welkor-cli report [SHEET OPTIONS] [--speed TEXT] [--sweep] --output FILE.pdf|FOLDER
//                     [--combined]
//   welkor-cli assess [SHEET OPTIONS] [--speeds 100,120] [--max-speed KMH]
//                     [--gradient PERMILLE] [--adhesion-limit X] [--curve single|train]
//                     [--format text|json|csv]
//   welkor-cli etcs   [SHEET OPTIONS] [--train-length M] [--category passenger|freight]
//                     [--position P|G] [assess's conditions] [--format text|json|csv]
//   welkor-cli solve  [SHEET OPTIONS] --vary FIELD --target FIGURE=VALUE [--low V] [--high V]
//   welkor-cli margins [SHEET OPTIONS] --figure FIGURE --tolerance FIELD=AMOUNT ...
//
// options.cpp reads the command line, vehicles.cpp computes, writers.cpp
// formats, assesscommand.cpp assesses, outputs.cpp loads what draws; this file runs a call and
// chooses the exit status. Files go through the one writer (fileio/); standard output is checked at
// the end of every call.

#include <QCoreApplication>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "assesscommand.h"
#include "commandline.h"
#include "decimalseparator.h"
#include "designcommands.h"
#include "etcscommand.h"
#include "filewriter.h"
#include "interrupt.h"
#include "mergecommand.h"
#include "options.h"
#include "outputs.h"
#include "partcommands.h"
#include "runinputs.h"
#include "sheetnumbers.h"
#include "stoplog.h"
#include "stoptrace.h"
#include "traceexport.h"
#include "vehiclefile.h"
#include "vehicles.h"
#include "version.h"
#include "writers.h"

namespace {

using namespace welkor;
using namespace welkor::cli;

// The reason of the first write to standard output that failed (0: none);
// the buffered writes fail only when they go out, so the flushes count too.
int standardOutputError = 0;

void noteStandardOutputError() {
    if (standardOutputError == 0) {
        standardOutputError = errno != 0 ? errno : EIO;
    }
}

void writeOut(const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        noteStandardOutputError();
    }
}

void flushOut() {
    errno = 0;
    if (std::fflush(stdout) != 0) {
        noteStandardOutputError();
    }
}

void writeErr(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// A standard stream the caller closed (welkor-cli >&-): its descriptor is
// given /dev/null, so that no file the tool opens lands on it and takes
// what is meant for the stream. Whether it was closed is returned.
bool reserveClosedStream(int descriptor, int flags) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
        return false;
    }
    // The lowest free descriptor: this one, when those below it are open.
    const int opened = open("/dev/null", flags | O_CLOEXEC);
    if (opened >= 0 && opened != descriptor) {
        dup2(opened, descriptor);
        close(opened);
    }
    return true;
}

// Every call ends here: what standard output holds goes out, and a write
// that failed (a full disk, a closed or full device) fails the call.
int finishStandardOutput(int status) {
    flushOut();
    if (standardOutputError == 0 && !std::ferror(stdout)) {
        return status;
    }
    writeErr(errorLine(writeError(
        QStringLiteral("-"), systemReason(standardOutputError != 0 ? standardOutputError : EIO))));
    return std::max(status, kExitFailed);
}

// One vehicle built by the options (or from one vehicle file). A text
// run's log lines go out as the run appends them: a long sweep shows its
// lines as they come.
int runOne(const Invocation& call, const QString& sheetFile, const OutputsModule& outputs) {
    // A file written to standard output ("-") is all it carries.
    const bool print = !call.fileToStandardOutput();
    const bool stream = print && call.command == Command::Test && call.format == Format::Text;
    const auto echo = [&call](const StopRecord& stop) {
        writeOut(stopLogLine(stop, call.decimalSeparator) + '\n');
        flushOut();
    };
    const VehicleOutcome vehicle = computeVehicle(
        call, sheetFile, call.jobs, stream ? echo : std::function<void(const StopRecord&)>());
    if (vehicle.fileError) {
        // The one vehicle the call names cannot be read: the call is wrong.
        writeErr(errorLine(*vehicle.fileError));
        return kExitUsage;
    }
    if (print) {
        switch (call.format) {
            case Format::Text:
                writeOut(vehicleText(vehicle, call.command, false, stream));
                break;
            case Format::Json:
                writeOut(jsonText(QJsonDocument(vehicleJson(vehicle, call.command, false))));
                break;
            case Format::Csv:
                writeOut(csvHeader(false) + vehicleCsv(vehicle, false));
                break;
        }
    }
    int status = kExitOk;
    if (vehicle.failed()) {
        writeErr(failureMessage(vehicle, false));
        status = kExitFailed;
    }
    if (!call.plot.isEmpty()) {
        // The chart of what the run finished, even when an error ended it.
        if (const std::optional<WelkorError> error = outputs.plot({&vehicle}, call.plot)) {
            writeErr(errorLine(*error));
            status = kExitFailed;
        }
    }
    if (!call.writeSheet.isEmpty()) {
        try {
            saveVehicleFile(call.writeSheet, *vehicle.sheet, vehicle.page, call.decimalSeparator,
                            vehicle.file.get());
        } catch (const FileError& e) {
            writeErr(errorLine(e));
            status = kExitFailed;
        }
    }
    return status;
}

// The fleet's vehicles computed with the count done on a terminal's
// standard error; the number of vehicles handed to `finished`.
int computeFleetWithProgress(const Invocation& call,
                             const std::function<void(VehicleOutcome&)>& finished) {
    TerminalProgress shown(WorkPieces::Vehicles, [](const std::string& text) { writeErr(text); });
    const std::function<void(std::size_t, std::size_t)> show = shown.callback();
    return computeFleet(call, finished,
                        show ? std::function<void(int, int)>([&show](int done, int total) {
                            show(static_cast<std::size_t>(done), static_cast<std::size_t>(total));
                        })
                             : std::function<void(int, int)>(),
                        [] { return InterruptWatch::interrupted(); });
}

// The chart of the fleet's runs; false, said on standard error, when it
// cannot be drawn or written.
bool plotFleet(const std::vector<VehicleOutcome>& charted, const QString& path,
               const OutputsModule& outputs) {
    std::vector<const VehicleOutcome*> vehicles;
    for (const VehicleOutcome& vehicle : charted) {
        vehicles.push_back(&vehicle);
    }
    if (const std::optional<WelkorError> error = outputs.plot(vehicles, path)) {
        writeErr(errorLine(*error));
        return false;
    }
    return true;
}

// Several vehicle files: each vehicle's output in the order given, whatever
// the number of jobs; a vehicle that fails is reported and the others still
// computed. --plot draws the runs of every vehicle that could be read on
// one chart, after the last.
int runFleet(const Invocation& call, const OutputsModule& outputs) {
    const bool terminal = isatty(STDERR_FILENO) != 0;
    // A chart written to standard output ("-") is all it carries.
    const bool print = !call.fileToStandardOutput();
    bool anyFailed = false;
    QJsonArray array;
    std::vector<VehicleOutcome> charted;
    if (print && call.format == Format::Csv) {
        writeOut(csvHeader(true));
    }
    const auto finished = [&](VehicleOutcome& vehicle) {
        switch (print ? call.format : Format::Json) {
            case Format::Text:
                writeOut(vehicleText(vehicle, call.command, true, false));
                break;
            case Format::Json:
                array.append(vehicleJson(vehicle, call.command, true));
                break;
            case Format::Csv:
                writeOut(vehicleCsv(vehicle, true));
                break;
        }
        flushOut();
        if (vehicle.failed()) {
            anyFailed = true;
            writeErr((terminal ? "\r\033[K" : "") + failureMessage(vehicle, true));
        }
        if (!call.plot.isEmpty() && !vehicle.fileError) {
            charted.push_back(std::move(vehicle));
        }
    };
    // Ctrl-C ends the fleet with how far it got.
    const InterruptWatch interrupt;
    const int handed = computeFleetWithProgress(call, finished);
    if (InterruptWatch::interrupted()) {
        writeErr("welkor-cli: " +
                 interruptedText(static_cast<std::size_t>(handed),
                                 static_cast<std::size_t>(call.sheetFiles.size()),
                                 WorkPieces::Vehicles) +
                 ".\n");
        return kExitInterrupted;
    }
    if (print && call.format == Format::Json) {
        writeOut(jsonText(QJsonDocument(array)));
    }
    if (!call.plot.isEmpty() && !plotFleet(charted, call.plot, outputs)) {
        anyFailed = true;
    }
    return anyFailed ? kExitFailed : kExitOk;
}

// The course of one stop, one row per model step, written as it is
// computed. A sheet the run cannot read writes nothing; an error within the
// stop ends the rows written so far.
int runTrace(const Invocation& call) {
    const VehicleOutcome vehicle = computeVehicle(call, call.sheetFiles.value(0));
    if (vehicle.fileError) {
        writeErr(errorLine(*vehicle.fileError));
        return kExitUsage;
    }
    const char separator = call.decimalSeparator;
    // What an error comes from, as the run would say it: the speed, a field
    // of the sheet, or the model's own arithmetic.
    RunErrorSource source{{}, true};
    try {
        const float startSpeedMs = startSpeedFromText(vehicle.page.speed, separator);
        source = {};
        std::optional<SheetField> inputsField;
        const StopVehicle stopVehicle =
            readStopVehicle(vehicle.sheet->numbers(), &source.field, &inputsField);
        if (startSpeedMs > 0 && !stopVehicle.inputs.ok()) {
            // A field that fails at the first step: told before any row.
            source.field = inputsField;
            throw *stopVehicle.inputs.error();
        }
        // The rows go out as the stop is computed, so that memory stays the
        // same however long it is.
        writeFile(QStringLiteral("-"), [&](QIODevice& device) {
            TraceWriter writer(
                call.format == Format::Json ? TraceWriter::Format::Json : TraceWriter::Format::Csv,
                startSpeedMs, [&device](const QByteArray& piece) { device.write(piece); });
            traceStop(stopVehicle, startSpeedMs,
                      [&writer](const TraceSample& sample) { writer.sample(sample); });
            writer.finish();
        });
    } catch (const WelkorError& e) {
        writeErr(errorLine(e, source));
        return kExitFailed;
    }
    return kExitOk;
}

// The vehicles of a report, each computed and run: several are assessed
// under the options' conditions, which must read before any vehicle is
// computed. False, said on standard error, when the conditions do not read
// or the one vehicle file cannot be read.
bool readReportVehicles(const Invocation& call, std::vector<VehicleOutcome>& vehicles) {
    if (call.sheetFiles.size() > 1) {
        try {
            readCallConditions(defaultConditionTexts(call.decimalSeparator), call.conditionEdits,
                               call.decimalSeparator);
        } catch (const UsageError& e) {
            writeErr("welkor-cli: " + std::string(e.what()) + '\n');
            return false;
        }
        computeFleet(call, [&](VehicleOutcome& vehicle) { vehicles.push_back(std::move(vehicle)); },
                     {});
        return true;
    }
    vehicles.push_back(computeVehicle(call, call.sheetFiles.value(0), call.jobs));
    if (vehicles.front().fileError) {
        writeErr(errorLine(*vehicles.front().fileError));
        return false;
    }
    return true;
}

// One report per vehicle, or one for them all. Each file written is named
// on standard output (unless the report itself goes there); a vehicle that
// cannot be read, or whose run an error ended (the report states it), is
// named on standard error.
int runReport(const Invocation& call, const OutputsModule& outputs) {
    const bool fleet = call.sheetFiles.size() > 1;
    std::vector<VehicleOutcome> vehicles;
    if (!readReportVehicles(call, vehicles)) {
        return kExitUsage;
    }
    int status = kExitOk;
    std::vector<const VehicleOutcome*> readable;
    for (const VehicleOutcome& vehicle : vehicles) {
        if (vehicle.failed()) {
            writeErr(failureMessage(vehicle, fleet));
            status = kExitFailed;
        }
        if (!vehicle.fileError) {
            readable.push_back(&vehicle);
        }
    }
    const auto write = [&](const std::vector<const VehicleOutcome*>& which, const QString& path) {
        if (const std::optional<WelkorError> error = outputs.report(which, path)) {
            writeErr(errorLine(*error));
            status = kExitFailed;
        } else if (!isStandardStream(path)) {
            writeOut(path.toStdString() + '\n');
        }
    };
    if (!fleet || call.combined) {
        if (!readable.empty()) {
            write(readable, call.output);
        }
        return status;
    }
    // A folder of reports, each named after its vehicle file, the names
    // made unique in the order given.
    try {
        createFolder(call.output);
    } catch (const FileError& e) {
        writeErr(errorLine(e));
        return kExitFailed;
    }
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        if (!vehicles[i].fileError) {
            write({&vehicles[i]}, call.reportFiles.at(static_cast<qsizetype>(i)));
        }
    }
    return status;
}

// The brake assessment of one vehicle, or of several side by side. The one
// vehicle file that cannot be read, and conditions that do not read or
// hold, are usage errors; a vehicle of several that cannot be assessed is
// named on standard error and its row says why.
int runAssess(const Invocation& call) {
    // A shard of a fleet with fewer files than shards may be given none.
    const std::optional<SampleRange> shard = fleetShard(call);
    if (shard && shard->count == 0) {
        return kExitOk;
    }
    AssessmentOutcome outcome;
    try {
        outcome = assessCall(call);
    } catch (const UsageError& e) {
        writeErr("welkor-cli: " + std::string(e.what()) + '\n');
        return kExitUsage;
    } catch (const WelkorError& e) {
        writeErr(errorLine(e));
        return kExitUsage;
    }
    if (outcome.interrupted) {
        writeErr("welkor-cli: " + *outcome.interrupted + ".\n");
        return kExitInterrupted;
    }
    const bool fleet = isFleetCall(call);
    switch (call.format) {
        case Format::Text:
            writeOut(assessmentText(outcome, fleet, call.decimalSeparator));
            break;
        case Format::Json:
            writeOut(assessmentJson(outcome, fleet).toStdString());
            break;
        case Format::Csv:
            // The shards' outputs one after another are the fleet's: the
            // header comes with the first files only.
            writeOut(assessmentCsv(outcome, !shard || shard->first == 0));
            break;
    }
    for (const std::string& failure : outcome.failures) {
        writeErr("welkor-cli: " + failure + '\n');
    }
    return outcome.failures.empty() ? kExitOk : kExitFailed;
}

int run(const Invocation& call, const OutputsModule& outputs) {
    switch (call.command) {
        case Command::Assess:
            return runAssess(call);
        case Command::Trace:
            return runTrace(call);
        case Command::Report:
            return runReport(call, outputs);
        case Command::Solve:
            return runSolve(call, {writeOut, writeErr});
        case Command::Margins:
            return call.design.mergeParts.isEmpty()
                       ? runMargins(call, outputs, {writeOut, writeErr})
                       : runMarginsMerge(call, outputs, {writeOut, writeErr});
        case Command::Etcs:
            return runEtcs(call, {writeOut, writeErr});
        default:
            break;
    }
    if (call.sheetFiles.size() > 1) {
        return runFleet(call, outputs);
    }
    return runOne(call, call.sheetFiles.value(0), outputs);
}

// The whole of a call, from the command line to the exit status.
int runProgram(int argc, char* argv[]) {
    // In the order of the descriptors, each taking the lowest free one.
    reserveClosedStream(STDIN_FILENO, O_RDONLY);
    // Standard output read-only: a write that gets to it fails.
    const bool standardOutputClosed = reserveClosedStream(STDOUT_FILENO, O_RDONLY);
    reserveClosedStream(STDERR_FILENO, O_WRONLY);
    // A file-size limit (ulimit -f) then fails a write, which is reported,
    // rather than ending the tool without a word.
    ignoreFileSizeSignal();
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName("welkor-cli");
    QCoreApplication::setApplicationVersion(kVersion);

    Invocation call;
    try {
        call = parseCommandLine(QCoreApplication::arguments());
    } catch (const UsageError& e) {
        writeErr("welkor-cli: " + std::string(e.what()) + "\n" + usageText() +
                 "Try 'welkor-cli --help' for more information.\n");
        return kExitUsage;
    }
    if (standardOutputClosed) {
        // Every call writes there; nothing is computed for no one to see.
        writeErr(errorLine(writeError(QStringLiteral("-"), QStringLiteral("jest zamknięte"))));
        return kExitFailed;
    }
    if (!call.shownText.isEmpty()) {
        writeOut(call.shownText.toStdString());
        return finishStandardOutput(kExitOk);
    }
    OutputsModule outputs;
    if (call.draws()) {
        try {
            outputs = loadOutputsModule();
        } catch (const WelkorError& e) {
            writeErr(errorLine(e));
            return kExitFailed;
        }
        // Drawing needs a QApplication in place of the plain one.
        app.reset();
        app.reset(outputs.makeApplication(argc, argv));
    }
    // The core does its own number reading and writing; the C library must
    // not put a locale's separator into anything it formats.
    std::setlocale(LC_NUMERIC, "C");
    call.decimalSeparator = call.separatorOption.value_or(systemDecimalSeparator());
    return finishStandardOutput(run(call, outputs));
}

}  // namespace

// No exception leaves the tool: memory that ran out (under a limit such as
// ulimit -v) ends the call with a message and status 1, what was printed
// so far kept.
int main(int argc, char* argv[]) {
    try {
        return runProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        writeErr(
            "welkor-cli: Zabrakło pamięci (limit pamięci procesu lub pamięć systemu), więc "
            "obliczenia przerwano.\n");
    } catch (const std::exception& e) {
        writeErr("welkor-cli: Obliczenia przerwał nieoczekiwany błąd: " + std::string(e.what()) +
                 ".\n");
    }
    return finishStandardOutput(kExitFailed);
}
