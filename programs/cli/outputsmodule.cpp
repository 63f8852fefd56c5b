// The drawing module of welkor-cli: the chart of a run and the PDF report,
// on Qt's offscreen platform, so that no display is needed.

#include <QApplication>

#include <cstdio>

#include "designcharts.h"
#include "outputs.h"
#include "reportwriter.h"
#include "runchart.h"
#include "vehiclereport.h"

using namespace welkor;
using namespace welkor::cli;

namespace {

VehicleReport reportOf(const VehicleOutcome& vehicle) {
    const std::optional<AssessmentConditions>& conditions = vehicle.assessmentConditions;
    return assembleVehicleReport({.vehicleName = vehicle.displayName,
                                  .sheet = *vehicle.sheet,
                                  .numbers = vehicle.sheet->numbers(),
                                  .result = vehicle.staticResult,
                                  .page = vehicle.page,
                                  .run = *vehicle.run,
                                  .decimalSeparator = vehicle.sheet->decimalSeparator(),
                                  .assessed = vehicle.assessed ? &*vehicle.assessed : nullptr,
                                  .conditions = conditions ? &*conditions : nullptr});
}

// Several vehicles, assessed under the same conditions, side by side.
std::optional<ReportSummary> summaryOf(const std::vector<const VehicleOutcome*>& vehicles) {
    if (vehicles.size() < 2 || !vehicles.front()->assessmentConditions) {
        return std::nullopt;
    }
    const AssessmentConditions& conditions = *vehicles.front()->assessmentConditions;
    const char separator = vehicles.front()->sheet->decimalSeparator();
    std::vector<AssessedVehicle> assessed;
    for (const VehicleOutcome* vehicle : vehicles) {
        if (vehicle->assessed) {
            assessed.push_back(*vehicle->assessed);
        }
    }
    return ReportSummary{
        conditionsLine(conditions, separator),
        summaryTable(assessed, assessedSpeedsKmh(conditions), conditions, separator)};
}

// The offscreen platform's notes on what it cannot do (window size hints,
// no runtime folder) are not the user's concern: only Qt's errors reach
// standard error.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "welkor-cli: %s\n", qPrintable(message));
    }
}

}  // namespace

extern "C" {

// A welkor-cli that draws runs a QApplication on the offscreen platform:
// the charts and the PDF need fonts and a paint device, never a window.
Q_DECL_EXPORT QCoreApplication* welkorOutputsApplication(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    return new QApplication(argc, argv);
}

Q_DECL_EXPORT std::optional<WelkorError> welkorOutputsPlot(
    const std::vector<const VehicleOutcome*>& vehicles, const QString& path) {
    if (vehicles.empty()) {
        return std::nullopt;
    }
    const char separator = vehicles.front()->sheet->decimalSeparator();
    try {
        std::vector<ChartedRun> runs;
        // The chart numbers runs whose labels repeat.
        for (const VehicleOutcome* vehicle : vehicles) {
            runs.push_back(chartedRun(vehicle->sheet->numbers(), vehicle->page.sweep,
                                      vehicle->run->stops,
                                      QString::fromStdString(vehicle->displayName)));
        }
        saveRunChart(runs, path, separator);
    } catch (const WelkorError& e) {
        return e;
    }
    return std::nullopt;
}

Q_DECL_EXPORT std::optional<WelkorError> welkorOutputsReport(
    const std::vector<const VehicleOutcome*>& vehicles, const QString& path) {
    std::vector<VehicleReport> reports;
    for (const VehicleOutcome* vehicle : vehicles) {
        reports.push_back(reportOf(*vehicle));
    }
    ReportOptions options;
    options.summary = summaryOf(vehicles);
    try {
        writeVehicleReport(reports, path, options);
    } catch (const WelkorError& e) {
        return e;
    }
    return std::nullopt;
}

Q_DECL_EXPORT std::optional<WelkorError> welkorOutputsMarginsPlot(const MarginsStudy& study,
                                                                  const QString& path) {
    try {
        saveMarginsCharts(study, path, study.decimalSeparator);
    } catch (const WelkorError& e) {
        return e;
    }
    return std::nullopt;
}

}  // extern "C"
