#pragma once
// What a vehicle's brake report states, held as plain values: the sheet as
// it is set, the static results as shown, the test as entered and the stops
// it made (the stored single values), the last status line spelt out, and
// the error that ended the run, or the user's stop, if one did. Numbers are written at the edge,
// from these values, with the separator in force.

#include <optional>
#include <string>
#include <vector>

#include "assessmenttexts.h"
#include "designstudy.h"
#include "extended.h"
#include "runrecord.h"
#include "sheet.h"
#include "sheetnumbers.h"
#include "staticbrakeforce.h"
#include "statusline.h"
#include "stop.h"
#include "testrun.h"

namespace welkor {

// One row of the sheet: the caption over the field, its text as shown and
// the unit of its value.
struct ReportSheetRow {
    std::string caption;
    std::string text;
    std::string unit;
};

// The ETCS braking data as the report states it: the train and the
// figures, a line each, the steps of each brake and the distances beside
// the simulated ones; or the refusal of a train outside the model.
struct ReportEtcs {
    std::vector<std::string> lines;
    std::optional<TextTable> emergencySteps;
    std::optional<TextTable> serviceSteps;
    std::optional<TextTable> distances;
    std::optional<std::string> refusal;  // as the error box shows it
};

// The brake assessment of the vehicle as the report states it ("Ocena"):
// texts made by the assessment's text library.
struct ReportAssessment {
    std::string conditions;  // the conditions in one line; empty when they did not read
    // The table of its stops and the figures, a line each; none when an
    // error ended the assessment.
    std::optional<TextTable> stops;
    std::vector<std::string> figures;
    std::optional<std::string> error;  // as the error box shows it
    // The ETCS braking data of the vehicle's λ, after the assessment; none
    // when there is no assessment.
    std::optional<ReportEtcs> etcs;
    // The highest speed assessed, km/h; 0 when the assessment has no stop.
    int mostSpeedKmh = 0;
};

// Several vehicles side by side, for a combined report's first page.
struct ReportSummary {
    std::string conditions;
    TextTable table;
};

// The assessment of one vehicle for its report: from the assessment, or
// the error that ended it; with it the ETCS braking data of the train in
// the brake position of the sheet assessed.
ReportAssessment reportAssessment(const AssessedVehicle& vehicle,
                                  const AssessmentConditions* conditions, char decimalSeparator);

struct VehicleReport {
    std::string vehicleName = "bez nazwy";  // a file's, a preset's, or none
    char decimalSeparator = ',';
    // The fourteen fields in the order of the sheet, then "Łożyska",
    // "Materiał" and "R" as they are set.
    std::vector<ReportSheetRow> sheet;
    // The sheet's numbers as the run read them, for the chart of a single
    // stop, which runs that stop again to trace its course, and for the
    // curve of the friction law.
    SheetNumbers runNumbers;
    std::string forceText;          // "Nacisk", kN, as shown
    std::string ratioText;          // "N/Q", with "%", as shown
    bool ratioHighlighted = false;  // shown in the highlight colours (above 85 %)
    std::string speedText;          // the entered speed, km/h, as typed
    bool sweep = false;             // stops at 0, 5, 10 ... km/h rather than one
    std::vector<StopRecord> stops;  // the run's stops in order
    // The status line after the run, spelt out; empty when there is none to
    // show.
    std::optional<StatusValues> finalState;
    // The message of an error that ended the run; the stops before it stay.
    std::optional<std::string> error;
    // The user stopped the run (Esc, or the window closed) during the stop
    // from this start speed (m/s): the stops before it stay, the final state
    // is the state at that moment.
    std::optional<float> interruptedAtMs;
    // The run was made for the report, the sheet having changed since the
    // last one.
    bool runMadeForReport = false;
    // The last solve and margin study made on this sheet, if any: the
    // "Dobór" line and the "Marginesy" section.
    DesignRecord design;
    // Which sections the report took and why it left one out, said on its
    // first page (empty: nothing to say).
    std::string sectionsLine;
    // The brake assessment; none: the report has no "Ocena" section.
    std::optional<ReportAssessment> assessment;
};

// The curve of the vehicle's friction law in the report: μ against speed at
// the force on one block once the cylinder is at its limit, as the stop
// computes it (blockForceAtLimit), sampled by the core (frictionCurve).
struct ReportFrictionCurve {
    std::string material;  // the item of "Materiał"
    float forceKn = 0;
    // The speed axis reaches this: the highest speed of the test's stops
    // and of the assessment, or 160 km/h when neither has one
    // (`ofTheReport` false).
    int mostKmh = 0;
    bool ofTheReport = false;
    std::vector<FrictionCurvePoint> points;
};

// The curve of the report's vehicle, from the sheet's numbers as the run
// read them;
// none for the two P10 formulas, and none when the law's texts or the
// vehicle do not read or its blocks never press.
std::optional<ReportFrictionCurve> reportFrictionCurve(const VehicleReport& vehicle);

// The sheet's rows as listed in VehicleReport::sheet.
std::vector<ReportSheetRow> reportSheetRows(const VehicleSheet& sheet);

// Whether two sheets show the same: every field's text, the lists and R.
bool sameSheetShown(const VehicleSheet& a, const VehicleSheet& b);

// Mean deceleration of a stop, m/s^2: v^2 / 2s from the stored start speed
// v (m/s) and stopping distance s (m), in extended precision. Empty for a
// stop that covered no distance.
std::optional<Extended> meanDecelerationMs2(const StopRecord& stop);

// What a report is made of, as the window and the tool have it: the sheet
// as it stands with its numbers and its static result as shown, the test
// page the last run read and what that run left in its record (its stops,
// the state shown last, the error that ended it, where it was stopped; a
// record of no run reports no stops); the vehicle's assessment under its
// conditions, if made; and the last solve and margin study with the sheets
// they were made on, if the caller offers them.
struct ReportParts {
    const std::string& vehicleName;
    const VehicleSheet& sheet;
    const SheetNumbers& numbers;
    const StaticResult& result;
    const TestPage& page;
    const RunRecord& run;
    char decimalSeparator;
    const AssessedVehicle* assessed = nullptr;
    const AssessmentConditions* conditions = nullptr;
    // Offered design records: a study made on the sheet as it stands goes
    // in, one made on an earlier sheet is left out, and the first page says
    // which sections the report took. Not offered (nullptr): no such line.
    const DesignRecord* design = nullptr;
};

// The one assembly of a report, for the window and the tool alike.
VehicleReport assembleVehicleReport(const ReportParts& parts);

}  // namespace welkor
