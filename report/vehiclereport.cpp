#include "vehiclereport.h"

#include <exception>

#include "runrecord.h"
#include "staticbrakeforce.h"

namespace welkor {

std::vector<ReportSheetRow> reportSheetRows(const VehicleSheet& sheet) {
    std::vector<ReportSheetRow> rows;
    for (const SheetFieldInfo& info : sheetFields()) {
        rows.push_back({info.label, sheet.text(info.field), sheetFieldUnit(info.field)});
    }
    const auto item = [](const auto& items, int index) -> std::string {
        return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[index] : "";
    };
    rows.push_back({"Łożyska", item(kBearingItems, sheet.bearingIndex()), "–"});
    rows.push_back({"Materiał", item(kMaterialItems, sheet.materialIndex()), "–"});
    rows.push_back({"R", sheet.rMode() ? "tak" : "nie", "–"});
    return rows;
}

std::optional<Extended> meanDecelerationMs2(const StopRecord& stop) {
    if (!(stop.distanceM > 0)) {
        return std::nullopt;
    }
    const Extended speedMs = stop.startSpeedMs;
    return speedMs * speedMs / (Extended{2} * static_cast<Extended>(stop.distanceM));
}

VehicleReport runVehicleReport(const std::string& vehicleName, const VehicleSheet& sheet,
                               const TestPage& page, char decimalSeparator) {
    VehicleReport report;
    report.vehicleName = vehicleName;
    report.decimalSeparator = decimalSeparator;
    report.sheet = reportSheetRows(sheet);
    const StaticResult result = computeStaticBrakeForce(sheet, decimalSeparator);
    report.forceText = result.forceText;
    report.ratioText = result.ratioText;
    report.ratioHighlighted = result.highlight.value_or(false);
    report.speedText = page.speedText();
    report.sweep = page.sweepChecked();

    RunRecord record(decimalSeparator);
    BrakeTestRun run;
    try {
        run.run(sheet, page, record, decimalSeparator);
    } catch (const std::exception& error) {
        report.error = error.what();
    }
    report.stops = record.stops;
    report.finalState = readStatusLine(record.title);
    return report;
}

}  // namespace welkor
