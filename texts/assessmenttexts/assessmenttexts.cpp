/*
 * Turns a vehicle's stored brake-assessment figures into display strings and text tables, using
 * the caller's decimal separator. The small formatters fix the number of decimals for each
 * quantity. stopsTable, figureLines and summaryTable reuse them, so a figure reads the same
 * wherever it appears. assessUnderTexts reads the typed conditions, runs a one-entry fleet
 * assessment and packs the result or the error into an AssessedVehicle. summaryTable lays several
 * such vehicles out as rows under one header and pads a vehicle without an assessment with dashes.
 */
#include "assessmenttexts.h"

#include "conditiontexts.h"
#include "numberformat.h"
#include "statictexts.h"
#include "stoplog.h"
#include "units.h"

namespace welkor {

namespace {

// Every figure rounds its full expansion to the decimals shown.
constexpr int kShownPrecision = 18;

// Shared by every formatter below, so quantities differ only in their decimal count.
std::string fixed(Extended value, int decimals, char separator) {
    return formatFixed(value, kShownPrecision, decimals, separator);
}

// Placeholder for any absent cell: an unjudged flag, a missing τ or power figure, missing statics,
// or a vehicle without an assessment.
constexpr const char* kNone = "–";

// The columns of the stop on the gradient, beside the level stop's, and of
// τ with the brake fully applied, beside τ max.
constexpr const char* kGradientDistance = "Droga na pochyleniu [m]";
constexpr const char* kGradientTime = "Czas na pochyleniu [s]";
constexpr const char* kTauApplied = "τ pełnego hamowania";
constexpr const char* kTauAppliedAt = "τ pełnego hamowania przy [km/h]";

// Three states: a flag without a value could not be judged and shows the dash; otherwise "tak"
// when raised and "nie" when not.
std::string flagCell(const AssessmentFlag& flag) {
    if (!flag.value) {
        return kNone;
    }
    return flag.raised ? "tak" : "nie";
}

// "N/Q > 85%", "τ max > 0,15".
std::string flagHeader(AssessmentFlagKind kind, const AssessmentConditions& conditions,
                       char separator) {
    const AssessmentFlagInfo& info = assessmentFlagInfo(kind);
    // Only the braking-ratio flag has a fixed threshold, shown with a percent sign; every other
    // kind shows the adhesion limit from the conditions, so those headers change with the
    // conditions.
    const std::string threshold = kind == AssessmentFlagKind::BrakingRatio
                                      ? formatGeneral(kHighlightRatioPercent, separator) + "%"
                                      : formatGeneral(conditions.adhesionLimit, separator);
    return std::string(info.label) + " > " + threshold;
}

// "ze 100 km/h", "z 120 km/h": the preposition as Polish says it before
// the number.
std::string fromSpeed(int speedKmh) {
    const std::string number = std::to_string(speedKmh);
    // Only three-digit numbers starting with 1 take "ze": 100 gives "ze 100 km/h", while 80 gives
    // "z 80 km/h" and 200 gives "z 200 km/h".
    return (number.front() == '1' && number.size() == 3 ? "ze " : "z ") + number + " km/h";
}

}  // namespace

std::string lambdaText(Extended percent, char decimalSeparator, int decimals) {
    return fixed(percent, decimals, decimalSeparator) + "%";
}

std::string tauText(Extended tau, char decimalSeparator) {
    return fixed(tau, 3, decimalSeparator);
}

std::string energyText(Extended megajoules, char decimalSeparator) {
    return fixed(megajoules, 2, decimalSeparator);
}

std::string powerText(Extended kilowatts, char decimalSeparator) {
    return fixed(kilowatts, 1, decimalSeparator);
}

std::string speedText(float speedMs, char decimalSeparator) {
    // Builds log fields from a record holding only this speed and keeps just startSpeedKmh, so τ
    // speeds read exactly like logged start speeds.
    return stopLogFields({speedMs, 0, 0, 0}, decimalSeparator).startSpeedKmh;
}

AssessedVehicle assessedVehicle(const FleetEntry& entry, std::optional<StaticResult> statics) {
    AssessedVehicle vehicle;
    vehicle.name = entry.name;
    vehicle.statics = std::move(statics);
    vehicle.assessment = entry.assessment;
    // Error text is built only when the entry carries an error; its source condition or sheet
    // field supplies the caption.
    if (entry.error) {
        vehicle.error =
            assessmentErrorText(*entry.error, entry.source.condition, entry.source.field);
    }
    return vehicle;
}

TypedAssessment assessUnderTexts(const std::string& name, const SheetNumbers& sheet,
                                 const StaticResult& statics, const ConditionTexts& texts,
                                 char decimalSeparator) {
    TypedAssessment typed;
    typed.vehicle.name = name;
    typed.vehicle.statics = statics;
    // Filled by readConditions with the condition that failed to read or check, so the error text
    // can carry that condition's caption.
    std::optional<Condition> failed;
    try {
        typed.conditions = readConditions(texts, decimalSeparator, &failed);
    } catch (const WelkorError& e) {
        // On a conditions error the vehicle keeps its name and statics but gets no assessment, and
        // typed.conditions stays empty.
        typed.vehicle.error = assessmentErrorText(e, failed, std::nullopt);
        return typed;
    }
    // The single vehicle goes through the same fleet path as a multi-vehicle run, so its result
    // and error come back as a FleetEntry.
    const FleetSummary summary = assessFleet({{name, sheet}}, *typed.conditions, 1);
    // Replaces the vehicle wholesale; the name returns from the fleet entry and the statics are
    // passed in again.
    typed.vehicle = assessedVehicle(summary.entries.front(), statics);
    return typed;
}

std::string conditionsLine(const AssessmentConditions& conditions, char decimalSeparator) {
    return std::string(conditionInfo(Condition::Curve).label) + ": " +
           lambdaCurveInfo(conditions.curve).label + "; " +
           "prędkości oceny: " + speedListText(assessedSpeedsKmh(conditions)) +
           " km/h; pochylenie: " + formatGeneral(conditions.gradientPerMille, decimalSeparator) +
           " ‰; " +
           "granica przyczepności: " + formatGeneral(conditions.adhesionLimit, decimalSeparator);
}

TextTable stopsTable(const VehicleAssessment& assessment, char separator) {
    // Whether the gradient columns appear is judged from the first stop only; an empty stop list
    // gives the level layout with no rows.
    const bool onGradient = !assessment.stops.empty() && assessment.stops.front().gradientRecord;
    TextTable table;
    table.headers = {"Prędkość [km/h]", "Droga [m]", "Czas [s]"};
    if (onGradient) {
        table.headers.insert(table.headers.end(), {kGradientDistance, kGradientTime});
    }
    table.headers.insert(table.headers.end(),
                         {"λ", "τ max", "τ max przy [km/h]", kTauApplied, kTauAppliedAt,
                          "Energia/koło [MJ]", "Moc/koło [kW]"});
    for (const AssessedStop& stop : assessment.stops) {
        const StopLogFields log = stopLogFields(stop.record, separator);
        const StopFigures& f = stop.figures;
        // Cells are appended in header order, so a row has 10 cells on level track and 12 on a
        // gradient, matching the header length.
        std::vector<std::string> row{std::to_string(stop.speedKmh), log.distanceM, log.timeS};
        if (onGradient) {
            const StopLogFields gradient = stopLogFields(*stop.gradientRecord, separator);
            row.insert(row.end(), {gradient.distanceM, gradient.timeS});
        }
        // Each optional figure (τ max, τ with the brake fully applied, peak power) becomes the
        // dash when the stop lacks it; λ and energy are plain values and are always printed.
        row.insert(row.end(),
                   {
                       lambdaText(stop.lambdaPercent, separator),
                       f.tauMax ? tauText(f.tauMax->tau, separator) : kNone,
                       f.tauMax ? speedText(f.tauMax->speedMs, separator) : kNone,
                       f.tauApplied ? tauText(f.tauApplied->tau, separator) : kNone,
                       f.tauApplied ? speedText(f.tauApplied->speedMs, separator) : kNone,
                       energyText(f.energyPerWheelMj, separator),
                       f.peakPower ? powerText(f.peakPower->perWheelKw, separator) : kNone,
                   });
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::vector<std::string> figureLines(const VehicleAssessment& a, char separator) {
    std::vector<std::string> lines;
    // Lowest λ with its stop's start speed, for example "λ: 71,4% przy 120 km/h".
    const AssessedStop& lowest = a.lambdaMinStop();
    lines.push_back("λ: " + lambdaText(lowest.lambdaPercent, separator) + " przy " +
                    std::to_string(lowest.speedKmh) + " km/h");
    // tauMaxStop may return null, and then the line says there was no braking instead of giving a
    // figure.
    if (const AssessedStop* stop = a.tauMaxStop()) {
        const TauPeak& tau = *stop->figures.tauMax;
        lines.push_back("τ max: " + tauText(tau.tau, separator) + " przy " +
                        speedText(tau.speedMs, separator) + " km/h (hamowanie " +
                        fromSpeed(stop->speedKmh) + ")");
    } else {
        lines.push_back("τ max: brak hamowania");
    }
    std::string applied;
    // One entry per stop, joined by "; ", so every assessed speed appears even when its τ is
    // missing, for example "0,139 przy 95,00 km/h (hamowanie ze 100 km/h); – (hamowanie ze 120
    // km/h)".
    for (const AssessedStop& stop : a.stops) {
        const auto& tau = stop.figures.tauApplied;
        applied += std::string(applied.empty() ? "" : "; ") +
                   (tau ? tauText(tau->tau, separator) + " przy " +
                              speedText(tau->speedMs, separator) + " km/h"
                        : std::string(kNone)) +
                   " (hamowanie " + fromSpeed(stop.speedKmh) + ")";
    }
    lines.push_back("τ pełnego hamowania (cylinder od 95% granicy ciśnienia): " + applied);
    const AssessedStop& most = a.mostEnergyStop();
    lines.push_back("Energia na koło: " + energyText(most.figures.energyPerWheelMj, separator) +
                    " MJ (hamowanie " + fromSpeed(most.speedKmh) + ")");
    // When no stop has a peak power, the power line is left out entirely rather than shown with a
    // dash.
    if (const AssessedStop* stop = a.peakPowerStop()) {
        lines.push_back(
            "Moc szczytowa na koło: " + powerText(stop->figures.peakPower->perWheelKw, separator) +
            " kW (hamowanie " + fromSpeed(stop->speedKmh) + ")");
    }
    std::string raised;
    // Only raised flags add their meaning; unjudged and unraised flags add nothing, and with none
    // raised the line reads "Uwagi: brak".
    for (const AssessmentFlag& flag : a.flags) {
        if (flag.raised) {
            raised +=
                std::string(raised.empty() ? "" : "; ") + assessmentFlagInfo(flag.kind).meaning;
        }
    }
    lines.push_back("Uwagi: " + (raised.empty() ? std::string("brak") : raised));
    return lines;
}

TextTable summaryTable(const std::vector<AssessedVehicle>& vehicles,
                       const std::vector<int>& speedsKmh, const AssessmentConditions& conditions,
                       char separator) {
    TextTable table;
    table.headers = {"Pojazd", "Nacisk [kN]", "N/Q", "λ", "λ przy [km/h]"};
    // Unlike stopsTable, the gradient columns here follow the conditions, so every vehicle in the
    // table shares one layout.
    const bool onGradient = conditions.gradientPerMille != 0;
    // Each speed gets two level columns, two gradient columns when the gradient is non-zero, and
    // one τ column; speeds 100 and 120 on level track add 6 columns after the first five.
    for (int speed : speedsKmh) {
        table.headers.push_back("Droga " + fromSpeed(speed) + " [m]");
        table.headers.push_back("Czas " + fromSpeed(speed) + " [s]");
        if (onGradient) {
            table.headers.push_back("Droga na pochyleniu " + fromSpeed(speed) + " [m]");
            table.headers.push_back("Czas na pochyleniu " + fromSpeed(speed) + " [s]");
        }
        table.headers.push_back(std::string(kTauApplied) + " " + fromSpeed(speed));
    }
    for (const char* header : {"τ max", "Energia/koło [MJ]", "Moc/koło [kW]"}) {
        table.headers.push_back(header);
    }
    // Flag cells come from each vehicle's own flag list in order, so they line up with these
    // headers only when both lists match in count and order.
    for (const AssessmentFlagInfo& flag : assessmentFlags()) {
        table.headers.push_back(flagHeader(flag.kind, conditions, separator));
    }
    table.headers.push_back("Uwagi");

    for (const AssessedVehicle& vehicle : vehicles) {
        std::vector<std::string> row{vehicle.name};
        if (vehicle.statics) {
            const StaticTexts statics = staticTexts(*vehicle.statics, separator);
            row.push_back(statics.force);
            row.push_back(statics.ratio);
        } else {
            row.push_back(kNone);
            row.push_back(kNone);
        }
        if (const auto& a = vehicle.assessment) {
            const AssessedStop& lowest = a->lambdaMinStop();
            row.push_back(lambdaText(lowest.lambdaPercent, separator));
            row.push_back(std::to_string(lowest.speedKmh));
            // One group of cells per stop of this vehicle; the groups fit the headers only when
            // the stops correspond one-to-one, in order, with speedsKmh.
            for (const AssessedStop& stop : a->stops) {
                const StopLogFields log = stopLogFields(stop.record, separator);
                row.push_back(log.distanceM);
                row.push_back(log.timeS);
                if (onGradient) {
                    const StopLogFields gradient =
                        stop.gradientRecord ? stopLogFields(*stop.gradientRecord, separator)
                                            : StopLogFields{};
                    row.push_back(stop.gradientRecord ? gradient.distanceM : kNone);
                    row.push_back(stop.gradientRecord ? gradient.timeS : kNone);
                }
                const auto& tau = stop.figures.tauApplied;
                row.push_back(tau ? tauText(tau->tau, separator) : kNone);
            }
            const AssessedStop* tau = a->tauMaxStop();
            row.push_back(tau ? tauText(tau->figures.tauMax->tau, separator) : kNone);
            row.push_back(energyText(a->mostEnergyStop().figures.energyPerWheelMj, separator));
            const AssessedStop* power = a->peakPowerStop();
            row.push_back(power ? powerText(power->figures.peakPower->perWheelKw, separator)
                                : kNone);
            for (const AssessmentFlag& flag : a->flags) {
                row.push_back(flagCell(flag));
            }
            // An assessed vehicle leaves "Uwagi" empty; only a vehicle without an assessment puts
            // text there.
            row.push_back("");
        } else {
            // resize keeps the name and statics cells already present and fills with dashes up to
            // the last column: with 15 headers and 3 cells, 11 dashes are added, then the error
            // (or "") makes 15.
            row.resize(table.headers.size() - 1, kNone);
            row.push_back(vehicle.error.value_or(""));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace welkor
