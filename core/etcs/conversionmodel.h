#pragma once
// The braking data an ETCS onboard unit makes of a conventional train from
// its braked weight percentage λ, its length, its category and its brake
// position, by the conversion model of the ETCS system requirements
// (appendix on brake models): a deceleration step from standstill to V_lim
// and one step per speed band above it, for the emergency and the service
// brake; the build-up time of each brake; and the stopping distance they
// give from a speed. Values only: the edges make the texts.

#include <array>
#include <optional>
#include <vector>

#include "errors.h"
#include "extended.h"
#include "frictionlaw.h"  // BrakePosition: the sheet's position of the distributor valves

namespace welkor {

enum class TrainCategory { Passenger, Freight };

enum class EtcsBrake { Emergency, Service };

// What the edges name a category and a position by.
struct TrainCategoryInfo {
    TrainCategory category;
    const char* key;    // in files and options: "passenger", "freight"
    const char* label;  // Polish, as the window lists it
};
// In the order of the enumeration.
const std::array<TrainCategoryInfo, 2>& trainCategories();
const TrainCategoryInfo& trainCategoryInfo(TrainCategory category);
std::optional<TrainCategory> findTrainCategory(const char* key);

struct BrakePositionInfo {
    BrakePosition position;
    const char* key;  // "P", "G", as options and the window name them
};
const std::array<BrakePositionInfo, 2>& brakePositions();
const BrakePositionInfo& brakePositionInfo(BrakePosition position);
std::optional<BrakePosition> findBrakePosition(const char* key);

// Where the conversion model applies, each limit on its own.
enum class ConversionLimit {
    LambdaBelow,           // λ below kConversionLambdaMin
    LambdaAbove,           // λ above kConversionLambdaMax
    SpeedAbove,            // permitted speed above kConversionSpeedMaxKmh
    LengthNotPositive,     // a train without length
    PassengerLengthAbove,  // a passenger train longer than kConversionPassengerLengthMaxM
    FreightLengthAbove,    // a freight train longer than kConversionFreightLengthMaxM
    PassengerInG,          // the model gives no build-up time of a passenger train in G
};

// The model's range of use as the ETCS system requirements state it with
// the conversion model (appendix on brake models): λ from 30 to 250 %, a
// permitted speed up to 200 km/h, trains up to 900 m (passenger) or 1500 m
// (freight); the build-up times change law beyond 900 m.
inline constexpr Extended kConversionLambdaMin = 30;
inline constexpr Extended kConversionLambdaMax = 250;
inline constexpr Extended kConversionSpeedMaxKmh = 200;
inline constexpr Extended kConversionPassengerLengthMaxM = 900;
inline constexpr Extended kConversionFreightLengthMaxM = 1500;
// The train length up to which the short trains' build-up times apply.
inline constexpr Extended kConversionShortTrainMaxM = 900;

// What the onboard unit is told about the train.
struct ConversionInputs {
    Extended lambdaPercent = 0;
    Extended permittedSpeedKmh = 0;
    Extended trainLengthM = 400;
    TrainCategory category = TrainCategory::Passenger;
    BrakePosition position = BrakePosition::P;
};

// One deceleration step: from `fromKmh` up to `toKmh` (none: without end
// above), the deceleration in m/s².
struct DecelerationStep {
    Extended fromKmh = 0;
    std::optional<Extended> toKmh;
    Extended decelerationMs2 = 0;
};

// The steps of one brake: λ0 (λ for the emergency brake, at most 135 for
// the service brake), V_lim, and the steps from standstill upwards.
struct BrakeSteps {
    Extended lambda0 = 0;
    Extended vLimKmh = 0;
    std::vector<DecelerationStep> steps;
};

struct ConversionModel {
    ConversionInputs inputs;
    BrakeSteps emergency;
    BrakeSteps service;
    Extended tEmergencyS = 0;  // build-up time of the emergency brake
    Extended tServiceS = 0;    // of the service brake
};

// The refusal of a train outside the model's limits; its message (Polish)
// names the limit, no figure of the model.
class ConversionLimitError : public WelkorError {
  public:
    explicit ConversionLimitError(ConversionLimit limit);
    ConversionLimit limit() const { return limit_; }

  private:
    ConversionLimit limit_;
};

// The first limit the inputs break, in the order of the enumeration, or
// none.
std::optional<ConversionLimit> brokenConversionLimit(const ConversionInputs& inputs);

// The steps of one brake for a λ (the λ0 of the service brake taken from
// it); the caller has checked the limits.
BrakeSteps decelerationSteps(Extended lambdaPercent, EtcsBrake brake);

// The build-up time of one brake, s; the caller has checked the limits.
Extended buildUpTimeS(EtcsBrake brake, TrainCategory category, BrakePosition position,
                      Extended trainLengthM);

// The whole model of a train. Throws a ConversionLimitError for the first
// limit the inputs break.
ConversionModel conversionModel(const ConversionInputs& inputs);

// The deceleration of the steps at a speed (the step whose range holds it,
// the lower step at a boundary's speed).
Extended stepDecelerationAt(const BrakeSteps& steps, Extended speedKmh);

// The model's stopping distance in m from a speed in km/h, with the
// emergency brake: the speed held for the build-up time, then each step
// below the speed braked with its deceleration,
// v0 T + Σ (v_hi² − v_lo²) / (2 AD), the speeds in m/s.
Extended conversionStoppingDistanceM(const ConversionModel& model, Extended speedKmh);

}  // namespace welkor
