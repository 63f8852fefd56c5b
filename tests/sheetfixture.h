#pragma once
// A vehicle sheet for tests: the default sheet with some texts changed.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "sheet.h"

namespace welkor::testing_support {

using SheetChanges = std::vector<std::pair<SheetField, std::string>>;

// A stored single as the figures are printed: `digits` significant digits,
// trailing zeros kept.
inline std::string printed(long double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%#.*Lg", digits, value);
    return buffer;
}

inline SheetValues sheetWith(const SheetChanges& changes) {
    SheetValues sheet;
    for (const auto& [field, text] : changes) {
        sheet.setText(field, text);
    }
    return sheet;
}

}  // namespace welkor::testing_support
