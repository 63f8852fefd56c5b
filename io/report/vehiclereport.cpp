/*
 * Turns what a vehicle's window holds (its sheet, static result, test page, run record, assessment
 * and design records) into a VehicleReport of plain texts and stored values, and derives from that
 * report what it draws. assembleVehicleReport is the single entry point: it builds the sheet rows
 * with reportSheetRows, copies the run's stops and error, may append a cylinder fill-time row, and
 * then calls reportAssessment and takeDesign. sameSheetShown compares two sheets by those same
 * rows, so a design record counts only when every row text matches. reportFrictionCurve and
 * meanDecelerationMs2 work afterwards from the finished report's stored numbers, not from the live
 * sheet.
 */
#include "vehiclereport.h"

#include <algorithm>
#include <cmath>

#include "etcstexts.h"
#include "numberformat.h"
#include "sheetnumbers.h"
#include "statictexts.h"
#include "stop.h"
#include "units.h"

namespace welkor {

// The rows always come in the same order: one per entry of sheetFields(), then bearings, material
// and R, then the rows of the material's law, then the G rows. sameSheetShown compares rows
// pairwise, so it relies on this order.
std::vector<ReportSheetRow> reportSheetRows(const VehicleSheet& sheet) {
    std::vector<ReportSheetRow> rows;
    for (const SheetFieldInfo& info : sheetFields()) {
        // A count or a ratio has no unit.
        rows.push_back({info.label, sheet.text(info.field), *info.unit ? info.unit : "–"});
    }
    // An index outside the list, whether negative or past its end, shows as an empty text instead
    // of reading outside the list.
    const auto item = [](const auto& items, int index) -> std::string {
        return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[index] : "";
    };
    rows.push_back({"Łożyska", item(kBearingItems, sheet.bearingIndex()), "–"});
    rows.push_back({"Materiał", item(kMaterialItems, sheet.materialIndex()), "–"});
    rows.push_back({"R", sheet.rMode() ? "tak" : "nie", "–"});
    // A law of its own and position G are stated; a P10 vehicle in P shows
    // as it always has.
    const LawTexts laws = sheet.lawTexts();
    // The material index is cast to BlockMaterial. An index that names none of the four cases
    // listed here falls to default and adds no law row.
    switch (static_cast<BlockMaterial>(sheet.materialIndex())) {
        case BlockMaterial::Karwatzki:
            rows.push_back(
                {"Prawo tarcia", "μ = 0,6 (1,6 F + 100)/(8 F + 100) (V + 100)/(5 V + 100)", "–"});
            rows.push_back({"Uwaga", kLiteratureRemark, "–"});
            break;
        case BlockMaterial::Parametric: {
            std::string k;
            // The separator goes only between coefficients. For example, coefficients "a", "b" and
            // "c" give "a; b; c", and an empty list gives an empty text.
            for (const std::string& c : laws.coefficients) {
                k += (k.empty() ? "" : "; ") + c;
            }
            rows.push_back({"k1…k5", k, "–"});
            rows.push_back({"Uwaga", kLiteratureRemark, "–"});
            break;
        }
        case BlockMaterial::Table:
            rows.push_back({kSpeedTableCaption, laws.speedTable, "km/h, μ"});
            // A table law always gets its speed-table row, but it gets a force-table row only when
            // that text is non-empty.
            if (!laws.forceTable.empty()) {
                rows.push_back({kForceTableCaption, laws.forceTable, "kN, –"});
            }
            break;
        case BlockMaterial::Constant:
            rows.push_back({kConstantMuCaption, laws.constantMu, "–"});
            break;
        default:
            break;
    }
    // These rows follow the law rows for any material, so a sheet in G states them even without a
    // law of its own.
    if (laws.position == BrakePosition::G) {
        rows.push_back({kPositionCaption, "G", "–"});
        rows.push_back({kGFillTimeCaption, laws.gFillTime, "s"});
    }
    return rows;
}

// Only the text column is compared, never captions or units. The four-iterator std::equal also
// returns false when the row counts differ, for example when one sheet has a force-table row and
// the other does not.
bool sameSheetShown(const VehicleSheet& a, const VehicleSheet& b) {
    const std::vector<ReportSheetRow> left = reportSheetRows(a);
    const std::vector<ReportSheetRow> right = reportSheetRows(b);
    return std::equal(
        left.begin(), left.end(), right.begin(), right.end(),
        [](const ReportSheetRow& x, const ReportSheetRow& y) { return x.text == y.text; });
}

std::optional<Extended> meanDecelerationMs2(const StopRecord& stop) {
    // Written as !(d > 0), this test turns away a NaN distance as well as zero and negative ones.
    if (!(stop.distanceM > 0)) {
        return std::nullopt;
    }
    const Extended speedMs = stop.startSpeedMs;
    // Example: a stop from 20 m/s over 400 m gives 20·20 / (2·400) = 0.5 m/s².
    return speedMs * speedMs / (Extended{2} * static_cast<Extended>(stop.distanceM));
}

namespace {

// The last solve and margin study, each if made on the sheet as it stands
// (a solve's answer typed in counts as its sheet); one made on an earlier
// sheet is left out, and the first page says so.
void takeDesign(const DesignRecord& design, const VehicleSheet& sheet, VehicleReport& report) {
    // The line always names the test and the brake assessment. Each study taken appends its name,
    // and each one left out appends a sentence after the full stop. For example, a current solve
    // with stale margins gives "…, dobór. Pominięto marginesy: …".
    std::string taken = "Sekcje raportu: test, ocena hamulca";
    std::string leftOut;
    // A study needs both its result and the sheet it was made on. If either is missing, it adds
    // nothing to the line, neither taken nor left out.
    if (design.solve && design.solveSheet) {
        if (sameSheetShown(*design.solveSheet, sheet)) {
            report.design.solve = design.solve;
            taken += ", dobór";
        } else {
            leftOut +=
                " Pominięto dobór: ostatnie „Szukaj” policzono dla arkusza sprzed "
                "zmiany.";
        }
    }
    if (design.margins && design.marginsSheet) {
        if (sameSheetShown(*design.marginsSheet, sheet)) {
            report.design.margins = design.margins;
            taken += ", marginesy";
        } else {
            leftOut += " Pominięto marginesy: badanie policzono dla arkusza sprzed zmiany.";
        }
    }
    report.sectionsLine = taken + "." + leftOut;
}

}  // namespace

std::optional<ReportFrictionCurve> reportFrictionCurve(const VehicleReport& vehicle) {
    // The curve uses the numbers stored from the run, so it matches the stops shown even if the
    // sheet has changed since.
    const SheetNumbers& numbers = vehicle.runNumbers;
    const int material = numbers.materialIndex;
    // Only materials from Karwatzki up that are also valid indices into kMaterialItems, and whose
    // law read, get a curve.
    if (material < static_cast<int>(BlockMaterial::Karwatzki) ||
        static_cast<std::size_t>(material) >= kMaterialItems.size() || !numbers.law.ok()) {
        return std::nullopt;
    }
    std::optional<float> force;
    try {
        // readStopVehicle may throw WelkorError. That, or a force that is absent, zero, negative
        // or NaN, means no curve.
        force = blockForceAtLimit(readStopVehicle(numbers));
    } catch (const WelkorError&) {
        return std::nullopt;  // a fixed quantity does not read
    }
    if (!force || !(*force > 0)) {
        return std::nullopt;
    }
    // The speeds the report deals with: its test's stops and the speeds
    // assessed; with none of them, 0 to 160 km/h, as the law editor draws
    // it (the span of the default table).
    constexpr int kWithoutSpeedsKmh = 160;
    // Beyond any vehicle's speed: an absurd test speed still makes a curve
    // of a few hundred points.
    constexpr Extended kMostKmh = 10000;
    constexpr int kMostPoints = 500;
    // This starts at 0, and the stops and the assessment can only raise it. When neither has a
    // speed it stays 0, and the default span is used.
    Extended highest = 0;
    for (const StopRecord& stop : vehicle.stops) {
        highest = std::max(highest, kmhOf(stop.startSpeedMs));
    }
    if (vehicle.assessment) {
        highest = std::max(highest, static_cast<Extended>(vehicle.assessment->mostSpeedKmh));
    }
    ReportFrictionCurve curve;
    curve.material = kMaterialItems[static_cast<std::size_t>(material)];
    curve.forceKn = *force;
    // A stored start speed a hair above a whole km/h (100,0000006) counts
    // as that speed.
    curve.ofTheReport = highest > 0;
    // The speed is clamped to kMostKmh, then reduced by 1e-3 before ceil. So 100.0000006 km/h
    // gives 100, while 100.5 gives 101.
    curve.mostKmh = curve.ofTheReport
                        ? static_cast<int>(std::ceil(std::min(highest, kMostKmh) - 1e-3L))
                        : kWithoutSpeedsKmh;
    // This is the ceiling of mostKmh / 500, and at least 1, so there are at most about 500
    // samples. For example, 160 km/h gives step 1, 1200 gives 3, and 10000 gives 20.
    const int step = std::max(1, (curve.mostKmh + kMostPoints - 1) / kMostPoints);
    curve.points = frictionCurve(material, numbers.law.value(), *force, curve.mostKmh, step);
    // An empty sampling also yields no curve, so a caller never receives a curve without points.
    if (curve.points.empty()) {
        return std::nullopt;
    }
    return curve;
}

VehicleReport assembleVehicleReport(const ReportParts& parts) {
    const VehicleSheet& sheet = parts.sheet;
    const char decimalSeparator = parts.decimalSeparator;
    const StaticResult& result = parts.result;
    const TestPage& page = parts.page;
    const RunRecord& run = parts.run;
    VehicleReport report;
    report.vehicleName = parts.vehicleName;
    report.decimalSeparator = decimalSeparator;
    report.sheet = reportSheetRows(sheet);
    report.runNumbers = parts.numbers;
    const StaticTexts statics = staticTexts(result, decimalSeparator);
    report.forceText = statics.force;
    report.ratioText = statics.ratio;
    report.ratioHighlighted = result.highlight.value_or(false);
    report.speedText = page.speedText();
    report.sweep = page.sweepChecked();
    report.finalState = statusValues(run.shownState(), decimalSeparator);
    // A record with no end (no run made) leaves the stops empty, and gives no error and no
    // interruption speed.
    if (run.end) {
        report.stops = run.end->stops;
        if (run.end->error) {
            report.error = run.end->error->what();
        }
        report.interruptedAtMs = run.end->stoppedAtStartMs;
    }
    // With a law of its own or in G: how quickly the brake applied in the
    // last stop.
    const bool lawOrG = sheet.materialIndex() >= static_cast<int>(BlockMaterial::Karwatzki) ||
                        sheet.lawTexts().position == BrakePosition::G;
    // The fill time is computed only when the run left stops and no error. It is computed for the
    // last stop's start speed from parts.numbers. The row is appended to report.sheet only;
    // sameSheetShown builds its rows afresh and never sees it.
    if (lawOrG && !report.stops.empty() && !report.error) {
        try {
            const std::optional<float> fillTimeS =
                cylinderFillTime(readStopVehicle(parts.numbers), report.stops.back().startSpeedMs);
            if (fillTimeS) {
                report.sheet.push_back({"95 % ciśnienia w cylindrze",
                                        formatFixed(*fillTimeS, 15, 2, decimalSeparator), "s"});
            }
        } catch (const WelkorError&) {
            // The run read the sheet without an error; nothing to state otherwise.
        }
    }
    // The assessment section appears only when one is offered; its conditions may still be null.
    if (parts.assessed != nullptr) {
        report.assessment = reportAssessment(*parts.assessed, parts.conditions, decimalSeparator);
    }
    if (parts.design != nullptr) {
        takeDesign(*parts.design, sheet, report);
    }
    return report;
}

ReportAssessment reportAssessment(const AssessedVehicle& vehicle,
                                  const AssessmentConditions* conditions, char decimalSeparator) {
    ReportAssessment report;
    // The conditions line is set only when conditions are given. The tables and figures are set
    // only when the assessment exists. The error is copied either way.
    if (conditions != nullptr) {
        report.conditions = conditionsLine(*conditions, decimalSeparator);
    }
    if (vehicle.assessment) {
        report.stops = stopsTable(*vehicle.assessment, decimalSeparator);
        report.figures = figureLines(*vehicle.assessment, decimalSeparator);
    }
    report.error = vehicle.error;
    if (vehicle.assessment) {
        // The highest stop speed, or 0 when the assessment has none; reportFrictionCurve uses it
        // to stretch its speed axis.
        for (const AssessedStop& stop : vehicle.assessment->stops) {
            report.mostSpeedKmh = std::max(report.mostSpeedKmh, stop.speedKmh);
        }
    }
    // ETCS data needs both an assessment and conditions. A ConversionLimitError sets the refusal
    // text; any other exception passes to the caller.
    if (vehicle.assessment && conditions != nullptr) {
        ReportEtcs etcs;
        try {
            const EtcsComparison comparison = compareWithConversionModel(
                *vehicle.assessment, *conditions, vehicle.assessment->position);
            etcs.lines.push_back(etcsTrainLine(
                comparison, vehicle.assessment->lambdaMinStop().speedKmh, decimalSeparator));
            for (const std::string& line : etcsFigureLines(comparison, decimalSeparator)) {
                etcs.lines.push_back(line);
            }
            etcs.emergencySteps = etcsStepsTable(comparison.model.emergency, decimalSeparator);
            etcs.serviceSteps = etcsStepsTable(comparison.model.service, decimalSeparator);
            etcs.distances = etcsDistanceTable(comparison, decimalSeparator);
        } catch (const ConversionLimitError& e) {
            etcs.refusal = etcsRefusalText(e, *vehicle.assessment, decimalSeparator);
        }
        report.etcs = std::move(etcs);
    }
    return report;
}

}  // namespace welkor
