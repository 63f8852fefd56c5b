/*
 * Computes λ, the lowest λ, the stopping distance and the adhesion demand τ by running the braking
 * model's stop as the assessment runs it. assessedVehicle reads the vehicle for a gradient and
 * applies the friction factor, runAssessedStop drives the model to the end of its stop, and
 * lambdaAt turns the level-track distance into λ. Each public function checks the conditions
 * first, then returns a figure whose compute closure captures its inputs by value and repeats this
 * whole path on every call.
 */
#include "assessedfigures.h"

#include <string>
#include <vector>

#include "assessment.h"
#include "lambdacurve.h"
#include "numberformat.h"
#include "stopfigures.h"
#include "testrun.h"

namespace welkor {

namespace {

// The vehicle as the assessment's stop reads it on a gradient (0 for level
// track), with the blocks' friction scaled as stopOfSheet scales it.
StopVehicle assessedVehicle(const SheetNumbers& sheet, Extended gradientPerMille,
                            Extended frictionFactor) {
    StopVehicle vehicle = assessmentStopVehicle(sheet, gradientPerMille);
    // A factor of exactly 1 leaves the vehicle untouched, which keeps the figure bit for bit the
    // assessment's. Inputs that hold an error are also left as they are, so the stop raises that
    // error.
    if (frictionFactor != 1 && vehicle.inputs.ok()) {
        StepInputs inputs = vehicle.inputs.value();
        inputs.frictionFactor = frictionFactor;
        vehicle.inputs = inputs;
    }
    return vehicle;
}

// Runs the stop from `speedKmh` to its end, as the assessment runs it, the
// watcher (if any) seeing every step; throws the stop's error.
ModelState runAssessedStop(const StopVehicle& vehicle, Extended speedKmh, StepWatcher* watcher) {
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    model.startStop(startSpeedOf(speedKmh));
    // Steps in chunks of kStopCheckSteps until the stop ends; the watcher sees every step whatever
    // the chunk size.
    while (model.stopRunning()) {
        model.stepUntil(model.stepsInStop() + kStopCheckSteps, watcher);
    }
    return model.state();
}

// Always reads the vehicle at gradient 0, so the conditions only supply the curve here.
Extended lambdaAt(const SheetNumbers& sheet, const AssessmentConditions& conditions,
                  const LambdaCurveRow& row, Extended frictionFactor) {
    // λ classes a vehicle by its stop on level track, whatever the gradient.
    const ModelState end =
        runAssessedStop(assessedVehicle(sheet, 0, frictionFactor), row.speedKmh, nullptr);
    return lambdaPercent(row, conditions.curve, end.distanceM);
}

}  // namespace

Figure assessedLambdaFigure(Extended speedKmh, const AssessmentConditions& conditions) {
    checkConditions(conditions);
    const LambdaCurveRow* row = nullptr;
    // The speed must match a row exactly, with no rounding. For example, 100 km/h finds its row,
    // while 100.5 km/h finds none and throws below.
    for (const LambdaCurveRow& curveRow : lambdaCurveRows()) {
        if (curveRow.speedKmh == speedKmh) {
            row = &curveRow;
        }
    }
    if (row == nullptr) {
        throw WelkorError("λ wyznacza się z drogi hamowania z 100, 120, 140 lub 160 km/h, nie z " +
                          formatGeneral(speedKmh, ',') + " km/h");
    }
    // The closure keeps the row pointer it found, so later calls use that same row.
    return lambdaFigure(speedKmh,
                        [conditions, row](const SheetNumbers& sheet, Extended frictionFactor) {
                            return lambdaAt(sheet, conditions, *row, frictionFactor);
                        });
}

Figure assessedLambdaMinimumFigure(const AssessmentConditions& conditions) {
    checkConditions(conditions);
    const std::vector<int> speeds = assessedSpeedsKmh(conditions);
    return lambdaMinimumFigure(
        [conditions, speeds](const SheetNumbers& sheet, Extended frictionFactor) {
            // The first lowest, as the assessment takes it.
            Extended lowest = 0;
            for (std::size_t i = 0; i < speeds.size(); ++i) {
                const Extended lambda =
                    lambdaAt(sheet, conditions, *lambdaCurveRow(speeds[i]), frictionFactor);
                if (i == 0 || lambda < lowest) {
                    lowest = lambda;
                }
            }
            return lowest;
        });
}

Figure assessedStoppingDistanceFigure(Extended speedKmh, const AssessmentConditions& conditions) {
    checkConditions(conditions);
    // On level track the brake test's figure is returned as it is, with no assessed vehicle read.
    if (conditions.gradientPerMille == 0) {
        return stoppingDistanceFigure(speedKmh);
    }
    Figure figure = stoppingDistanceFigure(speedKmh);
    const Extended gradient = conditions.gradientPerMille;
    // Only the compute function is replaced; the rest of the figure stays as
    // stoppingDistanceFigure made it.
    figure.compute = [gradient, speedKmh](const SheetNumbers& sheet, Extended frictionFactor) {
        return static_cast<Extended>(
            runAssessedStop(assessedVehicle(sheet, gradient, frictionFactor), speedKmh, nullptr)
                .distanceM);
    };
    return figure;
}

Figure assessedAdhesionDemandFigure(Extended speedKmh, const AssessmentConditions& conditions) {
    checkConditions(conditions);
    return adhesionDemandFigure(speedKmh, [conditions, speedKmh](const SheetNumbers& sheet,
                                                                 Extended frictionFactor) {
        const StopVehicle vehicle =
            assessedVehicle(sheet, conditions.gradientPerMille, frictionFactor);
        AxleQuantities axle;
        // If the axle quantities cannot be read, the stop runs first so that its own error is the
        // one thrown. If the stop succeeds, the axle error is rethrown.
        try {
            axle = readAxleQuantities(sheet, vehicle.fixed);
        } catch (const WelkorError&) {
            // The errors the stop meets come first, as in the assessment.
            runAssessedStop(vehicle, speedKmh, nullptr);
            throw;
        }
        StopFiguresWatcher watcher(axle);
        runAssessedStop(vehicle, speedKmh, &watcher);
        const StopFigures figures = watcher.figures();
        // tauMax is empty when no step had braking force, for example a stop from 0 km/h.
        if (!figures.tauMax) {
            throw WelkorError("Żaden krok hamowania nie miał siły hamującej, więc τ nie istnieje");
        }
        return figures.tauMax->tau;
    });
}

}  // namespace welkor
