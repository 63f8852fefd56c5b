#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "conversionmodel.h"

namespace welkor {
namespace {

struct ExpectedStep {
    double fromKmh;
    std::optional<double> toKmh;
    double decelerationMs2;
};

struct StepsCase {
    const char* name;
    Extended lambda;
    EtcsBrake brake;
    double lambda0;
    double vLimKmh;
    std::vector<ExpectedStep> steps;
};

// The figures worked out by hand from the model's formulas, to the places
// given: V_lim to 0,01 km/h, the decelerations to 0,0001 m/s².
TEST(EtcsConversion, DecelerationStepsFromLambda) {
    const std::vector<StepsCase> cases = {
        // V_lim in the band 120–150: the bands below it are skipped, the
        // band holding it starts at it.
        {"lambda 100 emergency",
         100,
         EtcsBrake::Emergency,
         100,
         120.95,
         {{0, 120.95, 0.826}, {120.95, 150, 0.6171}, {150, 180, 0.5915}, {180, {}, 0.5817}}},
        // The service brake's λ0 is at most 135.
        {"lambda 150 service",
         150,
         EtcsBrake::Service,
         135,
         137.53,
         {{0, 137.53, 1.0885}, {137.53, 150, 0.8463}, {150, 180, 0.7968}, {180, {}, 0.7772}}},
        {"lambda 150 emergency",
         150,
         EtcsBrake::Emergency,
         150,
         143.87,
         {{0, 143.87, 1.201}, {143.87, 150, 0.9556}, {150, 180, 0.8906}, {180, {}, 0.8632}}},
        // Below 135 the service brake's steps are the emergency brake's.
        {"lambda 100 service",
         100,
         EtcsBrake::Service,
         100,
         120.95,
         {{0, 120.95, 0.826}, {120.95, 150, 0.6171}, {150, 180, 0.5915}, {180, {}, 0.5817}}},
        // The lowest λ: V_lim below 100, every band above it in use.
        {"lambda 30",
         30,
         EtcsBrake::Emergency,
         30,
         72.25,
         {{0, 72.25, 0.301},
          {72.25, 100, 0.2458},
          {100, 120, 0.2875},
          {120, 150, 0.2176},
          {150, 180, 0.2109},
          {180, {}, 0.2093}}},
        {"lambda 55",
         55,
         EtcsBrake::Emergency,
         55,
         93.64,
         {{0, 93.64, 0.4885},
          {93.64, 100, 0.4056},
          {100, 120, 0.4444},
          {120, 150, 0.3563},
          {150, 180, 0.3449},
          {180, {}, 0.3398}}},
        {"lambda 200",
         200,
         EtcsBrake::Emergency,
         200,
         162.72,
         {{0, 162.72, 1.576}, {162.72, 180, 1.238}, {180, {}, 1.1601}}},
        // The highest λ: V_lim just below 180.
        {"lambda 250",
         250,
         EtcsBrake::Emergency,
         250,
         179.03,
         {{0, 179.03, 1.951}, {179.03, 180, 1.6561}, {180, {}, 1.4751}}},
    };
    for (const StepsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BrakeSteps steps = decelerationSteps(c.lambda, c.brake);
        EXPECT_EQ(steps.lambda0, c.lambda0);
        EXPECT_NEAR(static_cast<double>(steps.vLimKmh), c.vLimKmh, 0.005);
        ASSERT_EQ(steps.steps.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const DecelerationStep& step = steps.steps[i];
            EXPECT_NEAR(static_cast<double>(step.fromKmh), c.steps[i].fromKmh, 0.005);
            ASSERT_EQ(step.toKmh.has_value(), c.steps[i].toKmh.has_value());
            if (step.toKmh) {
                EXPECT_NEAR(static_cast<double>(*step.toKmh), *c.steps[i].toKmh, 0.005);
            }
            EXPECT_NEAR(static_cast<double>(step.decelerationMs2), c.steps[i].decelerationMs2,
                        0.00005);
        }
    }
}

TEST(EtcsConversion, VLimIsTheSameOnEveryProcessor) {
    // V_lim comes from λ^0.428, made of + − × ÷ only: its bits are pinned.
    const BrakeSteps steps = decelerationSteps(100, EtcsBrake::Emergency);
    EXPECT_EQ(steps.steps[0].toKmh, steps.vLimKmh);
    EXPECT_NEAR(static_cast<double>(steps.vLimKmh), 16.85 * std::pow(100.0, 0.428), 1e-12);
}

struct TimeCase {
    TrainCategory category;
    BrakePosition position;
    Extended lengthM;
    double emergencyS;
    double serviceS;
};

TEST(EtcsConversion, BuildUpTimesByCategoryPositionAndLength) {
    using enum TrainCategory;
    using enum BrakePosition;
    const std::vector<TimeCase> cases = {
        // The checks of the model: 400 m passenger P, 400 m freight G.
        {Passenger, P, 400, 5.02, 10.60},
        {Freight, G, 400, 12.80, 14.08},
        // A short passenger train's emergency brake counts as 400 m long,
        // its service brake by its length.
        {Passenger, P, 200, 5.02, 6.40},
        {Passenger, P, 900, 16.07, 24.60},
        // Freight in P: up to 900 m as passenger for the emergency brake.
        {Freight, P, 600, 8.42, 19.62},
        {Freight, P, 900, 16.07, 27.93},
        {Freight, P, 1200, 23.12, 40.26},
        // Freight in G: the service brake counts a short train as 400 m.
        {Freight, G, 300, 12.45, 14.08},
        {Freight, G, 1500, 30.35, 55.80},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.category)) + " " +
                     std::to_string(static_cast<int>(c.position)) + " " +
                     std::to_string(static_cast<double>(c.lengthM)) + " m");
        EXPECT_NEAR(static_cast<double>(
                        buildUpTimeS(EtcsBrake::Emergency, c.category, c.position, c.lengthM)),
                    c.emergencyS, 1e-9);
        EXPECT_NEAR(static_cast<double>(
                        buildUpTimeS(EtcsBrake::Service, c.category, c.position, c.lengthM)),
                    c.serviceS, 1e-9);
    }
}

TEST(EtcsConversion, StoppingDistanceBandByBand) {
    ConversionInputs inputs;
    inputs.lambdaPercent = 100;
    inputs.permittedSpeedKmh = 160;
    const ConversionModel model = conversionModel(inputs);
    ASSERT_NEAR(static_cast<double>(model.tEmergencyS), 5.02, 1e-12);
    // Below V_lim: 100/3,6 × 5,02 + (100/3,6)² / (2 × 0,826).
    EXPECT_NEAR(static_cast<double>(conversionStoppingDistanceM(model, 100)), 606.5, 0.05);
    // Through three steps: to V_lim at 0,826, to 150 at 0,6171, to 160 at
    // 0,5915.
    EXPECT_NEAR(static_cast<double>(conversionStoppingDistanceM(model, 160)), 1600.68, 0.01);
    EXPECT_EQ(conversionStoppingDistanceM(model, 0), 0);

    inputs.lambdaPercent = 55;
    inputs.category = TrainCategory::Freight;
    inputs.position = BrakePosition::G;
    EXPECT_NEAR(static_cast<double>(conversionStoppingDistanceM(conversionModel(inputs), 120)),
                1618.30, 0.01);
}

TEST(EtcsConversion, StepDecelerationAtASpeed) {
    const BrakeSteps steps = decelerationSteps(100, EtcsBrake::Emergency);
    EXPECT_EQ(stepDecelerationAt(steps, 0), steps.steps[0].decelerationMs2);
    EXPECT_EQ(stepDecelerationAt(steps, 150), steps.steps[1].decelerationMs2);
    EXPECT_EQ(stepDecelerationAt(steps, 150.5L), steps.steps[2].decelerationMs2);
    EXPECT_EQ(stepDecelerationAt(steps, 300), steps.steps[3].decelerationMs2);
}

struct LimitCase {
    const char* name;
    Extended lambda;
    Extended speedKmh;
    Extended lengthM;
    TrainCategory category;
    BrakePosition position;
    std::optional<ConversionLimit> limit;
};

TEST(EtcsConversion, RefusesTrainsOutsideItsLimits) {
    using enum TrainCategory;
    using enum BrakePosition;
    using enum ConversionLimit;
    const std::vector<LimitCase> cases = {
        {"limits themselves", 30, 200, 900, Passenger, P, std::nullopt},
        {"upper lambda", 250, 200, 1500, Freight, G, std::nullopt},
        {"lambda below", 29.99L, 120, 400, Passenger, P, LambdaBelow},
        {"lambda above", 250.01L, 120, 400, Passenger, P, LambdaAbove},
        {"lambda not a number", NAN, 120, 400, Passenger, P, LambdaBelow},
        {"speed above", 100, 200.5L, 400, Passenger, P, SpeedAbove},
        {"no length", 100, 120, 0, Freight, P, LengthNotPositive},
        {"long passenger", 100, 120, 901, Passenger, P, PassengerLengthAbove},
        {"long freight", 100, 120, 1500.5L, Freight, P, FreightLengthAbove},
        {"passenger in G", 100, 120, 400, Passenger, G, PassengerInG},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ConversionInputs inputs{c.lambda, c.speedKmh, c.lengthM, c.category, c.position};
        EXPECT_EQ(brokenConversionLimit(inputs), c.limit);
        if (!c.limit) {
            EXPECT_NO_THROW(conversionModel(inputs));
            continue;
        }
        try {
            conversionModel(inputs);
            ADD_FAILURE() << "no refusal";
        } catch (const ConversionLimitError& error) {
            EXPECT_EQ(error.limit(), *c.limit);
            // The refusal names the limit and gives no figure of the model.
            const std::string message = error.what();
            EXPECT_NE(message.find("ETCS"), std::string::npos) << message;
            EXPECT_EQ(message.find("km/h,"), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace welkor
