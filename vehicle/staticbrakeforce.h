#pragma once
// Total block force and braking ratio of the sheet, at the set cylinder
// pressure:
//   F = eta * (nc * i * (p * A - Fs) - na * nb * 0.5 * Fa)   [kN]
//   R = 100 * F / (m * 9.81)                                  [%]
// A ratio above 85 % is shown in the highlight colours.

#include <optional>
#include <string>

#include "sheet.h"

namespace welkor {

struct StaticResult {
    std::string forceText;  // for "Nacisk" (Edit8), kN
    std::string ratioText;  // for "N/Q" (Edit16), with "%"
    // Whether the ratio field takes the highlight colours; empty after a
    // failure, when the colours stay as they were.
    std::optional<bool> highlight;
};

inline constexpr float kHighlightRatioPercent = 85.0f;

// Reads the sheet in the calculation's order. Any failure (diameter not in
// the cylinder table, a text that is not a number, an overflow, a zero mass)
// gives the fallback "0" and "0%".
StaticResult computeStaticBrakeForce(const VehicleSheet& sheet, char decimalSeparator);

}  // namespace welkor
