#pragma once
// A brake assessment as the window, the tool's text and the report show it,
// with the separator in force: the figures with the decimals an engineer
// reads them by, the stops of one vehicle as a table, and several vehicles
// side by side. Plain texts from the assessment's stored values; the edges
// lay them out.

#include <optional>
#include <string>
#include <vector>

#include "assessment.h"
#include "conditiontexts.h"
#include "fleet.h"
#include "staticbrakeforce.h"

namespace welkor {

// λ with one decimal (or as many as asked) and "%": "71,4%".
std::string lambdaText(Extended percent, char decimalSeparator, int decimals = 1);
// τ with three decimals: "0,139".
std::string tauText(Extended tau, char decimalSeparator);
// Energy per wheel in MJ with two decimals: "3,69".
std::string energyText(Extended megajoules, char decimalSeparator);
// Power per wheel in kW with one decimal: "139,6".
std::string powerText(Extended kilowatts, char decimalSeparator);
// A stored speed (m/s) in km/h as the results log shows a start speed:
// "0,01", "100,00".
std::string speedText(float speedMs, char decimalSeparator);

// One vehicle of the side-by-side table.
struct AssessedVehicle {
    std::string name;  // a file path as given, or the window's name of the vehicle
    // "Nacisk" and "N/Q" as the sheet shows them; none when its file did
    // not read.
    std::optional<StaticResult> statics;
    std::optional<VehicleAssessment> assessment;
    std::optional<std::string> error;  // as the error box shows it
};

// A fleet's entry, with the sheet's static result, as the table shows it.
AssessedVehicle assessedVehicle(const FleetEntry& entry, std::optional<StaticResult> statics);

// One vehicle assessed under its conditions as typed, as a report states
// it: the conditions (none when they did not read or hold) and the vehicle
// with its assessment, or with the error that ended it (an error of the
// conditions after the condition's caption).
struct TypedAssessment {
    std::optional<AssessmentConditions> conditions;
    AssessedVehicle vehicle;
};
TypedAssessment assessUnderTexts(const std::string& name, const SheetNumbers& sheet,
                                 const StaticResult& statics, const ConditionTexts& conditions,
                                 char decimalSeparator);

// Rows of texts under a header row, each row as long as the header.
struct TextTable {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};

// The conditions in one line: "Krzywa oceny: Pojedynczy pojazd (EN 16834);
// prędkości oceny: 100, 120 km/h; pochylenie: 0 ‰; granica przyczepności:
// 0,15".
std::string conditionsLine(const AssessmentConditions& conditions, char decimalSeparator);

// The stops of one vehicle: speed, stopping distance and time on level
// track (as the log shows them), on a gradient those on the gradient, λ,
// τ max and the speed where it occurs, τ with the brake fully applied and
// its speed, energy and power per wheel.
TextTable stopsTable(const VehicleAssessment& assessment, char decimalSeparator);

// The vehicle's figures, a line each: the lowest λ and its speed, the
// largest τ, τ with the brake fully applied at each speed, the most
// energy, the largest power, the flags.
std::vector<std::string> figureLines(const VehicleAssessment& assessment, char decimalSeparator);

// Several vehicles side by side under the same conditions: name, Nacisk,
// N/Q, the lowest λ and its speed, stopping distance and time at each
// speed assessed (on a gradient also those on the gradient) and τ with the
// brake fully applied, τ max, energy and power per wheel, each flag ("tak",
// "nie", "–" when it could not be judged), and the error of a vehicle that
// could not be assessed.
TextTable summaryTable(const std::vector<AssessedVehicle>& vehicles,
                       const std::vector<int>& speedsKmh, const AssessmentConditions& conditions,
                       char decimalSeparator);

}  // namespace welkor
