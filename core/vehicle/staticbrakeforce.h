#pragma once
// Total block force and braking ratio of the sheet, at the set cylinder
// pressure:
//   F = eta * (nc * i * (p * A - Fs) - na * nb * 0.5 * Fa)   [kN]
//   R = 100 * F / (m * 9.81)                                  [%]
// A ratio above 85 % is shown in the highlight colours.

#include <optional>
#include <string>

#include "errors.h"
#include "extended.h"

#include "sheet.h"
#include "sheetnumbers.h"

namespace welkor {

// Why the calculation fell back: the field being read or computed with when
// it failed (none for a fault with no field of its own) and the error, with
// its kind, as the conversion or the arithmetic raised it.
struct StaticFailure {
    std::optional<SheetField> field;
    WelkorError error;
};

struct StaticResult {
    // Whether the ratio is above 85 %; empty after a failure.
    std::optional<bool> highlight;
    // The force as stored in single precision, the ratio as computed in
    // extended precision; 0 after a failure.
    float forceKn = 0;
    Extended ratioPercent = 0;
    std::optional<StaticFailure> failure;
};

inline constexpr float kHighlightRatioPercent = 85.0f;

// Reads the sheet's numbers in the calculation's order. Any failure
// (diameter not in the cylinder table, a text that is not a number, an
// overflow, a zero mass) gives the fallback: 0 and 0, with the failure.
StaticResult computeStaticBrakeForce(const SheetNumbers& sheet);

}  // namespace welkor
