#pragma once
// λ, τ and the stopping distance as figures of interest for a solve or a
// margin study, computed as the brake assessment computes them: λ from the
// stored stopping distance of the stop on level track (λ classes a vehicle
// by its level stop, whatever the gradient) on the curve of the
// conditions; τ from every step of the stop on the gradient of the
// conditions; the stopping distance of that stop. With a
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

// The stopping distance in m (the stored single) of the stop from
// `speedKmh` on the gradient of the conditions; on level track the brake
// test's own figure (stoppingDistanceFigure), bit for bit. Throws the error
// of conditions that do not hold.
Figure assessedStoppingDistanceFigure(Extended speedKmh, const AssessmentConditions& conditions);

// The largest adhesion demand τ of the assessment's stop from `speedKmh`
// (any speed a stop starts from). A stop without a step of braking force
// has none: its figure throws a WelkorError saying so. Throws the error of
// conditions that do not hold.
Figure assessedAdhesionDemandFigure(Extended speedKmh, const AssessmentConditions& conditions);

}  // namespace welkor
