#pragma once
// Several vehicles assessed under the same conditions, side by side: each
// vehicle on its own, on as many threads as asked, the results handed back
// in the order the vehicles were given, the same for any number of threads.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assessment.h"

namespace welkor {

struct FleetVehicle {
    std::string name;  // as the caller names it (a file path as given)
    SheetNumbers sheet;
};

// One vehicle's row of the summary: its assessment, or the error that
// ended it and where that came from.
struct FleetEntry {
    std::string name;
    std::optional<VehicleAssessment> assessment;
    std::optional<WelkorError> error;
    AssessmentErrorSource source;
};

struct FleetSummary {
    std::vector<int> speedsKmh;  // the speeds assessed, ascending: every vehicle has a stop at each
    std::vector<FleetEntry> entries;  // in the order of the vehicles; fewer when stopped early
    bool stopped = false;             // `stopRequested` ended it before the last vehicle
};

struct FleetProgress {
    // Called on the calling thread whenever the number of vehicles
    // finished changes; may be empty.
    std::function<void(std::size_t finished, std::size_t count)> progress;
    // Asked on the calling thread after each vehicle but the last is taken;
    // true ends the summary there (the vehicles being computed are let go).
    // May be empty.
    std::function<bool()> stopRequested;
    // The vehicles are assessed off the calling thread even with one job or
    // one vehicle, and `progress` and `stopRequested` are also called while
    // the caller waits long for a vehicle, so that it answers (a window's
    // Esc) while one vehicle takes long; its stop then ends within a
    // stretch of steps.
    bool callerStaysFree = false;
};

// Assesses every vehicle, `jobs` at a time. Throws the error of a condition
// that does not hold (checkConditions) before any vehicle is assessed; a
// vehicle's own error goes into its entry.
FleetSummary assessFleet(const std::vector<FleetVehicle>& vehicles,
                         const AssessmentConditions& conditions, int jobs,
                         const FleetProgress& progress = {});

}  // namespace welkor
