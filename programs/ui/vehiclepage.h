#pragma once
// The vehicle page ("Pojazd"): the sheet's fourteen fields in four rows, each
// under a caption as wide as the field, the two results ("Nacisk", "N/Q"),
// the lists, the R check box and the preset buttons. Every change of a
// control goes to the session at once; a change of a recalculating field's
// text runs the static calculation inside the change and shows its result,
// the ratio above 85 % in the highlight colours, and the field that a
// failed calculation could not use in light red with the reason as its
// tooltip. A click into either result recalculates too.
//
// Writing the sheet (a preset, a vehicle file, "Nowy") goes through the
// controls exactly as a user's edit does, so each changed text raises its
// change event; the same text raises nothing, nor does a list or R.

#include <array>
#include <optional>
#include <vector>

#include "presets.h"
#include "sheet.h"
#include "windowpage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace welkor {

struct StaticFailure;
struct StaticResult;
class WindowSession;

class VehiclePage : public WindowPage, public EditableSheet {
    Q_OBJECT
  public:
    // Built with the defaults of the sheet and the stored results of the
    // default sheet; nothing is calculated.
    VehiclePage(WindowSession& session, QWidget* window);

    // The sheet as the controls hold it; writing is as a user's edit.
    std::string text(SheetField field) const override;
    int bearingIndex() const override;
    int materialIndex() const override;
    bool rMode() const override;
    void setText(SheetField field, const std::string& text) override;
    void setBearingIndex(int index) override;
    void setMaterialIndex(int index) override;
    void setRMode(bool on) override;
    LawTexts lawTexts() const override;
    void setLawTexts(const LawTexts& texts) override;

    std::vector<QWidget*> focusOrder() const override;

    // The law editor, as its button opens it (a modal dialog): what it
    // accepts is written into the sheet.
    void editLaw();

  signals:
    // A preset button was pressed; the window decides whether the sheet may
    // be written over.
    void presetChosen(const welkor::Preset& preset);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void addSheetFields();
    void addPresetButtons();
    // Every change of a control goes to the session.
    void followChanges();
    void fieldChanged(const SheetFieldInfo& info, const QString& text);
    void recalculate();
    void showResult(const StaticResult& result);
    void markFailedField(const std::optional<StaticFailure>& failure);
    QLineEdit* fieldEdit(SheetField field) const;

    WindowSession& session_;
    std::array<QLineEdit*, kSheetFieldCount> fieldEdits_{};  // by SheetField
    QLineEdit* forceEdit_;                                   // "Nacisk": total block force, kN
    QLineEdit* ratioEdit_;                                   // "N/Q": braking ratio, %
    QComboBox* bearingList_;                                 // "Łożyska"
    QComboBox* materialList_;                                // "Materiał"
    QCheckBox* rModeBox_;                                    // "R"
    QWidget* lawButton_;                                     // opens the law editor
    QComboBox* positionList_;                                // "Nastawienie"
    std::array<QWidget*, 3> presetButtons_{};                // 412Za empty, 412Za loaded, 111A
    std::optional<SheetField> markedField_;
};

// The tooltip of a sheet field: its meaning and unit.
QString fieldTip(SheetField field);
// The objectName of a sheet field's line edit, as in the window's design
// ("Edit1" for "Masa").
const char* sheetFieldObjectName(SheetField field);

}  // namespace welkor
