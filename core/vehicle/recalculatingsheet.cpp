#include "recalculatingsheet.h"

namespace welkor {

RecalculatingSheet::RecalculatingSheet(char decimalSeparator)
    : values_(decimalSeparator), separator_(decimalSeparator) {
    result_.forceText = initialForceText(decimalSeparator);
    result_.ratioText = initialRatioText(decimalSeparator);
    result_.highlight = false;
}

void RecalculatingSheet::setText(SheetField field, const std::string& text) {
    if (values_.text(field) == text) {
        return;
    }
    values_.setText(field, text);
    if (sheetFieldInfo(field).recalculates) {
        recalculate();
    }
}

const StaticResult& RecalculatingSheet::recalculate() {
    result_ = computeStaticBrakeForce(*this, separator_);
    ++calculations_;
    return result_;
}

}  // namespace welkor
