#pragma once
// welkor-cli's brake assessment: the conditions a call gives, the vehicles
// assessed under them (one vehicle, or several side by side), and what the
// tool writes of them: text for people, JSON and CSV for machines.

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

#include "assessmenttexts.h"
#include "callconditions.h"
#include "conditiontexts.h"
#include "options.h"
#include "vehicles.h"

namespace welkor::cli {

// The assessment of the vehicles of a call.
struct AssessmentOutcome {
    AssessmentConditions conditions;
    std::vector<int> speedsKmh;             // the speeds assessed, ascending
    std::vector<AssessedVehicle> vehicles;  // in the order given
    char separator = ',';                   // of the texts
    // For standard error, a line each: a vehicle that could not be
    // assessed, named in a fleet unless its file's message names it.
    std::vector<std::string> failures;
    // Ctrl-C ended the assessment: how far it got ("przerwano po 3 z 200
    // pojazdów"); nothing else is to be written.
    std::optional<std::string> interrupted;
};

// Assesses the call's vehicles, `call.jobs` at a time, under the
// conditions of the call. The one vehicle file given that cannot be read,
// and conditions that do not read or hold, are usage errors (UsageError);
// a vehicle of several whose file does not read, or whose assessment
// fails, has its error in its entry.
AssessmentOutcome assessCall(const Invocation& call);

// A table as text, each column as wide as its widest cell, two spaces
// between columns.
std::string alignedTable(const TextTable& table);

// The outcome as the tool writes it; `fleet`: several vehicles, side by
// side.
std::string assessmentText(const AssessmentOutcome& outcome, bool fleet, char decimalSeparator);
QByteArray assessmentJson(const AssessmentOutcome& outcome, bool fleet);
// `header` false leaves out the first line: the rows of a fleet's shard
// after the first, which follow the first shard's.
std::string assessmentCsv(const AssessmentOutcome& outcome, bool header = true);
// Whether the call assesses a fleet (several --sheet files, or a shard of
// them): vehicles side by side, the conditions the fleet's.
bool isFleetCall(const Invocation& call);

}  // namespace welkor::cli
