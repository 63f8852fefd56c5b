#pragma once
// welkor-cli's outputs: text for people, JSON and CSV for machines. Each
// writer returns what it writes; the caller decides where it goes and when.

#include <QJsonObject>

#include <string>

#include "options.h"
#include "vehicles.h"

namespace welkor::cli {

// The line above a vehicle's text among several: its name ("== a.json ==").
std::string fleetHeading(const std::string& name);
// One vehicle as text. `fleet`: the vehicle is one of several and gets a
// heading. `logStreamed`: its log lines went out as the run appended them.
std::string vehicleText(const VehicleOutcome& vehicle, Command command, bool fleet,
                        bool logStreamed);
// One vehicle as a JSON object; in a fleet it names the vehicle.
QJsonObject vehicleJson(const VehicleOutcome& vehicle, Command command, bool fleet);
std::string jsonText(const QJsonDocument& document);
// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);
// A test run's stops as CSV rows; in a fleet each row starts with the
// vehicle's name.
std::string csvHeader(bool fleet);
std::string vehicleCsv(const VehicleOutcome& vehicle, bool fleet);

// An error as the tool reports it, the way the window's error box shows it
// (a full stop added); a message of the number reader or the arithmetic,
// which does not say what it was reading or computing with, comes after the
// caption of the field it came from, where one is known.
std::string errorText(const WelkorError& error, const RunErrorSource& source = {});
// Why the static calculation failed, after the caption of its field where
// it has one: "Masa: Floating point division by zero."; a text that does
// not read as a number with the separator in force and the option that
// takes the other.
std::string staticFailureText(const StaticFailure& failure, char decimalSeparator);
// The line for standard error: "welkor-cli: " and the error's text.
std::string errorLine(const WelkorError& error, const RunErrorSource& source = {});

// The message for standard error when a vehicle failed: its name (in a
// fleet), then the reason ("Masa: Floating point division by zero.").
std::string failureMessage(const VehicleOutcome& vehicle, bool fleet);

}  // namespace welkor::cli
