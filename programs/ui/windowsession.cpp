/*
 * Holds the sheet, the assessment condition texts, what names the vehicle (a file path or a preset
 * caption) and the runs. Each setter writes into the sheet and then calls sheetChanged.
 * vehicleModified compares the present state against one of two baselines: started_, the sheet
 * contents at construction, at a preset or at a clear, when no file is open; stored_, the whole
 * document at open or save, when one is.
 */
#include "windowsession.h"

#include <utility>

#include "assessmenttexts.h"

namespace welkor {

WindowSession::WindowSession(char decimalSeparator)
    : sheet_(decimalSeparator), assessmentConditions_(defaultConditionTexts(decimalSeparator)) {
    // The first baseline, so a new window's sheet starts out unmodified.
    sheetStarted();
}

void WindowSession::setSheetText(SheetField field, const std::string& text) {
    sheet_.setText(field, text);
    sheetChanged();
}

void WindowSession::setBearingIndex(int index) {
    sheet_.setBearingIndex(index);
    sheetChanged();
}

void WindowSession::setMaterialIndex(int index) {
    sheet_.setMaterialIndex(index);
    sheetChanged();
}

void WindowSession::setLawTexts(const LawTexts& texts) {
    // Equal laws return early, so sheetChanged is not raised for them.
    if (texts == sheet_.lawTexts()) {
        return;
    }
    sheet_.setLawTexts(texts);
    sheetChanged();
}

void WindowSession::setRMode(bool on) {
    sheet_.setRMode(on);
    sheetChanged();
}

QString WindowSession::vehicleName() const {
    // The file's name comes before a preset's caption; "bez nazwy" is used only when neither is
    // set.
    if (!filePath_.isEmpty()) {
        return vehicleNameOfPath(filePath_);
    }
    if (!presetCaption_.isEmpty()) {
        return presetCaption_;
    }
    return QStringLiteral("bez nazwy");
}

bool WindowSession::vehicleModified() const {
    if (!filePath_.isEmpty()) {
        // With a file, the whole document (test page and conditions included) is compared; without
        // one, only the sheet's fields, lists, R and laws.
        return stored_ && *stored_ != document();
    }
    return started_ && *started_ != sheetContents();
}

VehicleDocument WindowSession::document() const {
    VehicleDocument document = documentOf(sheet_, testPage_, decimalSeparator());
    welkor::setAssessmentConditions(document, assessmentConditions_, decimalSeparator());
    return document;
}

void WindowSession::presetApplied(const QString& caption) {
    presetCaption_ = caption;
    sheetStarted();
}

void WindowSession::vehicleCleared() {
    // Clearing also drops the open file and the preset, so vehicleName falls back to "bez nazwy"
    // and the new baseline is started_.
    assessmentConditions_ = defaultConditionTexts(decimalSeparator());
    filePath_.clear();
    presetCaption_.clear();
    stored_.reset();
    file_.reset();
    sheetStarted();
}

void WindowSession::fileOpened(VehicleFile file) {
    filePath_ = file.path;
    presetCaption_.clear();
    // Taken from the document the session holds at this call, so anything written into the sheet
    // after it counts as a change.
    stored_ = document();
    file_ = std::move(file);
}

VehicleFile WindowSession::fileToSave(const QString& path) const {
    // With an open file, the sheet is written into a copy of it under the new path; without one, a
    // new file is built and named from the path.
    if (file_) {
        VehicleFile file = *file_;
        file.path = path;
        return withSheetWritten(file, document(), decimalSeparator(), true);
    }
    VehicleDocument named = document();
    named.name = vehicleNameOfPath(path).toStdString();
    return newVehicleFile(path, named);
}

void WindowSession::fileSaved(VehicleFile file) {
    filePath_ = file.path;
    stored_ = document();
    file_ = std::move(file);
}

void WindowSession::beginRun() {
    // Keeps the test page as it stood at the start of the run, so the log and the report use those
    // settings even if the page changes later.
    lastRunPage_ = testPage_;
    reportFresh_ = true;
}

void WindowSession::logRun(bool clearedLog) {
    lastRunClearedLog_ = clearedLog;
    // A run that cleared the log leaves only itself in loggedRuns_.
    if (clearedLog) {
        loggedRuns_.clear();
    }
    const std::optional<RunEnd>& end = runRecord_.end;
    // With no end in the record, the entry gets no stops and no stop-at-start time.
    loggedRuns_.push_back({sheet_.numbers(), lastRunPage_.sweep,
                           end ? end->stops : std::vector<StopRecord>{}, vehicleName(),
                           end ? end->stoppedAtStartMs : std::nullopt});
}

VehicleReport WindowSession::report() const {
    const std::string name = vehicleName().toStdString();
    const char separator = decimalSeparator();
    // The brake assessment under the conditions the vehicle keeps.
    const TypedAssessment assessed = assessUnderTexts(name, sheet_.numbers(), sheet_.result(),
                                                      assessmentConditions(), separator);
    // conditions is null when the assessment returned none.
    return assembleVehicleReport(
        {.vehicleName = name,
         .sheet = sheet_,
         .numbers = sheet_.numbers(),
         .result = sheet_.result(),
         .page = lastRunPage_,
         .run = runRecord_,
         .decimalSeparator = separator,
         .assessed = &assessed.vehicle,
         .conditions = assessed.conditions ? &*assessed.conditions : nullptr,
         .design = &design_});
}

SheetContents WindowSession::sheetContents() const {
    SheetContents contents;
    for (const SheetFieldInfo& info : sheetFields()) {
        // The texts are indexed by each field's enum value.
        contents.texts[static_cast<std::size_t>(info.field)] = sheet_.text(info.field);
    }
    contents.bearingIndex = sheet_.bearingIndex();
    contents.materialIndex = sheet_.materialIndex();
    contents.rMode = sheet_.rMode();
    contents.laws = sheet_.lawTexts();
    return contents;
}

void WindowSession::sheetStarted() {
    started_ = sheetContents();
}

}  // namespace welkor
