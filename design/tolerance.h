#pragma once
// Tolerances of the sheet's fields for a margin study: how far a real
// vehicle's value may lie from the sheet's, and how it scatters within that.

#include <cstdint>
#include <optional>
#include <vector>

#include "extended.h"
#include "sheet.h"
#include "sheetnumbers.h"

namespace welkor {

enum class Spread : std::uint8_t {
    Uniform,  // evenly over ± the tolerance
    Normal,   // normal around the value, with σ half the tolerance
};

struct FieldTolerance {
    SheetField field = SheetField::Pressure;
    Extended amount = 0;  // ± in the field's unit, or in % of the field's value
    bool percent = false;
    Spread spread = Spread::Uniform;
};

// Whether a field may scatter: the fields of continuous values (a count or
// a cylinder size does not scatter around the sheet's).
bool takesTolerance(SheetField field);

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
};

struct MarginsInputProblem {
    MarginsProblem kind;
    std::optional<SheetField> field;  // the field it concerns, if any
};

// The first problem of the tolerances on this sheet, in the order given.
std::optional<MarginsInputProblem> checkTolerances(const SheetNumbers& sheet,
                                                   const std::vector<FieldTolerance>& tolerances);

}  // namespace welkor
