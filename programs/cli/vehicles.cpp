#include "vehicles.h"

#include <atomic>
#include <utility>

#include "callconditions.h"
#include "errors.h"
#include "lawtablefile.h"
#include "numberformat.h"
#include "orderedresults.h"
#include "presets.h"
#include "runinputs.h"
#include "vehiclefile.h"

namespace welkor::cli {

namespace {

// About what a vehicle's sheet (its texts, numbers and static result) and
// its assessment hold, for the memory of vehicles waiting in order.
constexpr std::size_t kSheetBytes = 8192;

// A report's assessment of its vehicle, under the conditions of the call
// (those its file keeps under the options, when it is the only vehicle).
void assessForReport(const Invocation& call, VehicleOutcome& vehicle) {
    const char separator = call.decimalSeparator;
    const bool fleet = call.sheetFiles.size() > 1;
    TypedAssessment typed = assessUnderTexts(
        vehicle.name.empty() ? vehicle.displayName : vehicle.name, vehicle.sheet->numbers(),
        vehicle.staticResult,
        callConditionTexts(call, fleet ? defaultConditionTexts(separator) : vehicle.fileConditions),
        separator);
    vehicle.assessmentConditions = typed.conditions;
    vehicle.assessed = std::move(typed.vehicle);
}

// The laws and the position the options give; each law selects its
// material unless --material was given. False when the law's table file
// could not be read (the outcome then holds its error).
bool applyLawEdits(const SheetEdits& edits, EditableSheet& sheet, char separator,
                   VehicleOutcome& out) {
    LawTexts laws = sheet.lawTexts();
    std::optional<BlockMaterial> selected;
    if (edits.lawCoefficients) {
        laws.coefficients = *edits.lawCoefficients;
        selected = BlockMaterial::Parametric;
    }
    if (edits.lawSet) {
        const ParametricPreset& set = parametricPresets()[*edits.lawSet];
        for (std::size_t i = 0; i < laws.coefficients.size(); ++i) {
            laws.coefficients[i] = formatGeneral(set.coefficients[i], separator);
        }
        selected = BlockMaterial::Parametric;
    }
    if (!edits.lawTableFile.isEmpty()) {
        try {
            laws.speedTable = readLawTableFile(edits.lawTableFile, separator);
        } catch (const FileError& e) {
            out.fileError = e;
            return false;
        }
        selected = BlockMaterial::Table;
    }
    if (edits.constantMu) {
        laws.constantMu = *edits.constantMu;
        selected = BlockMaterial::Constant;
    }
    if (edits.position) {
        laws.position = *edits.position;
    }
    if (edits.gFillTime) {
        laws.gFillTime = *edits.gFillTime;
    }
    sheet.setLawTexts(laws);
    if (selected && !edits.materialIndex) {
        sheet.setMaterialIndex(static_cast<int>(*selected));
    }
    return true;
}

// The options' changes of the sheet, in the order the sheet takes them: a
// preset first, then the field texts and the lists.
void applySheetEdits(const SheetEdits& edits, char separator, VehicleOutcome& out) {
    RecalculatingSheet& sheet = *out.sheet;
    if (edits.presetKey != nullptr) {
        applyPreset(*findPreset(edits.presetKey), sheet, separator);
        out.displayName = findPreset(edits.presetKey)->caption;
    }
    for (const auto& [field, text] : edits.texts) {
        sheet.setText(field, text);
    }
    if (edits.bearingIndex) {
        sheet.setBearingIndex(*edits.bearingIndex);
    }
    if (edits.materialIndex) {
        sheet.setMaterialIndex(*edits.materialIndex);
    }
    if (edits.rMode) {
        sheet.setRMode(*edits.rMode);
    }
}

}  // namespace

bool VehicleOutcome::failed() const {
    // A report states a fallback of the static calculation as it shows it.
    return fileError || runError || (command == Command::Static && staticResult.failure) ||
           (assessed && assessed->error);
}

VehicleOutcome computeVehicle(const Invocation& call, const QString& sheetFile, int sweepJobs,
                              const std::function<void(const StopRecord&)>& onStop) {
    const char separator = call.decimalSeparator;
    VehicleOutcome out;
    out.command = call.command;
    out.displayName = "bez nazwy";
    out.fileConditions = defaultConditionTexts(separator);
    out.sheet = std::make_unique<RecalculatingSheet>(separator);
    RecalculatingSheet& sheet = *out.sheet;
    if (!sheetFile.isEmpty()) {
        out.name = sheetFile.toStdString();
        out.displayName = vehicleNameOfPath(sheetFile).toStdString();
        try {
            VehicleFile file = loadVehicleFile(sheetFile, sheet, out.page, separator);
            out.fileConditions = assessmentConditionsOf(file.document, separator);
            if (!call.writeSheet.isEmpty()) {
                out.file = std::make_shared<const VehicleFile>(std::move(file));
            }
        } catch (const VehicleFileError& e) {
            out.fileError = e;
            return out;
        }
    }
    applySheetEdits(call.edits, separator, out);
    if (!applyLawEdits(call.edits, sheet, separator, out)) {
        return out;
    }
    if (call.speedText) {
        out.page.speed = *call.speedText;
    }
    out.page.sweep = out.page.sweep || call.sweep;

    if (call.command == Command::Static || call.command == Command::Report ||
        call.command == Command::Assess || call.command == Command::Etcs) {
        // The sheet's own calculation as it finally stands, whatever the
        // order in which the options changed it.
        out.staticResult = sheet.recalculate();
        if (call.command == Command::Static || call.command == Command::Assess ||
            call.command == Command::Etcs) {
            return out;
        }
    }
    if (call.command == Command::Trace || call.command == Command::Solve ||
        call.command == Command::Margins) {
        return out;
    }
    out.run = std::make_unique<RunRecord>();
    out.run->onStop = onStop;
    const RunEnd end =
        runBrakeTest(readRunInputs(sheet.numbers(), out.page, separator), *out.run, sweepJobs);
    if (end.error) {
        out.runError = errorBoxMessage(end.error->what());
    }
    out.run->onStop = nullptr;
    if (call.command == Command::Report) {
        assessForReport(call, out);
    }
    return out;
}

int computeFleet(const Invocation& call, const std::function<void(VehicleOutcome&)>& finished,
                 const std::function<void(int done, int total)>& progress,
                 const std::function<bool()>& stopRequested) {
    int handed = 0;
    // Each vehicle's own sweep runs on the thread that took the vehicle.
    forEachInOrder<VehicleOutcome>(
        static_cast<std::size_t>(call.sheetFiles.size()), call.jobs,
        [&call](std::size_t index, const std::atomic<bool>&) {
            return computeVehicle(call, call.sheetFiles.at(static_cast<qsizetype>(index)));
        },
        [&](std::size_t, VehicleOutcome&& outcome) {
            // A vehicle computed while the stop was asked may hold a run
            // that the question cut short: it is not handed over.
            if (stopRequested && stopRequested()) {
                return false;
            }
            finished(outcome);
            ++handed;
            return true;
        },
        progress ? std::function<void(std::size_t, std::size_t)>(
                       [&progress](std::size_t done, std::size_t total) {
                           progress(static_cast<int>(done), static_cast<int>(total));
                       })
                 : std::function<void(std::size_t, std::size_t)>(),
        // What a vehicle waiting to be written holds: above all its run's
        // stops, and its sheet's texts.
        [](const VehicleOutcome& outcome) {
            std::size_t bytes = sizeof(VehicleOutcome) + kSheetBytes;
            if (outcome.run) {
                bytes += sizeof(RunRecord) + outcome.run->stops.capacity() * sizeof(StopRecord);
            }
            return bytes;
        });
    return handed;
}

}  // namespace welkor::cli
