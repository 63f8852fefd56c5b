#pragma once
// A figure of interest: one number that a design must reach or that a
// margin study scatters, computed from the sheet's numbers by the exact
// calculations (the static calculation, a stop of the braking model). A
// design search varies one field and computes the figure again; a margin
// study varies several and scales the blocks' friction.

#include <cstdint>
#include <functional>

#include "extended.h"
#include "sheetnumbers.h"
#include "stop.h"

namespace welkor {

enum class FigureKind : std::uint8_t {
    BrakingRatio,      // N/Q in % (static calculation)
    StoppingDistance,  // m, of a stop from a speed
    Lambda,            // braked weight percentage λ in % at a speed (single or train curve)
    LambdaMinimum,     // the lowest λ over the assessed speeds, %
    AdhesionDemand,    // the largest adhesion demand τ of a stop from a speed
};

// The precision a figure is held in: a stored single of the model (9
// significant digits carry it), or an extended value of a calculation.
enum class FigurePrecision : std::uint8_t { Single, Extended };

struct Figure {
    // The figure of the sheet, with the blocks' friction coefficient scaled
    // by `frictionFactor` at every step of a stop (1: the brake test's own
    // stop, bit for bit). Throws the calculation's error. Called on several
    // threads at once: it must keep no state of its own.
    using Compute = std::function<Extended(const SheetNumbers& sheet, Extended frictionFactor)>;

    FigureKind kind = FigureKind::BrakingRatio;
    Extended speedKmh = 0;  // the stop's start speed; 0 for N/Q and the minimum λ
    // How near a solved value's figure must come to the target, in the
    // figure's unit.
    Extended tolerance = 0;
    FigurePrecision precision = FigurePrecision::Extended;
    // Whether the figure comes from stops, so that the friction factor
    // enters it (N/Q does not read it).
    bool readsFriction = false;
    Compute compute;

    Extended operator()(const SheetNumbers& sheet, Extended frictionFactor = 1) const {
        return compute(sheet, frictionFactor);
    }
};

// The tolerance of a solve: N/Q and λ ± 0.05 percentage points, the
// stopping distance ± 0.5 m, τ ± 0.0005.
Extended figureTolerance(FigureKind kind);

// N/Q in % as the static calculation gives it (in extended precision);
// throws the calculation's failure as an error.
Figure brakingRatioFigure();
// The stopping distance in m (the stored single) of a stop from
// `speedKmh`, started as a single stop from that speed is.
Figure stoppingDistanceFigure(Extended speedKmh);

// λ and τ are computed from stops by the brake assessment; it hands in the
// calculation. λ at `speedKmh` on the curve the calculation uses, the
// lowest λ over the speeds it assesses, and the largest τ of the stop from
// `speedKmh`; each held in extended precision.
Figure lambdaFigure(Extended speedKmh, Figure::Compute compute);
Figure lambdaMinimumFigure(Figure::Compute compute);
Figure adhesionDemandFigure(Extended speedKmh, Figure::Compute compute);

// The stop of the sheet's vehicle from `speedKmh`, started as a single stop
// from that speed is, with the blocks' friction scaled by `frictionFactor`
// (1 leaves the brake test's stop untouched). Throws the error that reading
// the vehicle or a step raised. For figures of stops.
StopOutcome stopOfSheet(const SheetNumbers& sheet, Extended speedKmh, Extended frictionFactor);

}  // namespace welkor
