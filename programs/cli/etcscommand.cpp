/*
 * Runs the etcs command. It assesses the call's sheet files through assessCall, converts each
 * assessed vehicle into an ETCS comparison with compareWithConversionModel, and prints the result
 * as Polish text, JSON or CSV. Each vehicle is held in an EtcsVehicle carrying a comparison, an
 * error text, or both. Vehicles that failed are kept in the output next to the others instead of
 * being dropped. With several sheet files the output names each vehicle; with one, a vehicle
 * without a comparison prints only its error. The exit status tells usage errors, interruption,
 * any failed vehicle, or success apart.
 */
#include "etcscommand.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "assesscommand.h"
#include "etcstexts.h"
#include "interrupt.h"
#include "jsontext.h"
#include "traceexport.h"
#include "writers.h"

namespace welkor::cli {

namespace {

// One vehicle converted, or why it was not.
struct EtcsVehicle {
    std::string name;
    std::optional<EtcsComparison> comparison;
    // The speed of the assessment's lowest-λ stop, filled only when the conversion succeeds;
    // otherwise it stays 0.
    int lambdaSpeedKmh = 0;
    // Taken from the assessment's error or replaced by a conversion refusal. Any error that is set
    // makes the vehicle count as a failure in runEtcs, even if a comparison exists.
    std::optional<std::string> error;  // as the error box shows it
};

// The formatted number's bytes are used as they are, so the CSV shows the same number texts as the
// JSON.
std::string digits(const QByteArray& number) {
    return number.toStdString();
}

void stepsJson(JsonText& json, const char* key, const BrakeSteps& steps) {
    json.beginArray(key);
    for (const DecelerationStep& step : steps.steps) {
        json.beginObject();
        json.number("from_kmh", extendedNumber(step.fromKmh));
        // A step without an upper speed is written as JSON null instead of leaving out the key.
        if (step.toKmh) {
            json.number("to_kmh", extendedNumber(*step.toKmh));
        } else {
            json.null("to_kmh");
        }
        json.number("decel_ms2", extendedNumber(step.decelerationMs2));
        json.endObject();
    }
    json.endArray();
}

void vehicleJson(JsonText& json, const EtcsVehicle& vehicle, bool fleet) {
    if (fleet) {
        json.string("vehicle", vehicle.name);
    }
    // A vehicle without a comparison writes only its error (empty if none), after its name when in
    // a fleet.
    if (!vehicle.comparison) {
        json.string("error", vehicle.error.value_or(""));
        return;
    }
    const EtcsComparison& c = *vehicle.comparison;
    const ConversionInputs& inputs = c.model.inputs;
    json.number("lambda_percent", extendedNumber(inputs.lambdaPercent));
    json.number("lambda_speed_kmh", QByteArray::number(vehicle.lambdaSpeedKmh));
    json.number("train_length_m", extendedNumber(inputs.trainLengthM));
    json.string("category", trainCategoryInfo(inputs.category).key);
    json.string("position", brakePositionInfo(inputs.position).key);
    json.number("v_lim_kmh", extendedNumber(c.model.emergency.vLimKmh));
    json.number("service_lambda0_percent", extendedNumber(c.model.service.lambda0));
    json.number("service_v_lim_kmh", extendedNumber(c.model.service.vLimKmh));
    stepsJson(json, "emergency_steps", c.model.emergency);
    stepsJson(json, "service_steps", c.model.service);
    json.number("t_emergency_s", extendedNumber(c.model.tEmergencyS));
    json.number("t_service_s", extendedNumber(c.model.tServiceS));
    json.beginArray("stops");
    for (const EtcsStop& stop : c.stops) {
        json.beginObject();
        json.number("speed_kmh", QByteArray::number(stop.speedKmh));
        json.number("distance_m", extendedNumber(stop.distanceM));
        json.number("simulated_distance_m", singleNumber(stop.simulatedDistanceM));
        json.endObject();
    }
    json.endArray();
}

std::string etcsJson(const std::vector<EtcsVehicle>& vehicles, bool fleet) {
    JsonText json;
    json.beginObject();
    // For a fleet the top object holds a "vehicles" array; for a single vehicle its keys sit
    // directly in the top object. front() requires at least one vehicle.
    if (fleet) {
        json.beginArray("vehicles");
        for (const EtcsVehicle& vehicle : vehicles) {
            json.beginObject();
            vehicleJson(json, vehicle, true);
            json.endObject();
        }
        json.endArray();
    } else {
        vehicleJson(json, vehicles.front(), false);
    }
    json.endObject();
    return json.text().toStdString();
}

// A row per vehicle and speed; the vehicle's figures repeated on each.
std::string etcsCsv(const std::vector<EtcsVehicle>& vehicles) {
    // The header has nine columns. A failure row is the name, seven empty fields and the error; a
    // stop row leaves the error empty by ending in ",".
    std::string text =
        "vehicle,lambda_percent,v_lim_kmh,t_emergency_s,t_service_s,speed_kmh,distance_m,"
        "simulated_distance_m,error\n";
    for (const EtcsVehicle& vehicle : vehicles) {
        if (!vehicle.comparison) {
            text +=
                csvField(vehicle.name) + ",,,,,,,," + csvField(vehicle.error.value_or("")) + '\n';
            continue;
        }
        const EtcsComparison& c = *vehicle.comparison;
        // One row per stop, with the vehicle's figures repeated, so a converted vehicle with no
        // stops writes no row.
        for (const EtcsStop& stop : c.stops) {
            text += csvField(vehicle.name) + ',' +
                    digits(extendedNumber(c.model.inputs.lambdaPercent)) + ',' +
                    digits(extendedNumber(c.model.emergency.vLimKmh)) + ',' +
                    digits(extendedNumber(c.model.tEmergencyS)) + ',' +
                    digits(extendedNumber(c.model.tServiceS)) + ',' +
                    std::to_string(stop.speedKmh) + ',' + digits(extendedNumber(stop.distanceM)) +
                    ',' + digits(singleNumber(stop.simulatedDistanceM)) + ",\n";
        }
    }
    return text;
}

std::string vehicleText(const EtcsVehicle& vehicle, bool fleet, char separator) {
    std::string text;
    if (fleet) {
        text += "Pojazd: " + vehicle.name + '\n';
    }
    if (!vehicle.comparison) {
        // A vehicle without a comparison shows only the refusal label and its error text, skipping
        // the tables.
        return text + "Brak danych ETCS: " + vehicle.error.value_or("") + '\n';
    }
    const EtcsComparison& c = *vehicle.comparison;
    text += etcsTrainLine(c, vehicle.lambdaSpeedKmh, separator) + '\n';
    for (const std::string& line : etcsFigureLines(c, separator)) {
        text += line + '\n';
    }
    text += "\nStopnie opóźnienia, hamowanie nagłe:\n" +
            alignedTable(etcsStepsTable(c.model.emergency, separator));
    text += "\nStopnie opóźnienia, hamowanie służbowe:\n" +
            alignedTable(etcsStepsTable(c.model.service, separator));
    text +=
        "\nDroga hamowania (hamowanie nagłe):\n" + alignedTable(etcsDistanceTable(c, separator));
    return text;
}

}  // namespace

int runEtcs(const Invocation& call, const Printer& print) {
    AssessmentOutcome outcome;
    try {
        // Both kinds of error from the assessment end in kExitUsage. A UsageError gets the program
        // prefix here, while a WelkorError is formatted by errorLine.
        outcome = assessCall(call);
    } catch (const UsageError& e) {
        print.err("welkor-cli: " + std::string(e.what()) + '\n');
        return kExitUsage;
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
        return kExitUsage;
    }
    // An interruption is reported before anything goes to standard output, so no partial result is
    // printed.
    if (outcome.interrupted) {
        print.err("welkor-cli: " + *outcome.interrupted + ".\n");
        return kExitInterrupted;
    }
    // Fleet mode depends on the number of sheet files given, not on how many vehicles the
    // assessment returned.
    const bool fleet = call.sheetFiles.size() > 1;
    std::vector<EtcsVehicle> vehicles;
    std::vector<std::string> failures;
    for (const AssessedVehicle& assessed : outcome.vehicles) {
        EtcsVehicle vehicle{assessed.name, std::nullopt, 0, assessed.error};
        if (assessed.assessment) {
            try {
                vehicle.comparison = compareWithConversionModel(
                    *assessed.assessment, outcome.conditions, assessed.assessment->position);
                vehicle.lambdaSpeedKmh = assessed.assessment->lambdaMinStop().speedKmh;
            } catch (const ConversionLimitError& e) {
                vehicle.error = etcsRefusalText(e, *assessed.assessment, outcome.separator);
            }
        }
        if (vehicle.error) {
            // In a fleet each failure is prefixed with the vehicle's name, so the messages written
            // to standard error can be told apart.
            failures.push_back(fleet ? vehicle.name + ": " + *vehicle.error : *vehicle.error);
        }
        vehicles.push_back(std::move(vehicle));
    }
    // A single vehicle that is refused writes nothing but the refusal.
    if (!fleet && !vehicles.front().comparison) {
        // With one sheet file, a vehicle without a comparison ends the call with kExitFailed
        // before any output in the chosen format.
        print.err("welkor-cli: " + failures.front() + '\n');
        return kExitFailed;
    }
    switch (call.format) {
        case Format::Text: {
            std::string text;
            for (std::size_t i = 0; i < vehicles.size(); ++i) {
                text += (i > 0 ? "\n" : "") + vehicleText(vehicles[i], fleet, outcome.separator);
            }
            print.out(text);
            break;
        }
        case Format::Json:
            print.out(etcsJson(vehicles, fleet));
            break;
        case Format::Csv:
            print.out(etcsCsv(vehicles));
            break;
    }
    // Failures go to standard error only after the whole output is written. A fleet with some
    // failed vehicles still prints the others but exits with kExitFailed.
    for (const std::string& failure : failures) {
        print.err("welkor-cli: " + failure + '\n');
    }
    return failures.empty() ? kExitOk : kExitFailed;
}

}  // namespace welkor::cli
