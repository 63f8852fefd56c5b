#pragma once
// What the window knows, held as values and without a widget: the vehicle
// sheet and the test page as they stand, the sheet's static result, the
// vehicle's file, the runs the results log holds, the last run's record and
// the test page it read, and whether a report may use that run. The pages
// write every change of their controls here as it happens; the report, the
// chart window and the vehicle files read it, never a control's text or the
// window's title.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "conditiontexts.h"
#include "presets.h"
#include "recalculatingsheet.h"
#include "runrecord.h"
#include "sheet.h"
#include "staticbrakeforce.h"
#include "testrun.h"
#include "vehiclefile.h"
#include "vehiclereport.h"

namespace welkor {

// A run as the results log holds it, for the chart window.
struct LoggedRun {
    SheetNumbers numbers;  // of the sheet as the run read it
    bool sweep = false;
    std::vector<StopRecord> stops;  // the stops it finished
    QString vehicle;
    // The start speed (m/s) of the stop during which the user stopped it.
    std::optional<float> interruptedAtMs;
};

class WindowSession {
  public:
    // The default sheet and test page, with the stored results of the
    // default sheet: nothing is calculated before the first edit.
    explicit WindowSession(char decimalSeparator);

    // The separator of the regional settings, as taken at the start and at
    // the last change of the settings.
    char decimalSeparator() const { return sheet_.decimalSeparator(); }
    void setDecimalSeparator(char decimalSeparator) {
        sheet_.setDecimalSeparator(decimalSeparator);
    }

    // --- The vehicle sheet and the test page as they stand. A changed text
    // of a field that feeds the static calculation runs it at once, inside
    // the change. Any change of the sheet (a text, a list, R) makes the last
    // run out of date for a report; the test page does not.
    const RecalculatingSheet& sheet() const { return sheet_; }
    const TestPageValues& testPage() const { return testPage_; }
    void setSheetText(SheetField field, const std::string& text);
    void setBearingIndex(int index);
    void setMaterialIndex(int index);
    void setRMode(bool on);
    void setLawTexts(const LawTexts& texts);
    void setSpeedText(const std::string& text) { testPage_.speed = text; }
    void setSweep(bool on) { testPage_.sweep = on; }
    void setClear(bool on) { testPage_.clear = on; }
    // `listener` is called after every change of the sheet (a window whose
    // results were made of the sheet marks them as out of date).
    void whenSheetChanges(std::function<void()> listener) const {
        sheetListeners_.push_back(std::move(listener));
    }

    // --- "Nacisk" and "N/Q": the static result of the sheet as last
    // calculated (before the first edit, the stored one of the default
    // sheet), and one more calculation, as a click into a result asks.
    const StaticResult& staticResult() const { return sheet_.result(); }
    const StaticResult& recalculate() { return sheet_.recalculate(); }

    // --- The vehicle's file. A vehicle with a file counts as changed when
    // its content differs from what it was right after the last load or
    // save; one without ("bez nazwy") when its sheet differs from the one
    // it was started with (at start-up, by "Nowy" or by a preset; the test
    // page alone does not count).
    // The current file, empty when the vehicle has none.
    const QString& filePath() const { return filePath_; }
    // The file's base name; else the caption of the preset last applied;
    // else "bez nazwy".
    QString vehicleName() const;
    bool vehicleModified() const;
    // The file content of the sheet, the test page and the assessment's
    // conditions as they stand.
    VehicleDocument document() const;
    // The brake assessment's conditions as last assessed under, or as the
    // vehicle's file keeps them (the defaults for a new vehicle); a file
    // keeps them when they are not the defaults.
    const ConditionTexts& assessmentConditions() const { return assessmentConditions_; }
    void setAssessmentConditions(const ConditionTexts& conditions) {
        assessmentConditions_ = conditions;
    }
    // A preset was written into the sheet: the vehicle starts from it.
    void presetApplied(const QString& caption);
    // "Nowy" wrote the default sheet: no file, no preset.
    void vehicleCleared();
    // The file was loaded into the sheet, the test page and the conditions.
    void fileOpened(VehicleFile file);
    // What "Zapisz" or "Zapisz jako" writes at `path`: the document opened
    // (or last saved), with its name and everything else it holds, and the
    // sheet, the test page and the conditions as they stand written into
    // it; a vehicle without a file gets a new document named after `path`.
    VehicleFile fileToSave(const QString& path) const;
    // The file was written.
    void fileSaved(VehicleFile file);

    // --- Runs. A run begins: the test page as it reads it is the one the
    // report states, and the report may use the run until the sheet
    // changes.
    void beginRun();
    // Told every event of the run by the window's one listener.
    RunRecord& runRecord() { return runRecord_; }
    const RunRecord& runRecord() const { return runRecord_; }
    // The run that just ended joins the runs of the log, which it emptied
    // first when it cleared the log.
    void logRun(bool clearedLog);
    const std::vector<LoggedRun>& loggedRuns() const { return loggedRuns_; }
    bool lastRunClearedLog() const { return lastRunClearedLog_; }
    // Whether the sheet is still the one the last run read (false before
    // any run).
    bool reportFresh() const { return reportFresh_; }
    // --- The last solve and the last margin study, each with the sheet it
    // was made on: the design window writes them, the report takes them.
    const DesignRecord& designRecord() const { return design_; }
    DesignRecord& designRecord() { return design_; }

    // The report of the sheet as it stands, of the last run, of the
    // assessment under the vehicle's conditions and of the design records
    // (those made on another sheet are left out).
    VehicleReport report() const;

  private:
    void sheetChanged() {
        reportFresh_ = false;
        for (const std::function<void()>& listener : sheetListeners_) {
            listener();
        }
    }
    SheetContents sheetContents() const;
    // The sheet as it stands is the one the user starts from.
    void sheetStarted();

    RecalculatingSheet sheet_;
    TestPageValues testPage_;
    ConditionTexts assessmentConditions_;

    QString filePath_;
    QString presetCaption_;
    // The file content right after the last load or save.
    std::optional<VehicleDocument> stored_;
    // The document opened or last saved, as it is in the file.
    std::optional<VehicleFile> file_;
    // Without a file: the sheet the user started from.
    std::optional<SheetContents> started_;
    mutable std::vector<std::function<void()>> sheetListeners_;

    RunRecord runRecord_;
    TestPageValues lastRunPage_;
    std::vector<LoggedRun> loggedRuns_;
    DesignRecord design_;
    bool lastRunClearedLog_ = false;
    bool reportFresh_ = false;
};

}  // namespace welkor
