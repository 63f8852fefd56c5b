/*
 * Builds the figures a design search or a margin study computes. figureOf fills in a figure's
 * kind, speed, tolerance, precision and computation. N/Q and the stopping distance bring their own
 * computation, while λ, the minimum λ and τ take one from the caller. stopOfSheet runs one stop of
 * the sheet's vehicle with the friction factor applied, and every figure reports a failed
 * calculation by throwing.
 */
#include "figure.h"

#include "staticbrakeforce.h"
#include "testrun.h"

namespace welkor {

namespace {

// Takes the frames of a stop and drops them: a figure needs its end alone.
class EndOnly : public StopObserver {
  public:
    // The frame is discarded; a figure reads only the outcome's end, so the stop keeps none of its
    // frames.
    bool frame(const StopFrame& frame) override {
        (void)frame;
        return true;
    }
};

Figure figureOf(FigureKind kind, Extended speedKmh, FigurePrecision precision, bool readsFriction,
                Figure::Compute compute) {
    Figure figure;
    figure.kind = kind;
    figure.speedKmh = speedKmh;
    // The tolerance depends on the kind alone: for example, every stopping distance is solved to
    // ±0.5 m.
    figure.tolerance = figureTolerance(kind);
    figure.precision = precision;
    figure.readsFriction = readsFriction;
    figure.compute = std::move(compute);
    return figure;
}

}  // namespace

Extended figureTolerance(FigureKind kind) {
    switch (kind) {
        case FigureKind::BrakingRatio:
        case FigureKind::Lambda:
        case FigureKind::LambdaMinimum:
            return 0.05L;
        case FigureKind::StoppingDistance:
            return 0.5L;
        case FigureKind::AdhesionDemand:
            return 0.0005L;
    }
    return 0;
}

Figure brakingRatioFigure() {
    return figureOf(FigureKind::BrakingRatio, 0, FigurePrecision::Extended, false,
                    [](const SheetNumbers& sheet, Extended) {
                        const StaticResult result = computeStaticBrakeForce(sheet);
                        if (result.failure) {
                            // A field whose text is not a number fails with
                            // the error the sheet kept for it, which says so.
                            const std::optional<SheetField>& field = result.failure->field;
                            // When the failure names a field whose text did not read as a number,
                            // that field's own reading error is thrown in place of the
                            // calculation's failure.
                            if (field && sheet.reading(*field).error() != nullptr) {
                                throw *sheet.reading(*field).error();
                            }
                            throw result.failure->error;
                        }
                        return result.ratioPercent;
                    });
}

Figure stoppingDistanceFigure(Extended speedKmh) {
    return figureOf(FigureKind::StoppingDistance, speedKmh, FigurePrecision::Single, true,
                    [speedKmh](const SheetNumbers& sheet, Extended frictionFactor) {
                        // The model's distance is a stored single; widening it to Extended keeps
                        // its value, as FigurePrecision::Single states.
                        return static_cast<Extended>(
                            stopOfSheet(sheet, speedKmh, frictionFactor).end.distanceM);
                    });
}

Figure lambdaFigure(Extended speedKmh, Figure::Compute compute) {
    return figureOf(FigureKind::Lambda, speedKmh, FigurePrecision::Extended, true,
                    std::move(compute));
}

Figure lambdaMinimumFigure(Figure::Compute compute) {
    return figureOf(FigureKind::LambdaMinimum, 0, FigurePrecision::Extended, true,
                    std::move(compute));
}

Figure adhesionDemandFigure(Extended speedKmh, Figure::Compute compute) {
    return figureOf(FigureKind::AdhesionDemand, speedKmh, FigurePrecision::Extended, true,
                    std::move(compute));
}

StopOutcome stopOfSheet(const SheetNumbers& sheet, Extended speedKmh, Extended frictionFactor) {
    StopVehicle vehicle = readStopVehicle(sheet);
    // The inputs are rewritten only for a factor other than 1 and a vehicle that was read without
    // error. With a factor of 1 the vehicle goes to the stop exactly as read, and a reading error
    // is left in place.
    if (frictionFactor != 1 && vehicle.inputs.ok()) {
        StepInputs inputs = vehicle.inputs.value();
        inputs.frictionFactor = frictionFactor;
        vehicle.inputs = inputs;
    }
    EndOnly endOnly;
    StopOutcome outcome = computeStop(vehicle, startSpeedOf(speedKmh), Carry{}, &endOnly);
    // A failed stop throws instead of returning an outcome, so a figure never reads the end of a
    // stop that failed.
    if (outcome.error) {
        throw *outcome.error;
    }
    return outcome;
}

}  // namespace welkor
