#pragma once
// A vehicle sheet for tests: the default sheet with some texts changed, and
// a sweep on such a sheet.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "sheet.h"
#include "testrun.h"

namespace welkor::testing_support {

using SheetChanges = std::vector<std::pair<SheetField, std::string>>;

// A stored single as the figures are printed: `digits` significant digits,
// trailing zeros kept.
inline std::string printed(long double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%#.*Lg", digits, value);
    return buffer;
}

// An extended value in hexadecimal: equal texts, equal figures to the last
// bit.
inline std::string bits(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

// Every quantity of a model state, in hexadecimal: equal texts, equal bits.
inline std::string stateBits(const ModelState& s) {
    char text[256];
    std::snprintf(text, sizeof text, "dt %a pipe %a cylinder %a v %a l %a t %a block %a mu %a",
                  s.timeStepS, s.pipeBar, s.cylinderBar, s.speedMs, s.distanceM, s.timeS,
                  s.blockForceKn, s.friction);
    return text;
}

inline SheetValues sheetWith(const SheetChanges& changes) {
    SheetValues sheet;
    for (const auto& [field, text] : changes) {
        sheet.setText(field, text);
    }
    return sheet;
}

// A sweep on the default sheet with some texts changed, a block material
// (its index) and R mode, up to the speed of "Prędkość".
struct SweepSetting {
    SheetChanges changes;
    int material = 0;
    bool rMode = false;
    const char* speed = "100";

    SheetValues sheet() const {
        SheetValues values = sheetWith(changes);
        values.setMaterialIndex(material);
        values.setRMode(rMode);
        return values;
    }
    TestPageValues page() const {
        TestPageValues values;
        values.speed = speed;
        values.sweep = true;
        return values;
    }
};

}  // namespace welkor::testing_support
