/*
 * Checks the conditions once, before any vehicle. forEachInOrder then runs assess on up to `jobs`
 * threads and hands each entry to take in vehicle order. take appends the entry and decides
 * whether the summary goes on.
 */
#include "fleet.h"

#include <atomic>

#include "orderedresults.h"
#include "stop.h"

namespace welkor {

FleetSummary assessFleet(const std::vector<FleetVehicle>& vehicles,
                         const AssessmentConditions& conditions, int jobs,
                         const FleetProgress& progress) {
    checkConditions(conditions);
    FleetSummary summary;
    summary.speedsKmh = assessedSpeedsKmh(conditions);
    summary.entries.reserve(vehicles.size());
    // One vehicle's WelkorError is caught into its entry, so it does not end the fleet;
    // assessVehicle fills `source`.
    const auto assess = [&](std::size_t index, const std::atomic<bool>& cancelled) {
        const FleetVehicle& vehicle = vehicles[index];
        FleetEntry entry;
        entry.name = vehicle.name;
        try {
            entry.assessment = assessVehicle(vehicle.sheet, conditions, &entry.source, &cancelled);
        } catch (const WelkorError& e) {
            entry.error = e;
        }
        return entry;
    };
    const auto take = [&](std::size_t, FleetEntry&& entry) {
        // An error while a stop cancellation is requested may come from that request, so the entry
        // is dropped and the summary ends.
        if (entry.error && StopCancellation::requested()) {
            summary.stopped = true;  // its stops may have been cut by the request
            return false;
        }
        summary.entries.push_back(std::move(entry));
        // Not asked after the last vehicle, since nothing would be left to stop.
        if (summary.entries.size() < vehicles.size() && progress.stopRequested &&
            progress.stopRequested()) {
            summary.stopped = true;
            return false;
        }
        return true;
    };
    OrderedWatch watch;
    watch.progress = progress.progress;
    // Otherwise stopRequested is asked only in take, between vehicles.
    if (progress.callerStaysFree) {
        watch.stopRequested = progress.stopRequested;
    }
    watch.callerStaysFree = progress.callerStaysFree;
    if (!forEachInOrder<FleetEntry>(vehicles.size(), jobs, assess, take, watch)) {
        summary.stopped = true;
    }
    return summary;
}

}  // namespace welkor
