#pragma once
// A sheet held as plain values that behaves as the window's sheet: every
// change of a text that feeds the static calculation runs it at once, inside
// the write, and the result stays until the next calculation. For the
// command-line tool, the tests, the fuzzers and the benchmarks.

#include "sheet.h"
#include "sheetnumbers.h"
#include "staticbrakeforce.h"

namespace welkor {

class RecalculatingSheet : public EditableSheet {
  public:
    // Starts from the default sheet written with the separator; its result
    // is the default sheet's, as the window shows it at start-up, and no
    // calculation is counted yet.
    explicit RecalculatingSheet(char decimalSeparator);

    std::string text(SheetField field) const override { return values_.text(field); }
    int bearingIndex() const override { return values_.bearingIndex(); }
    int materialIndex() const override { return values_.materialIndex(); }
    bool rMode() const override { return values_.rMode(); }
    LawTexts lawTexts() const override { return values_.lawTexts(); }

    void setText(SheetField field, const std::string& text) override;
    void setBearingIndex(int index) override;
    void setMaterialIndex(int index) override;
    void setRMode(bool on) override;
    void setLawTexts(const LawTexts& texts) override;

    // The sheet as it stands, converted into numbers once per change (each
    // field's conversion error kept for the moment a calculation uses it):
    // what a run, an assessment, a solve and a study take.
    const SheetNumbers& numbers() const { return numbers_; }

    // One more calculation of the sheet as it stands, as a click into a
    // result field raises it.
    const StaticResult& recalculate();
    // The result of the last calculation.
    const StaticResult& result() const { return result_; }
    // How many calculations the changes have run.
    int calculations() const { return calculations_; }
    char decimalSeparator() const { return separator_; }
    // The regional settings changed: the texts are read with this separator
    // from now on.
    void setDecimalSeparator(char decimalSeparator);

  private:
    SheetValues values_;
    char separator_;
    SheetNumbers numbers_;
    StaticResult result_;
    int calculations_ = 0;
};

}  // namespace welkor
