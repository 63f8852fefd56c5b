/*
 * Computes the figure a FigureChoice names under given conditions, and tells on which side of a
 * margin-study limit each figure kind counts as beyond.
 */
#include "designstudy.h"

#include "assessedfigures.h"

namespace welkor {

Figure figureOfChoice(const FigureChoice& choice, AssessmentConditions conditions) {
    // The choice's curve overrides the one the conditions carried; conditions is a by-value copy,
    // so the caller's stays unchanged.
    conditions.curve = choice.curve;
    switch (choice.kind) {
        // BrakingRatio, and any kind not listed, falls through to brakingRatioFigure, which takes
        // neither speed nor conditions.
        case FigureKind::BrakingRatio:
            break;
        case FigureKind::StoppingDistance:
            return assessedStoppingDistanceFigure(choice.speedKmh, conditions);
        case FigureKind::Lambda:
            return assessedLambdaFigure(choice.speedKmh, conditions);
        case FigureKind::LambdaMinimum:
            return assessedLambdaMinimumFigure(conditions);
        case FigureKind::AdhesionDemand:
            return assessedAdhesionDemandFigure(choice.speedKmh, conditions);
    }
    return brakingRatioFigure();
}

LimitSide limitSideOf(FigureKind kind) {
    switch (kind) {
        // Distance and τ are beyond the limit when too large; every other kind, N/Q and both λ
        // figures among them, when too small.
        case FigureKind::StoppingDistance:
        case FigureKind::AdhesionDemand:
            return LimitSide::Above;
        default:
            return LimitSide::Below;
    }
}

}  // namespace welkor
