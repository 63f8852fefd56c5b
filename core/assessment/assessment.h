#pragma once
// The brake assessment of one vehicle: a stop from each assessed speed (the
// single a stop from that speed starts at) on level track, and from each
// its braked weight percentage λ; on a gradient a second stop on it, from
// which the adhesion the axles demand and the energy and power the wheels
// take (on level track those of the level stop); the
// vehicle's lowest λ, largest τ, most energy and largest power; the static
// block force and braking ratio; and the flags a brake engineer looks at.
// Values in, values out: the edges make the texts.

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "brakingmodel.h"
#include "conditions.h"
#include "sheetnumbers.h"
#include "staticbrakeforce.h"
#include "stop.h"
#include "stopfigures.h"
#include "testrun.h"

namespace welkor {

// The stop of one assessed speed. λ classes a vehicle by its stopping
// distance on level track, so it always comes from the level stop; on a
// gradient the vehicle also stops on the gradient, and the demand on the
// wheels (τ, energy, power) is that stop's.
struct AssessedStop {
    int speedKmh = 0;
    // The level stop: start speed (startSpeedOf the speed), stopping
    // distance and time, steps, the stored figures a brake test from that
    // speed logs.
    StopRecord record{};
    ModelState end;              // the state the level stop ended in
    Extended lambdaPercent = 0;  // from the level stop
    // The stop on the gradient of the conditions; none on level track.
    std::optional<StopRecord> gradientRecord;
    // Of the stop on the gradient, or of the level stop on level track.
    StopFigures figures;
};

// "Nacisk" and "N/Q" as the static calculation computes them.
struct StaticFigures {
    float forceKn = 0;
    Extended ratioPercent = 0;
};

enum class AssessmentFlagKind {
    BrakingRatio,  // N/Q above 85 %, as the sheet highlights it
    Adhesion,      // the largest τ above the adhesion limit
};

struct AssessmentFlag {
    AssessmentFlagKind kind = AssessmentFlagKind::BrakingRatio;
    // N/Q in per cent, or the largest τ; none when it could not be worked
    // out (a static calculation that fell back, no step with braking force).
    std::optional<Extended> value;
    Extended threshold = 0;  // 85 %, or the adhesion limit
    bool raised = false;     // the value is above the threshold
};

// What the edges name a flag by.
struct AssessmentFlagInfo {
    AssessmentFlagKind kind;
    const char* key;      // in JSON and CSV: "braking-ratio", "adhesion"
    const char* label;    // Polish, short
    const char* meaning;  // Polish, what a raised flag says
};
// In the order of the enumeration.
const std::array<AssessmentFlagInfo, 2>& assessmentFlags();
const AssessmentFlagInfo& assessmentFlagInfo(AssessmentFlagKind kind);

struct VehicleAssessment {
    std::vector<AssessedStop> stops;  // by speed, ascending
    // Indexes into `stops`, the slowest stop where values are equal: the
    // lowest λ; the largest τ (none when no stop braked); the most energy
    // per wheel; the largest power per wheel (none when no stop braked).
    std::size_t lambdaMin = 0;
    std::optional<std::size_t> tauMax;
    std::size_t mostEnergy = 0;
    std::optional<std::size_t> peakPower;
    // None when the static calculation fell back; then `staticFailure`.
    std::optional<StaticFigures> staticBrake;
    std::optional<StaticFailure> staticFailure;
    // In the order of the enumeration.
    std::array<AssessmentFlag, 2> flags{};
    // The brake position of the sheet the stops were run in.
    BrakePosition position = BrakePosition::P;

    const AssessedStop& lambdaMinStop() const { return stops[lambdaMin]; }
    const AssessedStop* tauMaxStop() const { return tauMax ? &stops[*tauMax] : nullptr; }
    const AssessedStop& mostEnergyStop() const { return stops[mostEnergy]; }
    const AssessedStop* peakPowerStop() const { return peakPower ? &stops[*peakPower] : nullptr; }
    const AssessmentFlag& flag(AssessmentFlagKind kind) const {
        return flags[static_cast<std::size_t>(kind)];
    }
};

// Where an error of an assessment came from: a condition, a field of the
// sheet (a conversion error, or the field whose value a fault came from),
// the speed of the stop it ended.
struct AssessmentErrorSource {
    std::optional<Condition> condition;
    std::optional<SheetField> field;
    std::optional<int> speedKmh;
};

// Assesses the vehicle of the sheet under the conditions. Throws a
// WelkorError: a condition that does not hold (checkConditions); the
// conversion error of a field, at the moment a brake test would raise it;
// a floating-point fault; on a downhill gradient, a stop that can no longer
// end (ErrorKind::Gradient, naming the gradient and the speed); any other
// stop that does not end (ErrorKind::StopDoesNotEnd). `source`, if given,
// says where the error came from. `cancelled`, if given, is looked at every
// few thousand steps; once it is true the assessment ends with an error of
// ErrorKind::Other.
VehicleAssessment assessVehicle(const SheetNumbers& sheet, const AssessmentConditions& conditions,
                                AssessmentErrorSource* source = nullptr,
                                const std::atomic<bool>* cancelled = nullptr);

// The vehicle as a stop of the assessment reads it: the sheet's, with the
// gradient of the conditions and the vehicle mass it weighs on. Throws the
// fixed quantities' errors (the step inputs keep theirs for the first
// step); `failedField` and `inputsField`, if given, name their fields as
// readStopVehicle does.
StopVehicle assessmentStopVehicle(const SheetNumbers& sheet, Extended gradientPerMille,
                                  std::optional<SheetField>* failedField = nullptr,
                                  std::optional<SheetField>* inputsField = nullptr);

// The demand along the assessment's stop from `speedKmh` (any speed, for a
// chart): the stop on the gradient of the conditions, the one τ comes
// from; step by step to `take`. Throws as assessVehicle does.
void sampleAssessedStop(const SheetNumbers& sheet, const AssessmentConditions& conditions,
                        int speedKmh, const std::function<void(const DemandSample&)>& take);

}  // namespace welkor
