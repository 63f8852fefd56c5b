/*
 * Turns a vehicle's sheet, static result, test page, run record and assessment into the plain rows
 * and texts a VehicleReport holds. reportSheetRows builds the rows used everywhere:
 * recordedVehicleReport uses it for the report's sheet, and sameSheetShown compares two sheets
 * through it. runVehicleReport calculates the static result and runs the brake test itself, then
 * takes the same path as a recorded run. reportAssessment adds the assessment's tables and, when
 * conditions are given, the ETCS comparison.
 */
#include "vehiclereport.h"

#include <algorithm>

#include "etcstexts.h"

namespace welkor {

// Rows come in sheetFields order, then bearings, material and R; a field whose unit is an empty
// string gets the dash.
std::vector<ReportSheetRow> reportSheetRows(const VehicleSheet& sheet) {
    std::vector<ReportSheetRow> rows;
    for (const SheetFieldInfo& info : sheetFields()) {
        // A count or a ratio has no unit.
        rows.push_back({info.label, sheet.text(info.field), *info.unit ? info.unit : "–"});
    }
    // An index outside the list, such as -1, yields an empty text instead of reading past the
    // list.
    const auto item = [](const auto& items, int index) -> std::string {
        return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[index] : "";
    };
    rows.push_back({"Łożyska", item(kBearingItems, sheet.bearingIndex()), "–"});
    rows.push_back({"Materiał", item(kMaterialItems, sheet.materialIndex()), "–"});
    rows.push_back({"R", sheet.rMode() ? "tak" : "nie", "–"});
    return rows;
}

// Only the text column counts, row by row; labels and units are ignored, and row lists of
// different length compare unequal.
bool sameSheetShown(const VehicleSheet& a, const VehicleSheet& b) {
    const std::vector<ReportSheetRow> left = reportSheetRows(a);
    const std::vector<ReportSheetRow> right = reportSheetRows(b);
    return std::equal(
        left.begin(), left.end(), right.begin(), right.end(),
        [](const ReportSheetRow& x, const ReportSheetRow& y) { return x.text == y.text; });
}

// Mean deceleration from v²/(2d): 20 m/s over 200 m gives 400 / 400 = 1 m/s². A distance of zero,
// below zero or NaN yields no value.
std::optional<Extended> meanDecelerationMs2(const StopRecord& stop) {
    if (!(stop.distanceM > 0)) {
        return std::nullopt;
    }
    const Extended speedMs = stop.startSpeedMs;
    return speedMs * speedMs / (Extended{2} * static_cast<Extended>(stop.distanceM));
}

VehicleReport recordedVehicleReport(const std::string& vehicleName, const VehicleSheet& sheet,
                                    const StaticResult& result, const TestPage& page,
                                    const RunRecord& run, char decimalSeparator) {
    VehicleReport report;
    report.vehicleName = vehicleName;
    report.decimalSeparator = decimalSeparator;
    report.sheet = reportSheetRows(sheet);
    report.runSheet = sheetValuesOf(sheet);
    report.forceText = result.forceText;
    report.ratioText = result.ratioText;
    // An unset highlight reads as not highlighted.
    report.ratioHighlighted = result.highlight.value_or(false);
    report.speedText = page.speedText();
    report.sweep = page.sweepChecked();
    report.finalState = statusValues(run.shownState(), decimalSeparator);
    // Without an end, stops, error and interruption keep their defaults while the final state
    // still comes from the record.
    if (run.end) {
        report.stops = run.end->stops;
        if (run.end->error) {
            report.error = run.end->error->what();
        }
        report.interruptedAtMs = run.end->stoppedAtStartMs;
    }
    return report;
}

VehicleReport runVehicleReport(const std::string& vehicleName, const VehicleSheet& sheet,
                               const TestPage& page, char decimalSeparator) {
    const StaticResult result = computeStaticBrakeForce(sheet, decimalSeparator);
    RunRecord record;
    runBrakeTest(readRunInputs(sheet, page, decimalSeparator), record);
    return recordedVehicleReport(vehicleName, sheet, result, page, record, decimalSeparator);
}

ReportAssessment reportAssessment(const AssessedVehicle& vehicle,
                                  const AssessmentConditions* conditions, char decimalSeparator,
                                  BrakePosition position) {
    ReportAssessment report;
    if (conditions != nullptr) {
        report.conditions = conditionsLine(*conditions, decimalSeparator);
    }
    if (vehicle.assessment) {
        report.stops = stopsTable(*vehicle.assessment, decimalSeparator);
        report.figures = figureLines(*vehicle.assessment, decimalSeparator);
    }
    report.error = vehicle.error;
    // ETCS figures need both an assessment and conditions; a ConversionLimitError becomes the
    // section's refusal text, while any other exception leaves the function.
    if (vehicle.assessment && conditions != nullptr) {
        ReportEtcs etcs;
        try {
            const EtcsComparison comparison =
                compareWithConversionModel(*vehicle.assessment, *conditions, position);
            etcs.lines.push_back(etcsTrainLine(
                comparison, vehicle.assessment->lambdaMinStop().speedKmh, decimalSeparator));
            for (const std::string& line : etcsFigureLines(comparison, decimalSeparator)) {
                etcs.lines.push_back(line);
            }
            etcs.emergencySteps = etcsStepsTable(comparison.model.emergency, decimalSeparator);
            etcs.serviceSteps = etcsStepsTable(comparison.model.service, decimalSeparator);
            etcs.distances = etcsDistanceTable(comparison, decimalSeparator);
        } catch (const ConversionLimitError& e) {
            etcs.refusal = errorBoxMessage(e.what());
        }
        report.etcs = std::move(etcs);
    }
    return report;
}

}  // namespace welkor
