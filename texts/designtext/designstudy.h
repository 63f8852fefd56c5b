#pragma once
// What a solve or a margin study was asked and what it gave, kept as values
// for the edges that show it afterwards: the tool's outputs, the window's
// results and charts, the report's "Dobór" line and "Marginesy" section.
// Nothing here computes beyond running the study once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "conditions.h"
#include "extended.h"
#include "figure.h"
#include "montecarlo.h"
#include "sheetnumbers.h"
#include "solve.h"
#include "subsetsimulation.h"
#include "tornado.h"

namespace welkor {

// The figure of interest as a user chooses it: its kind, the speed of its
// stop (a distance, λ at a speed, τ) and the λ curve (λ, the lowest λ).
struct FigureChoice {
    FigureKind kind = FigureKind::BrakingRatio;
    Extended speedKmh = 100;
    LambdaCurve curve = LambdaCurve::SingleVehicle;

    // Whether the speed enters the figure.
    bool hasSpeed() const {
        return kind == FigureKind::StoppingDistance || kind == FigureKind::Lambda ||
               kind == FigureKind::AdhesionDemand;
    }
    bool hasCurve() const {
        return kind == FigureKind::Lambda || kind == FigureKind::LambdaMinimum;
    }
};

// The figure of the choice; λ, τ and the stopping distance under the
// assessment's conditions of the call (λ with the choice's curve). Throws a WelkorError with a
// Polish message for a λ at a speed off the curve, or for conditions that do not hold.
Figure figureOfChoice(const FigureChoice& choice, AssessmentConditions conditions = {});

// Beyond the limit of a margin study: a distance or τ above it, N/Q or λ
// below it.
LimitSide limitSideOf(FigureKind kind);

struct SolveStudy {
    FigureChoice figure;
    // The assessment's conditions the figure was computed under, as every
    // output states them.
    AssessmentConditions conditions;
    SolveRequest request;  // its figure as the solve ran
    SolveResult result;
};

struct MarginsStudy {
    FigureChoice figure;
    AssessmentConditions conditions;  // as for a solve
    std::vector<FieldTolerance> tolerances;
    char decimalSeparator = ',';  // of the study's input as read and its outputs
    // A study runs the tornado, the Monte Carlo or both.
    std::optional<TornadoResult> tornado;
    std::optional<MonteCarloSetup> setup;
    std::optional<MonteCarloResult> monteCarlo;
    // Or, for a probability beyond the limit too small to draw, subset
    // simulation.
    std::optional<SubsetSetup> subsetSetup;
    std::optional<SubsetResult> subset;
};

// What the window and the report keep: the last solve and the last margin
// study, each with the sheet it was made on (a solve's answer written into
// the sheet by "Wpisz do arkusza" makes that sheet the solve's).
struct DesignRecord {
    std::optional<SolveStudy> solve;
    std::optional<SheetValues> solveSheet;
    std::optional<MarginsStudy> margins;
    std::optional<SheetValues> marginsSheet;

    bool empty() const { return !solve && !margins; }
};

}  // namespace welkor
