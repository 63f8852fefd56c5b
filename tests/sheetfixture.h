#pragma once
// A vehicle sheet for tests: the default sheet with some texts changed.

#include <initializer_list>
#include <string>
#include <utility>

#include "sheet.h"

namespace welkor::testing_support {

inline SheetValues sheetWith(std::initializer_list<std::pair<SheetField, std::string>> changes) {
    SheetValues sheet;
    for (const auto& [field, text] : changes) {
        sheet.setText(field, text);
    }
    return sheet;
}

}  // namespace welkor::testing_support
