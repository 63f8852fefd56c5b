#pragma once
// λ and τ as figures of interest for a solve or a margin study, computed as
// the brake assessment computes them: the assessment's stop from a speed
// (on the gradient of its conditions), λ from the stored stopping distance
// on the curve of the conditions, τ from every step of that stop. With a
// friction factor of 1 each figure is the assessment's own, bit for bit;
// any other factor scales the blocks' friction at every step, as it does
// for a stopping distance (stopOfSheet).
//
// The figures keep no state: a margin study calls them on several threads
// at once.

#include "conditions.h"
#include "extended.h"
#include "figure.h"

namespace welkor {

// λ in % at `speedKmh`, a speed of the assessment curve (100, 120, 140,
// 160 km/h). Throws a WelkorError with a Polish message for any other
// speed, and the error of conditions that do not hold (checkConditions).
Figure assessedLambdaFigure(Extended speedKmh, const AssessmentConditions& conditions);

// The lowest λ in % over the speeds the conditions assess. Throws the error
// of conditions that do not hold.
Figure assessedLambdaMinimumFigure(const AssessmentConditions& conditions);

// The largest adhesion demand τ of the assessment's stop from `speedKmh`
// (any speed a stop starts from). A stop without a step of braking force
// has none: its figure throws a WelkorError saying so. Throws the error of
// conditions that do not hold.
Figure assessedAdhesionDemandFigure(Extended speedKmh, const AssessmentConditions& conditions);

}  // namespace welkor
