#include "assessment.h"

#include <string>
#include <utility>

#include "numberformat.h"
#include "stop.h"

namespace welkor {

namespace {

const std::array<AssessmentFlagInfo, 2> kFlags = {{
    {AssessmentFlagKind::BrakingRatio, "braking-ratio", "N/Q",
     "Stopień hamowania N/Q powyżej progu wyróżnienia"},
    {AssessmentFlagKind::Adhesion, "adhesion", "τ max",
     "Wymagana przyczepność powyżej granicy przyczepności"},
}};

// Where the assessment stands: what an error that ends it came from.
struct Place {
    AssessmentErrorSource source;
    std::optional<SheetField> inputsField;  // the first step input that did not convert
};

WelkorError cancelledError() {
    return WelkorError("Ocenę przerwano", ErrorKind::Other);
}

// A stop that came back to a state it had, on a downhill gradient: the
// vehicle's weight along the track holds it against its brake.
WelkorError runawayError(Extended gradientPerMille, int speedKmh) {
    const std::string gradient = formatGeneral(gradientPerMille, ',');
    return WelkorError("Pojazd nie zatrzymuje się z " + std::to_string(speedKmh) +
                           " km/h na pochyleniu " + gradient +
                           " ‰: ciężar na spadku przeważa siłę hamowania; podaj mniejszy spadek",
                       ErrorKind::Gradient, gradient);
}

// Runs the stop of `model` to its end, `watcher` seeing every step, asking
// `cancelled` and the thread's StopCancellation between stretches of steps.
void runToEnd(BrakingModel& model, StepWatcher* watcher, const std::atomic<bool>* cancelled) {
    while (model.stopRunning()) {
        model.stepUntil(model.stepsInStop() + kStopCheckSteps, watcher);
        if ((cancelled != nullptr && *cancelled) || StopCancellation::requested()) {
            throw cancelledError();
        }
    }
}

// Runs the stop from `speedKmh`; on an error, says where it came from (the
// speed stays named until the caller is done with the stop).
void runStop(BrakingModel& model, int speedKmh, StepWatcher* watcher, Extended gradientPerMille,
             Place& place, const std::atomic<bool>* cancelled) {
    place.source.speedKmh = speedKmh;
    model.startStop(startSpeedOf(speedKmh));
    try {
        runToEnd(model, watcher, cancelled);
    } catch (const WelkorError& e) {
        if (const std::optional<SheetField> field = stopErrorField(e, place.inputsField)) {
            place.source.field = field;
        }
        if (e.kind() == ErrorKind::StopDoesNotEnd && gradientPerMille < 0) {
            throw runawayError(gradientPerMille, speedKmh);
        }
        throw;
    }
}

// The vehicle on level track, on the gradient of the conditions (none on
// level track), and what the figures divide by, read as a brake test reads
// them: an error of the axle quantities comes after the errors the first
// stops meet, which a brake test would meet first.
struct ReadVehicle {
    StopVehicle level;
    std::optional<StopVehicle> onGradient;
    Extended gradientPerMille = 0;
    AxleQuantities axle;
};

// Runs the stops of `speedKmh`: on level track, then on the gradient, the
// watcher seeing the one the figures come from. Gives the level stop's end
// state and steps, and the gradient stop's record.
struct RunStops {
    ModelState levelEnd;
    long long levelSteps = 0;
    std::optional<StopRecord> gradientRecord;
};

RunStops runStops(const ReadVehicle& read, int speedKmh, StepWatcher* watcher, Place& place,
                  const std::atomic<bool>* cancelled) {
    RunStops run;
    BrakingModel level(read.level.fixed, read.level.inputs);
    runStop(level, speedKmh, read.onGradient ? nullptr : watcher, 0, place, cancelled);
    run.levelEnd = level.state();
    run.levelSteps = level.stepsInStop();
    if (read.onGradient) {
        BrakingModel model(read.onGradient->fixed, read.onGradient->inputs);
        runStop(model, speedKmh, watcher, read.gradientPerMille, place, cancelled);
        const ModelState end = model.state();
        run.gradientRecord =
            StopRecord{startSpeedOf(speedKmh), end.distanceM, end.timeS, model.stepsInStop()};
    }
    return run;
}

ReadVehicle readVehicle(const SheetNumbers& sheet, const AssessmentConditions& conditions,
                        int firstSpeedKmh, Place& place, const std::atomic<bool>* cancelled) {
    ReadVehicle read;
    read.level = assessmentStopVehicle(sheet, 0, &place.source.field, &place.inputsField);
    if (conditions.gradientPerMille != 0) {
        read.onGradient = assessmentStopVehicle(sheet, conditions.gradientPerMille);
        read.gradientPerMille = conditions.gradientPerMille;
    }
    try {
        read.axle = readAxleQuantities(sheet, read.level.fixed);
    } catch (const WelkorError&) {
        runStops(read, firstSpeedKmh, nullptr, place, cancelled);
        place.source.speedKmh.reset();
        place.source.field = SheetField::Mass;
        throw;
    }
    return read;
}

AssessedStop assessStop(const ReadVehicle& read, int speedKmh, LambdaCurve curve, Place& place,
                        const std::atomic<bool>* cancelled) {
    StopFiguresWatcher watcher(read.axle);
    const RunStops run = runStops(read, speedKmh, &watcher, place, cancelled);
    AssessedStop stop;
    stop.speedKmh = speedKmh;
    stop.end = run.levelEnd;
    stop.record = {startSpeedOf(speedKmh), stop.end.distanceM, stop.end.timeS, run.levelSteps};
    stop.lambdaPercent = lambdaPercent(*lambdaCurveRow(speedKmh), curve, stop.end.distanceM);
    stop.gradientRecord = run.gradientRecord;
    place.source.speedKmh.reset();
    stop.figures = watcher.figures();
    return stop;
}

// The index of the first largest value among the stops that have one.
template <class Value>
std::optional<std::size_t> firstLargest(const std::vector<AssessedStop>& stops, Value value) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const std::optional<Extended> v = value(stops[i]);
        if (v && (!best || *v > *value(stops[*best]))) {
            best = i;
        }
    }
    return best;
}

// Whether the vehicle's stop from `speedKmh` ends on level track without
// an error: a fault that a gradient's stop met and the level stop does not
// comes from the gradient.
bool endsOnLevelTrack(const SheetNumbers& sheet, int speedKmh) {
    try {
        const StopVehicle level = assessmentStopVehicle(sheet, 0);
        BrakingModel model(level.fixed, level.inputs);
        model.startStop(startSpeedOf(speedKmh));
        runToEnd(model, nullptr, nullptr);
        return true;
    } catch (const WelkorError&) {
        return false;
    }
}

}  // namespace

const std::array<AssessmentFlagInfo, 2>& assessmentFlags() {
    return kFlags;
}

const AssessmentFlagInfo& assessmentFlagInfo(AssessmentFlagKind kind) {
    return kFlags[static_cast<std::size_t>(kind)];
}

StopVehicle assessmentStopVehicle(const SheetNumbers& sheet, Extended gradientPerMille,
                                  std::optional<SheetField>* failedField,
                                  std::optional<SheetField>* inputsField) {
    StopVehicle vehicle = readStopVehicle(sheet, failedField, inputsField);
    if (gradientPerMille != 0 && vehicle.inputs.ok()) {
        StepInputs inputs = vehicle.inputs.value();
        inputs.gradientPerMille = gradientPerMille;
        // "Masa" converted with the fixed quantities.
        inputs.vehicleMassT = sheet.number(SheetField::Mass);
        vehicle.inputs = inputs;
    }
    return vehicle;
}

VehicleAssessment assessVehicle(const SheetNumbers& sheet, const AssessmentConditions& conditions,
                                AssessmentErrorSource* source, const std::atomic<bool>* cancelled) {
    Place place;
    try {
        checkConditions(conditions, &place.source.condition);
        const std::vector<int> speeds = assessedSpeedsKmh(conditions);
        VehicleAssessment result;
        result.position = sheet.position;

        // The sheet's static figures; a fallback does not end the assessment.
        const StaticResult statics = computeStaticBrakeForce(sheet);
        if (statics.failure) {
            result.staticFailure = statics.failure;
        } else {
            result.staticBrake = StaticFigures{statics.forceKn, statics.ratioPercent};
        }

        const ReadVehicle read = readVehicle(sheet, conditions, speeds.front(), place, cancelled);
        for (int speed : speeds) {
            result.stops.push_back(assessStop(read, speed, conditions.curve, place, cancelled));
        }

        result.lambdaMin = *firstLargest(result.stops, [](const AssessedStop& s) {
            return std::optional<Extended>(-s.lambdaPercent);
        });
        result.tauMax = firstLargest(result.stops, [](const AssessedStop& s) {
            const auto& tau = s.figures.tauMax;
            return tau ? std::optional<Extended>(tau->tau) : std::nullopt;
        });
        result.mostEnergy = *firstLargest(result.stops, [](const AssessedStop& s) {
            return std::optional<Extended>(s.figures.energyPerWheelMj);
        });
        result.peakPower = firstLargest(result.stops, [](const AssessedStop& s) {
            const auto& power = s.figures.peakPower;
            return power ? std::optional<Extended>(power->perWheelKw) : std::nullopt;
        });

        AssessmentFlag& ratio = result.flags[0];
        ratio.kind = AssessmentFlagKind::BrakingRatio;
        ratio.threshold = kHighlightRatioPercent;
        if (result.staticBrake) {
            ratio.value = result.staticBrake->ratioPercent;
            ratio.raised = statics.highlight.value_or(false);
        }
        AssessmentFlag& adhesion = result.flags[1];
        adhesion.kind = AssessmentFlagKind::Adhesion;
        adhesion.threshold = conditions.adhesionLimit;
        if (const AssessedStop* stop = result.tauMaxStop()) {
            adhesion.value = stop->figures.tauMax->tau;
            adhesion.raised = *adhesion.value > conditions.adhesionLimit;
        }
        if (source != nullptr) {
            *source = {};
        }
        return result;
    } catch (const WelkorError& e) {
        if (source != nullptr) {
            *source = place.source;
            // A fault of the arithmetic names no field of its own: on a
            // gradient, it is the gradient's when the same stop on level
            // track ends.
            if (e.isFloatFault() && !source->field && !source->condition && source->speedKmh &&
                conditions.gradientPerMille != 0 && endsOnLevelTrack(sheet, *source->speedKmh)) {
                source->condition = Condition::Gradient;
            }
        }
        throw;
    }
}

void sampleAssessedStop(const SheetNumbers& sheet, const AssessmentConditions& conditions,
                        int speedKmh, const std::function<void(const DemandSample&)>& take) {
    Place place;
    const ReadVehicle read = readVehicle(sheet, conditions, speedKmh, place, nullptr);
    const StopVehicle& vehicle = read.onGradient ? *read.onGradient : read.level;
    BrakingModel model(vehicle.fixed, vehicle.inputs);
    DemandSampler sampler(read.axle, take);
    runStop(model, speedKmh, &sampler, read.gradientPerMille, place, nullptr);
}

}  // namespace welkor
