#pragma once
// The conditions of a brake assessment: which speeds are assessed, the
// vehicle's permitted speed, the gradient it brakes on, the adhesion limit
// the demand is judged against, and the λ curve. Values only: the edges
// read them from their texts, options or files (with the number reader, so
// that "0,15" is the same value everywhere) and write them back.

#include <array>
#include <optional>
#include <vector>

#include "conversionmodel.h"
#include "extended.h"
#include "lambdacurve.h"

namespace welkor {

struct AssessmentConditions {
    // Curve speeds chosen for the assessment (km/h); empty: every curve
    // speed up to the permitted speed.
    std::vector<int> speedsKmh;
    Extended permittedSpeedKmh = 120;  // "Prędkość maksymalna"
    // "Pochylenie": per mille, positive uphill, negative downhill.
    Extended gradientPerMille = 0;
    // The largest adhesion a braked axle may demand; the nearest extended
    // value to 0.15, as the text "0,15" reads.
    Extended adhesionLimit = 0.15L;
    LambdaCurve curve = LambdaCurve::SingleVehicle;
    // The train the vehicle runs in, as a train-protection onboard unit is
    // told it: its length (m) and its category.
    Extended trainLengthM = 400;  // "Długość pociągu"
    TrainCategory category = TrainCategory::Passenger;
};

enum class Condition {
    Speeds,
    PermittedSpeed,
    Gradient,
    AdhesionLimit,
    Curve,
    TrainLength,
    Category
};

// What the edges show and name each condition by.
struct ConditionInfo {
    Condition condition;
    const char* label;  // Polish, as the window shows it
    const char* key;    // in vehicle files and command-line options
    const char* unit;   // "km/h", "‰", "" for a ratio or a choice
    const char*
        defaultText;  // written with a comma; "" for the speeds: chosen by the permitted speed
};
// In the order of the enumeration.
const std::array<ConditionInfo, 7>& conditionFields();
const ConditionInfo& conditionInfo(Condition condition);

// The speeds the conditions assess, ascending, each once. Throws a
// WelkorError with a Polish message for a chosen speed that is not a curve
// speed, or when the permitted speed leaves no curve speed; `failed`, if
// given, names the condition (or is empty when there is none).
std::vector<int> assessedSpeedsKmh(const AssessmentConditions& conditions,
                                   std::optional<Condition>* failed = nullptr);

// The steepest gradient assessed, up or down, per mille: a line steeper
// than this is no railway a brake is assessed for.
inline constexpr Extended kGradientRangePerMille = 100;

// Checks every condition, as assessedSpeedsKmh does, the gradient, which
// must lie within ±kGradientRangePerMille, and the adhesion limit and the
// train length, which must be above 0.
void checkConditions(const AssessmentConditions& conditions,
                     std::optional<Condition>* failed = nullptr);

}  // namespace welkor
