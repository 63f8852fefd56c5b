#pragma once
// Solving for a design value: the value of one field of the sheet at which
// a figure (N/Q, a stopping distance, λ, τ) meets a target, found on the
// exact calculations.
//
// The bounds (given, or the field's design range, designfield.h) are first
// clipped to the field's physical range, so that no count below one, no
// negative pressure or mass is ever tried. The figure is then computed at
// 33 values spread evenly from bound to bound (every value, for whole
// numbers and table sizes no more numerous than that). Where three
// neighbouring values show the figure turning back, away from the target,
// more values are tried between them, closing in on the turn, so that a dip
// or a peak that reaches the target between two of the 33 is not missed.
// A figure need not run one way: every place where it crosses the target
// (two neighbouring values whose figures lie on either side of it, or a run
// of values that meet it) is searched, and the crossing whose answer lies
// nearest the sheet's own value is the answer, the others named beside it.
//
// Within a crossing the search halves it on candidate texts: first the
// numbers of one significant digit inside it, then of two, up to six, each
// written as the field's text, read back and computed.
// So the answer is the text with the fewest significant digits whose own
// figure meets the target within the figure's tolerance; every figure
// reported is that of a text, typed into the sheet. A field of whole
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

// A figure that turns within the bounds has no status of its own: it is no
// reason to stop, as the crossings on either side of a turn are searched
// alike.
enum class SolveStatus : std::uint8_t {
    // `answer` meets the target within the figure's tolerance.
    Reached,
    // No value the search may try meets it: `below` and `above` are the
    // values next to the target, one on each side, `answer` the nearer of
    // the two. For whole numbers and table sizes; for a continuous field
    // whose figure jumps over the tolerance band between texts of six
    // significant digits.
    BetweenValues,
    // No value tried within the bounds reaches the target, nor do two of
    // them lie on either side of it: every figure lies below the target (or
    // above it). `answer` is the value whose figure comes closest.
    TargetAboveReach,
    TargetBelowReach,
    // The figure is the same at every value of the scan: the field does not
    // enter it (Dźwignia in every figure, Własna in N/Q).
    DoesNotMove,
    // The figure could not be computed at a value: `failure`.
    FigureFailed,
    // A bound is missing (a field without a range of its own) or not
    // finite, the low bound is not below the high one (as given, or once
    // clipped to the field's physical range), or fewer than two values of
    // a whole-number or table field lie between them.
    InvalidBounds,
};

// A value of the varied field and the figure of the sheet with that value.
struct SolvePoint {
    FieldValue value;
    Extended figure = 0;
};

struct SolveFailure {
    FieldValue value;  // of the varied field
    WelkorError error;
    // Another field of the sheet whose text is not a number, when the
    // error is its conversion error (which names no field of its own).
    std::optional<SheetField> field;
};

struct SolveRequest {
    // Any field of the sheet or constant of its law; one of designFields()
    // has a range of its own.
    Quantity field = SheetField::Pressure;
    Figure figure;
    Extended target = 0;
    // Default: the field's range. Inches for the diameter. A whole-number
    // field searches the whole numbers within them. Either is clipped to
    // the field's physical range.
    std::optional<Extended> low;
    std::optional<Extended> high;
};

// The bounds a solve searched: those asked for (or the field's design
// range), clipped to the field's physical range; whether the clipping moved
// each.
struct SolveBounds {
    Extended low = 0;
    Extended high = 0;
    bool lowClipped = false;
    bool highClipped = false;
};

struct SolveResult {
    SolveStatus status = SolveStatus::InvalidBounds;
    Quantity field = SheetField::Pressure;
    Extended target = 0;
    Extended tolerance = 0;
    // The answer (Reached), the closest value (out of reach), the nearer
    // neighbour (BetweenValues); empty otherwise. Of several crossings of
    // the target, the one nearest the sheet's value of the field (by its
    // answer; one that meets the target before one that falls between two
    // values); the lowest when the sheet's text is not a number.
    std::optional<SolvePoint> answer;
    // The answers of the other crossings, from the lowest value up, each
    // as `answer` would be: a value that meets the target, or the nearer
    // of the two values on either side of it.
    std::vector<SolvePoint> others;
    // The values nearest the target whose figures lie below it and above
    // it: for whole-number and table fields whenever the target lies
    // between the figures of two of their values (also when one of them
    // meets it), and with BetweenValues.
    std::optional<SolvePoint> below;
    std::optional<SolvePoint> above;
    // The bounds as searched (texts read back) and their figures, once
    // computed.
    std::optional<SolvePoint> low;
    std::optional<SolvePoint> high;
    // The bounds as numbers, once both are known and finite.
    std::optional<SolveBounds> bounds;
    std::optional<SolveFailure> failure;
    // The figures computed (static calculations or stops); a value tried
    // twice counts once.
    int evaluations = 0;
    // The sheet's calculation does not read the quantity (a law's constant
    // under another law, the filling time in position P), so it cannot move
    // the figure.
    bool notRead = false;

    bool reached() const { return status == SolveStatus::Reached; }
};

SolveResult solve(const SheetNumbers& sheet, const SolveRequest& request);

}  // namespace welkor
