#pragma once
// A vehicle sheet for tests: the default sheet with some texts changed.

#include <string>
#include <utility>
#include <vector>

#include "sheet.h"

namespace welkor::testing_support {

using SheetChanges = std::vector<std::pair<SheetField, std::string>>;

inline SheetValues sheetWith(const SheetChanges& changes) {
    SheetValues sheet;
    for (const auto& [field, text] : changes) {
        sheet.setText(field, text);
    }
    return sheet;
}

}  // namespace welkor::testing_support
