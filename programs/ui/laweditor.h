#pragma once
// The law editor of the vehicle page: the block material, the coefficients
// of the parametric law (typed, or a named set), the table of μ against
// speed with its optional factor against the block force (typed, or read
// from a supplier's CSV file), the constant μ and the filling time in
// position G, with the chart of μ against speed at the vehicle's block
// force, drawn anew at every change. It edits a copy of the sheet; the page
// writes the texts back when the editor is accepted.

#include <QDialog>

#include <array>

#include "sheet.h"
#include "sheetnumbers.h"

class QChartView;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace welkor {

inline constexpr const char* kLiteratureTip = kLiteratureRemark;

class LawEditor : public QDialog {
    Q_OBJECT
  public:
    // The law of `sheet`, whose numbers are `numbers`, to be edited.
    LawEditor(const VehicleSheet& sheet, const SheetNumbers& numbers, char decimalSeparator,
              QWidget* parent = nullptr);

    LawTexts texts() const;
    int materialIndex() const;

    // For tests: the controls and the curve drawn.
    QComboBox* materialList() const { return materialList_; }
    QComboBox* setList() const { return setList_; }
    QLineEdit* coefficientEdit(int i) const {
        return coefficientEdits_[static_cast<std::size_t>(i)];
    }
    QLineEdit* speedTableEdit() const { return speedTableEdit_; }
    QChartView* chartView() const { return chartView_; }
    QLabel* statusLabel() const { return statusLabel_; }

  private:
    QFormLayout* lawForm(int materialIndex, const LawTexts& laws);
    void chooseSet(int index);
    int shownSet() const;
    void readCsv();
    void redraw();

    SheetValues sheet_;
    SheetNumbers numbers_;
    char separator_;
    QComboBox* materialList_;
    QComboBox* setList_;
    std::array<QLineEdit*, 5> coefficientEdits_{};
    QLineEdit* speedTableEdit_;
    QLineEdit* forceTableEdit_;
    QLineEdit* constantEdit_;
    QLineEdit* fillTimeEdit_;
    QLabel* statusLabel_;
    QChartView* chartView_;
};

}  // namespace welkor
