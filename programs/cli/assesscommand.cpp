/*
 * Runs an assessment for the command line and writes it out as text, JSON or CSV. readCallVehicles
 * reads the vehicles of the call, and assessCall sends those that read cleanly through
 * assessFleet. assessCall then merges the results back, in file order, with the files that failed.
 * assessmentText, assessmentJson and assessmentCsv each render the resulting AssessmentOutcome. In
 * CSV, a vehicle that has no assessment still fills every column of the header, so the columns of
 * all rows line up.
 */
#include "assesscommand.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "fleet.h"
#include "interrupt.h"
#include "jsontext.h"
#include "partcommands.h"
#include "statictexts.h"
#include "traceexport.h"
#include "vehiclefile.h"
#include "writers.h"

namespace welkor::cli {

namespace {

// The width of a text in characters (UTF-8: the bytes that start one).
std::size_t shownWidth(const std::string& text) {
    // The count is of characters, not of screen columns: each character counts 1 whatever its
    // shape.
    std::size_t width = 0;
    for (unsigned char c : text) {
        // Only the bytes whose top two bits are not 10 are counted, so continuation bytes add
        // nothing. Example: "λ" is the two bytes 0xCE 0xBB and counts 1.
        width += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return width;
}

}  // namespace

std::string alignedTable(const TextTable& table) {
    // The columns are those of the headers, and cells past them are not measured.
    std::vector<std::size_t> widths(table.headers.size(), 0);
    const auto measure = [&widths](const std::vector<std::string>& row) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], shownWidth(row[i]));
        }
    };
    measure(table.headers);
    for (const auto& row : table.rows) {
        measure(row);
    }
    const auto line = [&widths](const std::vector<std::string>& row) {
        std::string text;
        for (std::size_t i = 0; i < row.size(); ++i) {
            text += row[i];
            if (i + 1 < row.size()) {
                // Each cell except the last is padded to its column's width plus two spaces.
                // Example: widths {2,1} and the row {"v","λ"} give "v", three spaces, then "λ".
                text += std::string(widths[i] - shownWidth(row[i]) + 2, ' ');
            }
        }
        // Trailing spaces left by empty last cells are cut. A line of nothing but spaces becomes
        // empty, because npos + 1 wraps to 0.
        text.erase(text.find_last_not_of(' ') + 1);
        return text + '\n';
    };
    std::string text = line(table.headers);
    for (const auto& row : table.rows) {
        text += line(row);
    }
    return text;
}

namespace {

std::string digits(const QByteArray& number) {
    return number.toStdString();
}

QByteArray speedNumber(int speedKmh) {
    return QByteArray::number(speedKmh);
}

// This is the same decimal text as speedNumber (120 gives "120"). It serves as a JSON key and as a
// CSV column suffix.
std::string speedKey(int speedKmh) {
    return std::to_string(speedKmh);
}

// Each flag with its figure, its threshold and whether it is raised.
void flagsJson(JsonText& json, std::span<const AssessmentFlag> flags) {
    json.beginArray("flags");
    for (const AssessmentFlag& flag : flags) {
        const AssessmentFlagInfo& info = assessmentFlagInfo(flag.kind);
        json.beginObject();
        json.string("flag", info.key);
        json.string("label", info.label);
        // A flag without a figure is still listed, with a null value.
        if (flag.value) {
            json.number("value", extendedNumber(*flag.value));
        } else {
            json.null("value");
        }
        json.number("threshold", extendedNumber(flag.threshold));
        json.boolean("raised", flag.raised);
        // The meaning is written only for a raised flag.
        if (flag.raised) {
            json.string("meaning", info.meaning);
        }
        json.endObject();
    }
    json.endArray();
}

// Each stop of the assessment with its figures.
void stopsJson(JsonText& json, const std::vector<AssessedStop>& stops) {
    json.beginArray("stops");
    for (const AssessedStop& stop : stops) {
        const StopFigures& f = stop.figures;
        json.beginObject();
        json.number("speed_kmh", speedNumber(stop.speedKmh));
        json.number("start_speed_kmh", speedKmhNumber(stop.record.startSpeedMs));
        json.number("distance_m", singleNumber(stop.record.distanceM));
        json.number("time_s", singleNumber(stop.record.timeS));
        json.number("steps", QByteArray::number(stop.record.steps));
        // The gradient keys are present only for a stop that has a gradient record.
        if (const auto& gradient = stop.gradientRecord) {
            json.number("gradient_distance_m", singleNumber(gradient->distanceM));
            json.number("gradient_time_s", singleNumber(gradient->timeS));
            json.number("gradient_steps", QByteArray::number(gradient->steps));
        }
        json.number("lambda_percent", extendedNumber(stop.lambdaPercent));
        if (f.tauMax) {
            json.number("tau_max", extendedNumber(f.tauMax->tau));
            json.number("tau_max_speed_kmh", speedKmhNumber(f.tauMax->speedMs));
        } else {
            json.null("tau_max");
            json.null("tau_max_speed_kmh");
        }
        if (f.tauApplied) {
            json.number("tau_applied", extendedNumber(f.tauApplied->tau));
            json.number("tau_applied_speed_kmh", speedKmhNumber(f.tauApplied->speedMs));
        } else {
            json.null("tau_applied");
            json.null("tau_applied_speed_kmh");
        }
        json.number("energy_per_wheel_mj", extendedNumber(f.energyPerWheelMj));
        if (f.peakPower) {
            json.number("peak_power_per_wheel_kw", extendedNumber(f.peakPower->perWheelKw));
        } else {
            json.null("peak_power_per_wheel_kw");
        }
        json.endObject();
    }
    json.endArray();
}

void vehicleJson(JsonText& json, const AssessedVehicle& vehicle, char separator) {
    // The static figures are written even when the assessment failed.
    if (vehicle.statics) {
        const StaticTexts statics = staticTexts(*vehicle.statics, separator);
        json.string("force", statics.force);
        json.number("force_kn", singleNumber(vehicle.statics->forceKn));
        json.string("ratio", statics.ratio);
        json.number("ratio_percent", extendedNumber(vehicle.statics->ratioPercent));
    }
    if (!vehicle.assessment) {
        // Without an assessment only the error is written, and it is empty when none was recorded.
        // None of the λ or τ keys appear then.
        json.string("error", vehicle.error.value_or(""));
        return;
    }
    const VehicleAssessment& a = *vehicle.assessment;
    json.beginObject("lambda_percent");
    // This is one key per stop speed, such as "80", matching the stops array below.
    for (const AssessedStop& stop : a.stops) {
        json.number(speedKey(stop.speedKmh).c_str(), extendedNumber(stop.lambdaPercent));
    }
    json.endObject();
    json.beginObject("tau_applied");
    for (const AssessedStop& stop : a.stops) {
        if (const auto& tau = stop.figures.tauApplied) {
            json.number(speedKey(stop.speedKmh).c_str(), extendedNumber(tau->tau));
        } else {
            json.null(speedKey(stop.speedKmh).c_str());
        }
    }
    json.endObject();
    const AssessedStop& lowest = a.lambdaMinStop();
    json.number("lambda_min_percent", extendedNumber(lowest.lambdaPercent));
    json.number("lambda_min_speed_kmh", speedNumber(lowest.speedKmh));
    json.string("lambda_min", lambdaText(lowest.lambdaPercent, separator));
    // tauMaxStop may find no stop. All three τ keys then become null.
    if (const AssessedStop* stop = a.tauMaxStop()) {
        json.number("tau_max", extendedNumber(stop->figures.tauMax->tau));
        json.number("tau_max_speed_kmh", speedKmhNumber(stop->figures.tauMax->speedMs));
        json.number("tau_max_stop_kmh", speedNumber(stop->speedKmh));
    } else {
        json.null("tau_max");
        json.null("tau_max_speed_kmh");
        json.null("tau_max_stop_kmh");
    }
    json.number("energy_per_wheel_mj", extendedNumber(a.mostEnergyStop().figures.energyPerWheelMj));
    if (const AssessedStop* stop = a.peakPowerStop()) {
        json.number("peak_power_per_wheel_kw", extendedNumber(stop->figures.peakPower->perWheelKw));
    } else {
        json.null("peak_power_per_wheel_kw");
    }
    flagsJson(json, a.flags);
    stopsJson(json, a.stops);
}

// The vehicles of the call: its --sheet files (those of its shard), or the
// one sheet of the options.
std::vector<VehicleOutcome> readCallVehicles(const Invocation& call) {
    QStringList files = call.sheetFiles;
    if (const std::optional<SampleRange> shard = fleetShard(call)) {
        // A shard keeps only its slice of the sheet files: `count` files from `first`.
        files =
            files.mid(static_cast<qsizetype>(shard->first), static_cast<qsizetype>(shard->count));
    }
    if (files.isEmpty()) {
        // An empty list becomes one empty name, which stands for the sheet of the options. The
        // result is therefore never empty, and this is what makes assessCall's front() calls
        // valid.
        files << QString();
    }
    std::vector<VehicleOutcome> read;
    for (const QString& file : files) {
        read.push_back(computeVehicle(call, file));
    }
    return read;
}

// The vehicles assessed side by side; a fleet shows its progress, and
// Ctrl-C ends the assessment with how far it got.
FleetSummary assessWithProgress(const std::vector<FleetVehicle>& vehicles,
                                const AssessmentConditions& conditions, int jobs, bool fleet) {
    const InterruptWatch interrupt;
    // Progress goes to stderr, so it never mixes with the report on stdout.
    TerminalProgress shown(WorkPieces::Vehicles, [](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stderr);
    });
    FleetProgress progress;
    if (fleet) {
        progress.progress = shown.callback();
    }
    // Unlike the progress, the Ctrl-C check is set for a single vehicle too. The InterruptWatch
    // above lives until assessFleet returns.
    progress.stopRequested = [] { return InterruptWatch::interrupted(); };
    return assessFleet(vehicles, conditions, jobs, progress);
}

}  // namespace

AssessmentOutcome assessCall(const Invocation& call) {
    const char separator = call.decimalSeparator;
    const bool fleet = isFleetCall(call);
    const std::vector<VehicleOutcome> read = readCallVehicles(call);
    // A single vehicle whose file failed ends the call with that error. A fleet records such files
    // as failures instead.
    if (!fleet && read.front().fileError) {
        throw *read.front().fileError;
    }
    AssessmentOutcome outcome;
    outcome.separator = separator;
    // A fleet uses the default conditions, because its vehicles' files may disagree. A single
    // vehicle starts from its file's conditions. In both cases the call's edits are applied on
    // top.
    outcome.conditions =
        readCallConditions(fleet ? defaultConditionTexts(separator) : read.front().fileConditions,
                           call.conditionEdits, separator);

    std::vector<FleetVehicle> vehicles;
    for (const VehicleOutcome& vehicle : read) {
        if (!vehicle.fileError) {
            // Only the vehicles that read cleanly are assessed, so the entries of the summary
            // follow their order. `next` below walks them in step.
            vehicles.push_back({vehicle.name.empty() ? vehicle.displayName : vehicle.name,
                                vehicle.sheet->numbers()});
        }
    }
    const FleetSummary summary = assessWithProgress(vehicles, outcome.conditions, call.jobs, fleet);
    // An interruption returns the conditions and the count done, out of the vehicles sent, with no
    // vehicles at all.
    if (summary.stopped || InterruptWatch::interrupted()) {
        outcome.interrupted =
            interruptedText(summary.entries.size(), vehicles.size(), WorkPieces::Vehicles);
        return outcome;
    }
    outcome.speedsKmh = summary.speedsKmh;
    std::size_t next = 0;
    for (const VehicleOutcome& vehicle : read) {
        if (vehicle.fileError) {
            AssessedVehicle failed;
            failed.name = vehicle.name;
            // The file's error gets the error box's full stop, just like the window's message.
            failed.error = errorBoxMessage(vehicle.fileError->what());
            outcome.failures.push_back(*failed.error);
            outcome.vehicles.push_back(std::move(failed));
        } else {
            // A static calculation that failed gives no figures (the
            // window's fallback "0" is no result), and says why.
            const std::optional<StaticFailure>& staticFailure = vehicle.staticResult.failure;
            outcome.vehicles.push_back(assessedVehicle(
                summary.entries.at(next++),
                staticFailure ? std::nullopt : std::optional(vehicle.staticResult)));
            // In a fleet, each failure line starts with the vehicle's name, so that lines from
            // different vehicles can be told apart.
            const std::string named = fleet ? outcome.vehicles.back().name + ": " : "";
            const std::string staticText =
                staticFailure ? staticFailureText(*staticFailure, separator) : std::string();
            if (staticFailure) {
                outcome.failures.push_back(named + staticText);
            }
            // The same fault that ended both calculations is said once.
            if (const auto& error = outcome.vehicles.back().error; error && *error != staticText) {
                outcome.failures.push_back(named + *error);
            }
        }
    }
    return outcome;
}

std::string assessmentText(const AssessmentOutcome& outcome, bool fleet, char separator) {
    std::string text = conditionsLine(outcome.conditions, separator) + "\n\n";
    if (fleet) {
        // A fleet gives one summary table and nothing per vehicle.
        return text + alignedTable(summaryTable(outcome.vehicles, outcome.speedsKmh,
                                                outcome.conditions, separator));
    }
    const AssessedVehicle& vehicle = outcome.vehicles.front();
    if (vehicle.statics) {
        const StaticTexts statics = staticTexts(*vehicle.statics, separator);
        text += "Nacisk: " + statics.force + " kN\n";
        text += "N/Q: " + statics.ratio + "\n\n";
    }
    if (!vehicle.assessment) {
        // A vehicle without an assessment shows only the conditions and its static lines.
        return text;
    }
    text += alignedTable(stopsTable(*vehicle.assessment, separator)) + '\n';
    for (const std::string& line : figureLines(*vehicle.assessment, separator)) {
        text += line + '\n';
    }
    return text;
}

QByteArray assessmentJson(const AssessmentOutcome& outcome, bool fleet) {
    // Numbers with a point and the digits of their precision; texts with
    // the separator in force, as the window shows them.
    JsonText json;
    json.beginObject();
    conditionsJson(json, outcome.conditions);
    if (fleet) {
        json.beginArray("vehicles");
        for (const AssessedVehicle& vehicle : outcome.vehicles) {
            json.beginObject();
            json.string("vehicle", vehicle.name);
            vehicleJson(json, vehicle, outcome.separator);
            json.endObject();
        }
        json.endArray();
    } else {
        json.string("vehicle", outcome.vehicles.front().name);
        vehicleJson(json, outcome.vehicles.front(), outcome.separator);
    }
    json.endObject();
    return json.text();
}

bool isFleetCall(const Invocation& call) {
    // A shard counts as a fleet even when its slice holds a single file.
    return call.sheetFiles.size() > 1 || fleetShard(call).has_value();
}

namespace {

// The header: the static figures, λ at each speed with the stop's distance
// and time (and on a gradient its own), τ, energy, power, each flag, the
// error.
std::string csvHeader(const std::vector<int>& speedsKmh, bool onGradient) {
    std::string text = "vehicle,force_kn,ratio_percent,lambda_min_percent,lambda_min_speed_kmh";
    for (int speed : speedsKmh) {
        const std::string s = speedKey(speed);
        // The columns per speed are three, plus the two gradient ones, plus τ. That makes 4 or 6,
        // the perSpeed of assessmentCsv.
        text += ",lambda_percent_" + s + ",distance_m_" + s + ",time_s_" + s;
        if (onGradient) {
            text += ",gradient_distance_m_" + s + ",gradient_time_s_" + s;
        }
        text += ",tau_applied_" + s;
    }
    text += ",tau_max,tau_max_speed_kmh,energy_per_wheel_mj,peak_power_per_wheel_kw";
    for (const AssessmentFlagInfo& flag : assessmentFlags()) {
        std::string key = flag.key;
        // A key such as "a-b" becomes the column "flag_a_b".
        std::replace(key.begin(), key.end(), '-', '_');
        text += ",flag_" + key;
    }
    text += ",error\n";
    return text;
}

// The cells of an assessed vehicle after its static figures.
void appendAssessmentCells(std::vector<std::string>& row, const VehicleAssessment& assessment,
                           bool onGradient) {
    row.push_back(digits(extendedNumber(assessment.lambdaMinStop().lambdaPercent)));
    row.push_back(speedKey(assessment.lambdaMinStop().speedKmh));
    for (const AssessedStop& stop : assessment.stops) {
        row.push_back(digits(extendedNumber(stop.lambdaPercent)));
        row.push_back(digits(singleNumber(stop.record.distanceM)));
        row.push_back(digits(singleNumber(stop.record.timeS)));
        if (onGradient) {
            const auto& gradient = stop.gradientRecord;
            // A stop without a gradient record leaves both of its cells empty, which keeps the
            // column count.
            row.push_back(gradient ? digits(singleNumber(gradient->distanceM)) : "");
            row.push_back(gradient ? digits(singleNumber(gradient->timeS)) : "");
        }
        const auto& tau = stop.figures.tauApplied;
        row.push_back(tau ? digits(extendedNumber(tau->tau)) : "");
    }
    const AssessedStop* tau = assessment.tauMaxStop();
    row.push_back(tau ? digits(extendedNumber(tau->figures.tauMax->tau)) : "");
    row.push_back(tau ? digits(speedKmhNumber(tau->figures.tauMax->speedMs)) : "");
    row.push_back(digits(extendedNumber(assessment.mostEnergyStop().figures.energyPerWheelMj)));
    const AssessedStop* power = assessment.peakPowerStop();
    row.push_back(power ? digits(extendedNumber(power->figures.peakPower->perWheelKw)) : "");
    for (const AssessmentFlag& flag : assessment.flags) {
        // A flag without a figure gives an empty cell rather than "false".
        row.push_back(!flag.value ? "" : flag.raised ? "true" : "false");
    }
    // This is the error column, empty for an assessed vehicle.
    row.push_back("");
}

}  // namespace

std::string assessmentCsv(const AssessmentOutcome& outcome, bool header) {
    // The conditions are shared by every vehicle of the outcome, so all rows and the header agree
    // on the gradient columns.
    const bool onGradient = outcome.conditions.gradientPerMille != 0;
    const std::size_t perSpeed = onGradient ? 6 : 4;
    // With `header` false, only the rows are written.
    std::string text = header ? csvHeader(outcome.speedsKmh, onGradient) : std::string();
    for (const AssessedVehicle& vehicle : outcome.vehicles) {
        std::vector<std::string> row{vehicle.name};
        row.push_back(vehicle.statics ? digits(singleNumber(vehicle.statics->forceKn)) : "");
        row.push_back(vehicle.statics ? digits(extendedNumber(vehicle.statics->ratioPercent)) : "");
        if (const auto& a = vehicle.assessment) {
            appendAssessmentCells(row, *a, onGradient);
        } else {
            // Every cell after the name up to the error is left empty. Example: two speeds on the
            // flat with three flags resize the row to 4 + 8 + 4 + 3 + 1 = 20 cells. The error then
            // becomes cell 21, the same count as the header's 5 + 8 + 4 + 3 + 1.
            row.resize(4 + perSpeed * outcome.speedsKmh.size() + 4 + assessmentFlags().size() + 1,
                       "");
            row.push_back(vehicle.error.value_or(""));
        }
        for (std::size_t i = 0; i < row.size(); ++i) {
            text += (i > 0 ? "," : "") + csvField(row[i]);
        }
        text += '\n';
    }
    return text;
}

}  // namespace welkor::cli
