#pragma once
// Tolerances of the sheet's fields and the law's constants (quantity.h) for
// a margin study: how far a real vehicle's value may lie from the sheet's,
// and how it scatters within that.

#include <cstdint>
#include <optional>
#include <vector>

#include "extended.h"
#include "quantity.h"
#include "sheet.h"
#include "sheetnumbers.h"

namespace welkor {

enum class Spread : std::uint8_t {
    Uniform,  // evenly over ± the tolerance
    Normal,   // normal around the value, with σ half the tolerance
};

struct FieldTolerance {
    Quantity field = SheetField::Pressure;
    Extended amount = 0;  // ± in the field's unit, or in % of the field's value
    bool percent = false;
    Spread spread = Spread::Uniform;
};

// Whether a field may scatter: the fields of continuous values (a count or
// a cylinder size does not scatter around the sheet's).
bool takesTolerance(Quantity field);

// The ± half-width around `nominal`: the amount, or that many % of the
// value's magnitude.
Extended halfWidth(const FieldTolerance& tolerance, Extended nominal);

// What makes a margin study's input unusable, for the edge to word.
enum class MarginsProblem : std::uint8_t {
    FieldTakesNoTolerance,  // a count or the diameter (takesTolerance)
    FieldTwice,             // the same field given two tolerances
    ToleranceNotValid,      // negative or not finite
    FieldNotANumber,  // the sheet's text of the field does not convert: no value to scatter around
    NoSamples,        // a Monte Carlo study of 0 samples
    FrictionSpreadNotValid,  // σ of the friction factor negative or not finite
    FrictionSpreadTooWide,   // σ of the friction factor above kMaxFrictionSigma
    // The sheet's value lies outside the field's physical range
    // (physicalRange): no real vehicle to scatter around.
    FieldOutOfRange,
    // Less than kLeastPhysicalShare of the tolerance's band lies in the
    // field's physical range: nearly every draw would be redrawn.
    ToleranceBeyondRange,
    // A constant of a law the sheet does not use (k1 … k5 without the
    // parametric law, μ without the constant one, the filling time in P):
    // scattering it would move nothing.
    QuantityNotRead,
};

// The widest σ of the friction factor a study takes: 50 %. At that σ one
// draw in 44 falls at or below 0 and is drawn again.
inline constexpr Extended kMaxFrictionSigma = 0.5L;
// The least share of a tolerance's band (± the half-width) that must lie in
// the field's physical range.
inline constexpr Extended kLeastPhysicalShare = 0.001L;

struct MarginsInputProblem {
    MarginsProblem kind;
    std::optional<Quantity> field;  // the field it concerns, if any
};

// The share of the band ± `half` around `nominal` that lies in the field's
// physical range (1 for a zero half-width).
Extended physicalShare(Quantity field, Extended nominal, Extended half);

// The first problem of the tolerances on this sheet, in the order given.
std::optional<MarginsInputProblem> checkTolerances(const SheetNumbers& sheet,
                                                   const std::vector<FieldTolerance>& tolerances);

}  // namespace welkor
