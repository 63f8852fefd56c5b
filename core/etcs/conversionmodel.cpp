/*
 * Turns what is told about a train (λ, speed, length, category, brake position) into the
 * conversion model's braking data. conversionModel first runs brokenConversionLimit and throws a
 * ConversionLimitError for the first broken limit. It then builds the deceleration steps of both
 * brakes with decelerationSteps and their build-up times with buildUpTimeS. stepDecelerationAt and
 * conversionStoppingDistanceM only read a model already built. The category and position tables
 * are indexed by enumeration value, so their rows must keep the enumerations' order.
 */
#include "conversionmodel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exactmath.h"

namespace welkor {

namespace {

// The constants below are those of the conversion model in the ETCS system
// requirements, appendix on brake models (conversion of braked weight
// percentage into deceleration and brake build-up time).

// V_lim = 16.85 λ0^0.428 km/h.
constexpr Extended kVLimFactor = 16.85L;
constexpr Extended kVLimExponent = 0.428L;
// AD0 = 0.0075 λ0 + 0.076 m/s², from standstill to V_lim.
constexpr Extended kAd0Slope = 0.0075L;
constexpr Extended kAd0Offset = 0.076L;
// The service brake's λ0 is λ, at most 135.
constexpr Extended kServiceLambdaMax = 135;

// The speed bands above V_lim, each with ADn = a3 λ0³ + a2 λ0² + a1 λ0 + a0.
struct SpeedBand {
    Extended fromKmh;
    std::optional<Extended> toKmh;
    Extended a3, a2, a1, a0;
};
// The bands rise in speed and each starts where the one before ends; decelerationSteps appends
// them in this order and stepDecelerationAt relies on it. The last band alone has no upper end.
const std::array<SpeedBand, 5> kBands = {{
    {0, 100, -6.30e-7L, 6.10e-5L, 4.72e-3L, 0.0663L},
    {100, 120, 2.73e-7L, -4.54e-6L, 5.14e-3L, 0.1300L},
    {120, 150, 5.58e-8L, -6.76e-6L, 5.81e-3L, 0.0479L},
    {150, 180, 3.00e-8L, -3.85e-6L, 5.52e-3L, 0.0480L},
    {180, std::nullopt, 3.23e-9L, 1.66e-6L, 5.06e-3L, 0.0559L},
}};

// T = a + b (L/100) + c (L/100)², L at least `lengthAtLeastM`.
struct BuildUp {
    Extended a, b, c;
    // A floor on the length: a shorter train is computed as if it had this length, and 0 leaves
    // every length as given.
    Extended lengthAtLeastM;
};
constexpr BuildUp kEmergencyPassengerP{2.30L, 0, 0.17L, 400};
constexpr BuildUp kEmergencyLongP{-0.40L, 1.60L, 0.03L, 400};
constexpr BuildUp kEmergencyShortG{12.0L, 0, 0.05L, 0};
constexpr BuildUp kEmergencyLongG{-0.40L, 1.60L, 0.03L, 0};
constexpr BuildUp kServicePassengerP{3.0L, 1.5L, 0.10L, 0};
constexpr BuildUp kServiceShortP{3.0L, 2.77L, 0, 0};
constexpr BuildUp kServiceLongP{10.5L, 0.32L, 0.18L, 0};
constexpr BuildUp kServiceShortG{3.0L, 2.77L, 0, 400};
constexpr BuildUp kServiceLongG{10.5L, 0.32L, 0.18L, 400};

Extended buildUp(const BuildUp& law, Extended lengthM) {
    // Example: kEmergencyPassengerP at 300 m is floored to 400 m, so x = 4 and T = 2.30 + 0.17·16
    // = 5.02 s; kEmergencyLongP at 600 m gives x = 6 and T = −0.40 + 9.6 + 1.08 = 10.28 s.
    const Extended x = std::max(lengthM, law.lengthAtLeastM) / 100;
    return law.a + law.b * x + law.c * x * x;
}

const char* limitMessage(ConversionLimit limit) {
    switch (limit) {
        case ConversionLimit::LambdaBelow:
            return "Model przeliczeniowy ETCS nie obejmuje pojazdu: jego procent masy "
                   "hamującej λ jest mniejszy niż 30 %";
        case ConversionLimit::LambdaAbove:
            return "Model przeliczeniowy ETCS nie obejmuje pojazdu: jego procent masy "
                   "hamującej λ jest większy niż 250 %";
        case ConversionLimit::SpeedAbove:
            return "Model przeliczeniowy ETCS nie obejmuje pojazdu: jego prędkość "
                   "maksymalna przekracza 200 km/h";
        case ConversionLimit::LengthNotPositive:
            return "Model przeliczeniowy ETCS wymaga długości pociągu większej od zera";
        case ConversionLimit::PassengerLengthAbove:
            return "Model przeliczeniowy ETCS nie obejmuje pociągu pasażerskiego dłuższego "
                   "niż 900 m";
        case ConversionLimit::FreightLengthAbove:
            return "Model przeliczeniowy ETCS nie obejmuje pociągu towarowego dłuższego "
                   "niż 1500 m";
        case ConversionLimit::PassengerInG:
            return "Model przeliczeniowy ETCS nie podaje czasu narastania hamowania pociągu "
                   "pasażerskiego w nastawieniu G: wybierz nastawienie P albo pociąg towarowy";
    }
    // Reached only for a value that no case names, which then gets an empty message.
    return "";
}

// trainCategoryInfo indexes this array by the enumeration's value, so the rows stay in the
// enumeration's order.
const std::array<TrainCategoryInfo, 2> kCategories = {{
    {TrainCategory::Passenger, "passenger", "pasażerski"},
    {TrainCategory::Freight, "freight", "towarowy"},
}};

const std::array<BrakePositionInfo, 2> kPositions = {{
    {BrakePosition::P, "P"},
    {BrakePosition::G, "G"},
}};

}  // namespace

const std::array<TrainCategoryInfo, 2>& trainCategories() {
    return kCategories;
}

const TrainCategoryInfo& trainCategoryInfo(TrainCategory category) {
    return kCategories[static_cast<std::size_t>(category)];
}

std::optional<TrainCategory> findTrainCategory(const char* key) {
    for (const TrainCategoryInfo& info : kCategories) {
        // key must not be null, since strcmp needs two strings; a key that matches no entry
        // exactly, a different case included, gives none.
        if (std::strcmp(info.key, key) == 0) {
            return info.category;
        }
    }
    return std::nullopt;
}

const std::array<BrakePositionInfo, 2>& brakePositions() {
    return kPositions;
}

const BrakePositionInfo& brakePositionInfo(BrakePosition position) {
    return kPositions[static_cast<std::size_t>(position)];
}

std::optional<BrakePosition> findBrakePosition(const char* key) {
    for (const BrakePositionInfo& info : kPositions) {
        if (std::strcmp(info.key, key) == 0) {
            return info.position;
        }
    }
    return std::nullopt;
}

ConversionLimitError::ConversionLimitError(ConversionLimit limit)
    : WelkorError(limitMessage(limit)), limit_(limit) {}

std::optional<ConversionLimit> brokenConversionLimit(const ConversionInputs& inputs) {
    // Written so that a NaN breaks the limit too.
    if (!(inputs.lambdaPercent >= kConversionLambdaMin)) {
        return ConversionLimit::LambdaBelow;
    }
    if (!(inputs.lambdaPercent <= kConversionLambdaMax)) {
        return ConversionLimit::LambdaAbove;
    }
    if (!(inputs.permittedSpeedKmh <= kConversionSpeedMaxKmh)) {
        return ConversionLimit::SpeedAbove;
    }
    if (!(inputs.trainLengthM > 0)) {
        return ConversionLimit::LengthNotPositive;
    }
    if (inputs.category == TrainCategory::Passenger &&
        inputs.trainLengthM > kConversionPassengerLengthMaxM) {
        return ConversionLimit::PassengerLengthAbove;
    }
    if (inputs.category == TrainCategory::Freight &&
        !(inputs.trainLengthM <= kConversionFreightLengthMaxM)) {
        return ConversionLimit::FreightLengthAbove;
    }
    // Checked last, so a passenger train in G that is also too long is refused for its length.
    if (inputs.category == TrainCategory::Passenger && inputs.position == BrakePosition::G) {
        return ConversionLimit::PassengerInG;
    }
    return std::nullopt;
}

BrakeSteps decelerationSteps(Extended lambdaPercent, EtcsBrake brake) {
    BrakeSteps result;
    // Example: at λ = 150 the emergency brake's λ0 is 150 and the service brake's is 135.
    result.lambda0 =
        brake == EtcsBrake::Service ? std::min(lambdaPercent, kServiceLambdaMax) : lambdaPercent;
    const Extended l0 = result.lambda0;
    // Example: at λ0 = 100, V_lim = 16.85 · 100^0.428 ≈ 16.85 · 7.18 ≈ 121 km/h.
    result.vLimKmh = kVLimFactor * power(l0, kVLimExponent);
    result.steps.push_back({0, result.vLimKmh, kAd0Slope * l0 + kAd0Offset});
    for (const SpeedBand& band : kBands) {
        // With V_lim ≈ 121 km/h, the bands ending at 100 and 120 km/h are skipped and the 120–150
        // band is kept. The top band has no end and is never skipped, so the last step is always
        // open upwards.
        if (band.toKmh && *band.toKmh <= result.vLimKmh) {
            continue;  // wholly below V_lim
        }
        // a3 λ0³ + a2 λ0² + a1 λ0 + a0 in Horner form.
        const Extended decel = ((band.a3 * l0 + band.a2) * l0 + band.a1) * l0 + band.a0;
        // The first band kept starts at V_lim rather than at its own lower speed (≈121, not 120,
        // in the example), so the steps join without a gap or an overlap.
        result.steps.push_back({std::max(band.fromKmh, result.vLimKmh), band.toKmh, decel});
    }
    return result;
}

Extended buildUpTimeS(EtcsBrake brake, TrainCategory category, BrakePosition position,
                      Extended trainLengthM) {
    // The short laws apply up to and including 900 m.
    const bool shortTrain = trainLengthM <= kConversionShortTrainMaxM;
    if (brake == EtcsBrake::Emergency) {
        if (position == BrakePosition::G) {
            return buildUp(shortTrain ? kEmergencyShortG : kEmergencyLongG, trainLengthM);
        }
        // A passenger train is never long; a short freight train in P builds
        // up as a passenger train does.
        return buildUp(shortTrain ? kEmergencyPassengerP : kEmergencyLongP, trainLengthM);
    }
    if (category == TrainCategory::Passenger) {
        // Every passenger train in service braking uses one law, whatever its position and length.
        return buildUp(kServicePassengerP, trainLengthM);
    }
    if (position == BrakePosition::G) {
        return buildUp(shortTrain ? kServiceShortG : kServiceLongG, trainLengthM);
    }
    return buildUp(shortTrain ? kServiceShortP : kServiceLongP, trainLengthM);
}

ConversionModel conversionModel(const ConversionInputs& inputs) {
    if (const std::optional<ConversionLimit> limit = brokenConversionLimit(inputs)) {
        throw ConversionLimitError(*limit);
    }
    ConversionModel model;
    model.inputs = inputs;
    model.emergency = decelerationSteps(inputs.lambdaPercent, EtcsBrake::Emergency);
    model.service = decelerationSteps(inputs.lambdaPercent, EtcsBrake::Service);
    model.tEmergencyS =
        buildUpTimeS(EtcsBrake::Emergency, inputs.category, inputs.position, inputs.trainLengthM);
    model.tServiceS =
        buildUpTimeS(EtcsBrake::Service, inputs.category, inputs.position, inputs.trainLengthM);
    return model;
}

Extended stepDecelerationAt(const BrakeSteps& steps, Extended speedKmh) {
    for (const DecelerationStep& step : steps.steps) {
        // The steps are searched from the lowest one, so a speed equal to a step's end takes that
        // step, the lower one.
        if (!step.toKmh || speedKmh <= *step.toKmh) {
            return step.decelerationMs2;
        }
    }
    // Reached only when every step has an end and the speed lies above all of them; steps from
    // decelerationSteps always end with an open step.
    return steps.steps.back().decelerationMs2;
}

Extended conversionStoppingDistanceM(const ConversionModel& model, Extended speedKmh) {
    const Extended v0 = speedKmh / 3.6L;
    // The distance run at constant speed while the brake builds up.
    Extended distance = v0 * model.tEmergencyS;
    for (const DecelerationStep& step : model.emergency.steps) {
        // Steps that start at or above the speed are never braked through, and since the steps
        // rise in speed the loop can stop at the first one.
        if (step.fromKmh >= speedKmh) {
            break;
        }
        const Extended lo = step.fromKmh / 3.6L;
        const Extended hi = (step.toKmh ? std::min(*step.toKmh, speedKmh) : speedKmh) / 3.6L;
        // Example: at 72 km/h (20 m/s) with λ = 100 and T = 5 s, only the first step applies, with
        // AD0 = 0.826 m/s². The distance is then 20·5 + 400 / 1.652 ≈ 342 m.
        distance += (hi * hi - lo * lo) / (2 * step.decelerationMs2);
    }
    return distance;
}

}  // namespace welkor
