// welkor-cli: the static brake force and the brake test run of the window,
// for scripts and batch work, one vehicle or a fleet of vehicle files, with
// the trace of a stop, the chart of a run and the PDF report.
//
//   welkor-cli static [SHEET OPTIONS] [--format text|json]
//   welkor-cli test   [SHEET OPTIONS] [--speed TEXT] [--sweep] [--format text|json|csv]
//                     [--plot FILE]
//   welkor-cli trace  [SHEET OPTIONS] [--speed TEXT] [--format csv|json]
//   welkor-cli report [SHEET OPTIONS] [--speed TEXT] [--sweep] --output FILE.pdf [--combined]
//
// options.cpp reads the command line, vehicles.cpp computes, writers.cpp
// formats, outputs.cpp loads what draws; this file runs a call and chooses
// the exit status.

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "decimalseparator.h"
#include "options.h"
#include "outputs.h"
#include "sheetnumbers.h"
#include "stoptrace.h"
#include "traceexport.h"
#include "vehiclefile.h"
#include "vehicles.h"
#include "version.h"
#include "writers.h"

namespace {

using namespace welkor;
using namespace welkor::cli;

void writeOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void writeErr(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// One vehicle built by the options (or from one vehicle file). A text
// run's log lines go out as the run appends them: a long sweep shows its
// lines as they come.
int runOne(const Invocation& call, const QString& sheetFile, const OutputsModule& outputs) {
    const bool stream = call.command == Command::Test && call.format == Format::Text;
    const auto echo = [&call](const StopRecord& stop) {
        writeOut(stopLogLine(stop, call.decimalSeparator) + '\n');
        std::fflush(stdout);
    };
    const VehicleOutcome vehicle = computeVehicle(
        call, sheetFile, call.jobs, stream ? echo : std::function<void(const StopRecord&)>());
    if (vehicle.fileError) {
        // The one vehicle the call names cannot be read: the call is wrong.
        writeErr("welkor-cli: " + *vehicle.fileError + '\n');
        return kExitUsage;
    }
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
    int status = kExitOk;
    if (vehicle.failed()) {
        writeErr(failureMessage(vehicle, false));
        status = kExitFailed;
    }
    if (!call.plot.isEmpty()) {
        // The chart of what the run finished, even when an error ended it.
        const std::string error = outputs.plot(vehicle, call.plot);
        if (!error.empty()) {
            writeErr("welkor-cli: " + error + '\n');
            status = kExitFailed;
        }
    }
    if (!call.writeSheet.isEmpty()) {
        try {
            saveVehicleFile(call.writeSheet, *vehicle.sheet, vehicle.page, call.decimalSeparator);
        } catch (const VehicleFileError& e) {
            writeErr("welkor-cli: " + std::string(e.what()) + '\n');
            status = kExitFailed;
        }
    }
    return status;
}

// Several vehicle files: each vehicle's output in the order given, whatever
// the number of jobs; a vehicle that fails is reported and the others still
// computed.
int runFleet(const Invocation& call) {
    const bool terminal = isatty(STDERR_FILENO) != 0;
    bool anyFailed = false;
    QJsonArray array;
    if (call.format == Format::Csv) {
        writeOut(csvHeader(true));
    }
    const auto finished = [&](VehicleOutcome& vehicle) {
        switch (call.format) {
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
        std::fflush(stdout);
        if (vehicle.failed()) {
            anyFailed = true;
            writeErr((terminal ? "\r\033[K" : "") + failureMessage(vehicle, true));
        }
    };
    const auto progress = [&](int done, int total) {
        writeErr("\r\033[Kwelkor-cli: " + std::to_string(done) + " z " + std::to_string(total) +
                 " pojazdów");
    };
    computeFleet(
        call, finished,
        terminal ? std::function<void(int, int)>(progress) : std::function<void(int, int)>());
    if (terminal) {
        writeErr("\r\033[K");
    }
    if (call.format == Format::Json) {
        writeOut(jsonText(QJsonDocument(array)));
    }
    return anyFailed ? kExitFailed : kExitOk;
}

// The course of one stop, one row per model step, written as it is
// computed. A sheet the run cannot read writes nothing; an error within the
// stop ends the rows written so far.
int runTrace(const Invocation& call) {
    const VehicleOutcome vehicle = computeVehicle(call, call.sheetFiles.value(0));
    if (vehicle.fileError) {
        writeErr("welkor-cli: " + *vehicle.fileError + '\n');
        return kExitUsage;
    }
    const char separator = call.decimalSeparator;
    try {
        const StopVehicle stopVehicle =
            readStopVehicle(readSheetNumbers(*vehicle.sheet, separator));
        const float startSpeedMs = startSpeedFromText(vehicle.page.speed, separator);
        if (startSpeedMs > 0) {
            (void)stopVehicle.inputs.value();  // a field that fails at the first step
        }
        TraceWriter writer(
            call.format == Format::Json ? TraceWriter::Format::Json : TraceWriter::Format::Csv,
            startSpeedMs, [](const QByteArray& piece) {
                std::fwrite(piece.constData(), 1, static_cast<std::size_t>(piece.size()), stdout);
            });
        traceStop(stopVehicle, startSpeedMs,
                  [&writer](const TraceSample& sample) { writer.sample(sample); });
        writer.finish();
    } catch (const WelkorError& e) {
        std::fflush(stdout);
        writeErr("welkor-cli: " + errorBoxMessage(e.what()) + '\n');
        return kExitFailed;
    }
    return kExitOk;
}

// One report per vehicle, or one for them all. Each file written is named
// on standard output; a vehicle that cannot be read, or whose run an error
// ended (the report states it), is named on standard error.
int runReport(const Invocation& call, const OutputsModule& outputs) {
    const bool fleet = call.sheetFiles.size() > 1;
    std::vector<VehicleOutcome> vehicles;
    if (fleet) {
        computeFleet(call, [&](VehicleOutcome& vehicle) { vehicles.push_back(std::move(vehicle)); },
                     {});
    } else {
        vehicles.push_back(computeVehicle(call, call.sheetFiles.value(0), call.jobs));
        if (vehicles.front().fileError) {
            writeErr("welkor-cli: " + *vehicles.front().fileError + '\n');
            return kExitUsage;
        }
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
        const std::string error = outputs.report(which, path);
        if (error.empty()) {
            writeOut(path.toStdString() + '\n');
        } else {
            writeErr("welkor-cli: " + error + '\n');
            status = kExitFailed;
        }
    };
    if (!fleet || call.combined) {
        if (!readable.empty()) {
            write(readable, call.output);
        }
        return status;
    }
    // A folder of reports, each named after its vehicle file.
    if (!QDir().mkpath(call.output)) {
        writeErr("welkor-cli: „" + call.output.toStdString() +
                 "”: nie można utworzyć folderu na raporty\n");
        return kExitFailed;
    }
    for (const VehicleOutcome* vehicle : readable) {
        write({vehicle},
              QDir(call.output)
                  .filePath(QString::fromStdString(vehicle->displayName) + QStringLiteral(".pdf")));
    }
    return status;
}

int run(const Invocation& call, const OutputsModule& outputs) {
    switch (call.command) {
        case Command::Trace:
            return runTrace(call);
        case Command::Report:
            return runReport(call, outputs);
        default:
            break;
    }
    if (call.sheetFiles.size() > 1) {
        return runFleet(call);
    }
    return runOne(call, call.sheetFiles.value(0), outputs);
}

}  // namespace

int main(int argc, char* argv[]) {
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName("welkor-cli");
    QCoreApplication::setApplicationVersion(kVersion);

    Invocation call;
    try {
        call = parseCommandLine(QCoreApplication::arguments());
    } catch (const UsageError& e) {
        writeErr("welkor-cli: " + e.message.toStdString() + "\n" + usageText() +
                 "Try 'welkor-cli --help' for more information.\n");
        return kExitUsage;
    }
    OutputsModule outputs;
    if (call.draws()) {
        try {
            outputs = loadOutputsModule();
        } catch (const std::exception& e) {
            writeErr(std::string("welkor-cli: ") + e.what() + '\n');
            return kExitFailed;
        }
        // Drawing needs a QApplication in place of the plain one.
        app.reset();
        app.reset(outputs.makeApplication(argc, argv));
    }
    // The core does its own number reading and writing; the C library must
    // not put a locale's separator into anything it formats.
    std::setlocale(LC_NUMERIC, "C");
    if (call.decimalSeparator == '\0') {
        call.decimalSeparator = systemDecimalSeparator();
    }
    return run(call, outputs);
}
