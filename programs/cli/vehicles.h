#pragma once
// What welkor-cli computes for one vehicle, and for a fleet of them on
// several threads. Each vehicle gets its own sheet, run and record; nothing
// is shared between threads but the read-only tables of the core.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assessmenttexts.h"
#include "conditiontexts.h"
#include "errors.h"
#include "options.h"
#include "recalculatingsheet.h"
#include "runrecord.h"

namespace welkor {
struct VehicleFile;
}  // namespace welkor

namespace welkor::cli {

struct VehicleOutcome {
    Command command = Command::Static;
    std::string name;  // the vehicle file's path as given, empty for a sheet built by options
    // As charts and reports name the vehicle: the file's name without
    // ".json", else the preset's key, else "bez nazwy".
    std::string displayName;
    // The vehicle could not be set up (its file does not read); nothing else
    // is filled in.
    std::optional<WelkorError> fileError;
    std::unique_ptr<RecalculatingSheet> sheet;
    TestPageValues page;
    // --write-sheet: the vehicle file as read, whose other parts the sheet
    // written back keeps (shared: the drawing module sees no vehicle file).
    std::shared_ptr<const VehicleFile> file;
    StaticResult staticResult;            // static: the final sheet's own calculation
    std::unique_ptr<RunRecord> run;       // test, report: what the run left
    std::optional<std::string> runError;  // as the error box shows it
    // assess, report: the assessment's conditions the vehicle file keeps
    // (the defaults without a file, or a file without them).
    ConditionTexts fileConditions;
    // report: the conditions the vehicle was assessed under (none when they
    // did not read), and its assessment or the error that ended it.
    std::optional<AssessmentConditions> assessmentConditions;
    std::optional<AssessedVehicle> assessed;

    bool failed() const;
};

// Computes one vehicle: `sheetFile` empty for the default sheet. A sweep's
// stops are computed `sweepJobs` at a time. When `onStop` is set, a test
// run hands it each stop as it finishes. For a trace only the sheet and the
// test page are set up: the trace is written as it is computed.
VehicleOutcome computeVehicle(const Invocation& call, const QString& sheetFile, int sweepJobs = 1,
                              const std::function<void(const StopRecord&)>& onStop = {});

// Computes every vehicle of `call.sheetFiles`, `call.jobs` at a time (each
// vehicle's sweep on the thread that took the vehicle), and hands each
// outcome to `finished` in the order given, on the calling thread, as soon
// as it and every vehicle before it are done. `progress` (may be empty) is
// called on the calling thread with the number done. Returns the number of
// vehicles handed to `finished`: fewer than given when `stopRequested`
// (may be empty), asked before each vehicle is handed over, said yes.
int computeFleet(const Invocation& call, const std::function<void(VehicleOutcome&)>& finished,
                 const std::function<void(int done, int total)>& progress,
                 const std::function<bool()>& stopRequested = {});

}  // namespace welkor::cli
