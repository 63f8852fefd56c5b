// welkor-cli: the static brake force and the brake test run of the window,
// for scripts and batch work, one vehicle or a fleet of vehicle files.
//
//   welkor-cli static [SHEET OPTIONS] [--format text|json]
//   welkor-cli test   [SHEET OPTIONS] [--speed TEXT] [--sweep] [--format text|json|csv]
//
// options.cpp reads the command line, vehicles.cpp computes, writers.cpp
// formats; this file runs a call and chooses the exit status.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "decimalseparator.h"
#include "options.h"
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
int runOne(const Invocation& call, const QString& sheetFile) {
    const bool stream = call.command == Command::Test && call.format == Format::Text;
    const auto echo = [](const std::string& line) {
        writeOut(line + '\n');
        std::fflush(stdout);
    };
    const VehicleOutcome vehicle =
        computeVehicle(call, sheetFile, stream ? echo : std::function<void(const std::string&)>());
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

int run(const QStringList& arguments) {
    Invocation call = parseCommandLine(arguments);
    if (call.decimalSeparator == '\0') {
        call.decimalSeparator = systemDecimalSeparator();
    }
    if (call.sheetFiles.size() > 1) {
        return runFleet(call);
    }
    return runOne(call, call.sheetFiles.value(0));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The core does its own number reading and writing; the C library must
    // not put a locale's separator into anything it formats.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName("welkor-cli");
    QCoreApplication::setApplicationVersion(kVersion);

    try {
        return run(QCoreApplication::arguments());
    } catch (const UsageError& e) {
        writeErr("welkor-cli: " + e.message.toStdString() + "\n" + usageText() +
                 "Try 'welkor-cli --help' for more information.\n");
        return kExitUsage;
    }
}
