#pragma once
// Solving for a design value: the value of one field of the sheet at which
// a figure (N/Q, a stopping distance, λ, τ) meets a target, found on the
// exact calculations.
//
// The target is bracketed between two bounds (given, or the field's range,
// designfield.h); the figure must run one way from one bound through a
// value between them to the other, and every value tried later must keep
// to that order. The search then halves the bracket on candidate texts:
// first the numbers of one significant digit inside it, then of two, up to
// six, each written as the field's text with the separator, read back and
// computed. So the answer is the text with the fewest significant digits
// whose own figure meets the target within the figure's tolerance; every
// figure reported is that of a text, typed into the sheet. A field of whole
// numbers or table sizes gives the two values next to the target instead,
// one on each side.

#include <cstdint>
#include <optional>
#include <vector>

#include "designfield.h"
#include "errors.h"
#include "extended.h"
#include "figure.h"
#include "sheet.h"
#include "sheetnumbers.h"

namespace welkor {

enum class SolveStatus : std::uint8_t {
    // `answer` meets the target within the figure's tolerance.
    Reached,
    // No value the search may try meets it: `below` and `above` are the
    // values next to the target, one on each side, `answer` the nearer of
    // the two. For whole numbers and table sizes; for a continuous field
    // whose figure jumps over the tolerance band between texts of six
    // significant digits.
    BetweenValues,
    // Every value within the bounds gives a figure below the target (or
    // above it): `answer` is the value whose figure comes closest.
    TargetAboveReach,
    TargetBelowReach,
    // The figure is the same at both bounds and halfway between: the field
    // does not enter it (Dźwignia in every figure, Własna in N/Q).
    DoesNotMove,
    // The figure does not move one way across the bracket: `turn` holds
    // three values in ascending order whose figures do not run one way.
    NotMonotonic,
    // The figure could not be computed at a value: `failure`.
    FigureFailed,
    // A bound is missing (a field without a range of its own) or not
    // finite, the low bound is not below the high one, or fewer than two
    // values of a whole-number or table field lie between them.
    InvalidBounds,
};

// A value of the varied field and the figure of the sheet with that value.
struct SolvePoint {
    FieldValue value;
    Extended figure = 0;
};

struct SolveFailure {
    FieldValue value;
    WelkorError error;
};

struct SolveRequest {
    // Any field of the sheet; one of designFields() has a range of its own.
    SheetField field = SheetField::Pressure;
    Figure figure;
    Extended target = 0;
    // Default: the field's range. Inches for the diameter. A whole-number
    // field searches the whole numbers within them.
    std::optional<Extended> low;
    std::optional<Extended> high;
    char decimalSeparator = ',';  // of the texts tried and given
};

struct SolveResult {
    SolveStatus status = SolveStatus::InvalidBounds;
    SheetField field = SheetField::Pressure;
    Extended target = 0;
    Extended tolerance = 0;
    // The answer (Reached), the closest value (out of reach), the nearer
    // neighbour (BetweenValues); empty otherwise.
    std::optional<SolvePoint> answer;
    // The values nearest the target whose figures lie below it and above
    // it: for whole-number and table fields whenever the target lies
    // between the figures of two of their values (also when one of them
    // meets it), and with BetweenValues.
    std::optional<SolvePoint> below;
    std::optional<SolvePoint> above;
    // The bracket's ends as searched (texts read back) and their figures,
    // once computed.
    std::optional<SolvePoint> low;
    std::optional<SolvePoint> high;
    std::vector<SolvePoint> turn;  // NotMonotonic
    std::optional<SolveFailure> failure;
    // The figures computed (static calculations or stops); a value tried
    // twice counts once.
    int evaluations = 0;

    bool reached() const { return status == SolveStatus::Reached; }
};

SolveResult solve(const SheetNumbers& sheet, const SolveRequest& request);

}  // namespace welkor
