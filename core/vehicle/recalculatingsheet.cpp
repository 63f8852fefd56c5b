/*
 * Keeps three things: the sheet's values, their numbers reconverted after every write, and the
 * result of the last calculation. Only setText runs a calculation, and only for a changed text of
 * a field marked recalculates. Indexes, R, laws and the separator refresh the numbers but leave
 * the result as it was until recalculate is called.
 */
#include "recalculatingsheet.h"

namespace welkor {

RecalculatingSheet::RecalculatingSheet(char decimalSeparator)
    : values_(decimalSeparator),
      separator_(decimalSeparator),
      numbers_(readSheetNumbers(values_, decimalSeparator)),
      result_(computeStaticBrakeForce(numbers_)) {}

// A repeated text returns before conversion, so it neither reconverts the numbers nor
// recalculates.
void RecalculatingSheet::setText(SheetField field, const std::string& text) {
    if (values_.text(field) == text) {
        return;
    }
    values_.setText(field, text);
    numbers_ = readSheetNumbers(values_, separator_);
    if (sheetFieldInfo(field).recalculates) {
        recalculate();
    }
}

void RecalculatingSheet::setBearingIndex(int index) {
    values_.setBearingIndex(index);
    numbers_ = readSheetNumbers(values_, separator_);
}

void RecalculatingSheet::setMaterialIndex(int index) {
    values_.setMaterialIndex(index);
    numbers_ = readSheetNumbers(values_, separator_);
}

void RecalculatingSheet::setRMode(bool on) {
    values_.setRMode(on);
    numbers_ = readSheetNumbers(values_, separator_);
}

void RecalculatingSheet::setLawTexts(const LawTexts& texts) {
    values_.setLawTexts(texts);
    numbers_ = readSheetNumbers(values_, separator_);
}

void RecalculatingSheet::setDecimalSeparator(char decimalSeparator) {
    separator_ = decimalSeparator;
    numbers_ = readSheetNumbers(values_, separator_);
}

const StaticResult& RecalculatingSheet::recalculate() {
    result_ = computeStaticBrakeForce(numbers_);
    // Counts calls from both writes and direct use. The constructor computes its result without
    // passing here, so it counts nothing.
    ++calculations_;
    return result_;
}

}  // namespace welkor
