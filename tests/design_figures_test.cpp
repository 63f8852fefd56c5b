// λ, τ and the stopping distance as the figures of a solve or a margin
// study: the assessment's own figures, bit for bit (λ from the level stop on
// any gradient), with the friction factor of a Monte Carlo sample
// entering every step as it does for a stopping distance.
#include "assessedfigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assessment.h"
#include "montecarlo.h"
#include "presets.h"
#include "sheetfixture.h"
#include "solve.h"
#include "stopfigures.h"
#include "testrun.h"

namespace welkor {
namespace {

using testing_support::bits;
using testing_support::printed;

SheetValues sheetOf(const char* preset) {
    SheetValues sheet;
    if (preset != nullptr) {
        applyPreset(*findPreset(preset), sheet, ',');
    }
    return sheet;
}

struct AssessedCase {
    const char* name;
    const char* preset;  // nullptr: the default wagon
    LambdaCurve curve;
    Extended gradientPerMille;
    Extended permittedSpeedKmh;
};

class AssessedFigures : public testing::TestWithParam<AssessedCase> {};

TEST_P(AssessedFigures, AreTheAssessmentsOwnBitForBit) {
    const AssessedCase& c = GetParam();
    AssessmentConditions conditions;
    conditions.curve = c.curve;
    conditions.gradientPerMille = c.gradientPerMille;
    conditions.permittedSpeedKmh = c.permittedSpeedKmh;
    const SheetNumbers sheet = readSheetNumbers(sheetOf(c.preset), ',');
    const VehicleAssessment assessed = assessVehicle(sheet, conditions);
    ASSERT_GE(assessed.stops.size(), 2u);
    for (const AssessedStop& stop : assessed.stops) {
        const Figure lambda = assessedLambdaFigure(stop.speedKmh, conditions);
        EXPECT_EQ(bits(lambda(sheet)), bits(stop.lambdaPercent)) << stop.speedKmh << " km/h";
        const Figure tau = assessedAdhesionDemandFigure(stop.speedKmh, conditions);
        ASSERT_TRUE(stop.figures.tauMax.has_value());
        EXPECT_EQ(bits(tau(sheet)), bits(stop.figures.tauMax->tau)) << stop.speedKmh << " km/h";
        // The distance is that of the stop on the gradient, and on level
        // track the brake test's own.
        const Figure distance = assessedStoppingDistanceFigure(stop.speedKmh, conditions);
        const StopRecord& stopOnTrack = stop.gradientRecord ? *stop.gradientRecord : stop.record;
        EXPECT_EQ(bits(distance(sheet)), bits(static_cast<Extended>(stopOnTrack.distanceM)))
            << stop.speedKmh << " km/h";
    }
    EXPECT_EQ(bits(assessedLambdaMinimumFigure(conditions)(sheet)),
              bits(assessed.lambdaMinStop().lambdaPercent));
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, AssessedFigures,
    testing::Values(
        AssessedCase{"default_wagon", nullptr, LambdaCurve::SingleVehicle, 0, 120},
        AssessedCase{"default_wagon_train_curve_to_160", nullptr, LambdaCurve::Train, 0, 160},
        AssessedCase{"412Za_empty", "412Za-P", LambdaCurve::SingleVehicle, 0, 120},
        AssessedCase{"412Za_loaded_uphill", "412Za-L", LambdaCurve::SingleVehicle, 10, 120},
        AssessedCase{"111A_downhill_to_140", "111A", LambdaCurve::Train, -5, 140}),
    [](const testing::TestParamInfo<AssessedCase>& info) { return std::string(info.param.name); });

TEST(AssessedFigures, LambdaIsTheCurvesFigureOfTheStoppingDistanceWithAFrictionFactor) {
    // A factor scales the friction in λ's stop as in the stopping
    // distance's: λ is the curve's C / s - D of that distance.
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const AssessmentConditions conditions;
    for (const Extended factor : {0.85L, 1.0L, 1.2L}) {
        for (const int speed : {100, 120}) {
            const Extended distance = stoppingDistanceFigure(speed)(sheet, factor);
            const Extended expected = lambdaPercent(
                *lambdaCurveRow(speed), LambdaCurve::SingleVehicle, static_cast<float>(distance));
            EXPECT_EQ(bits(assessedLambdaFigure(speed, conditions)(sheet, factor)), bits(expected))
                << speed << " km/h, factor " << printed(factor, 3);
        }
    }
    // More friction, a shorter stop, a higher λ.
    const Figure lambda = assessedLambdaFigure(100, conditions);
    EXPECT_GT(lambda(sheet, 1.1L), lambda(sheet, 1));
    EXPECT_EQ(printed(lambda(sheet, 1), 4), "71.43");
}

TEST(AssessedFigures, TauIsTheLargestDemandAlongTheStopWithAFrictionFactor) {
    // The demand sampled step by step on a stop whose friction is scaled:
    // its largest τ is the figure's.
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const Figure tau = assessedAdhesionDemandFigure(100, AssessmentConditions{});
    for (const Extended factor : {0.9L, 1.15L}) {
        StopVehicle vehicle = readStopVehicle(sheet);
        StepInputs inputs = vehicle.inputs.value();
        inputs.frictionFactor = factor;
        vehicle.inputs = inputs;
        Extended largest = -HUGE_VALL;
        DemandSampler sampler(readAxleQuantities(sheet, vehicle.fixed),
                              [&largest](const DemandSample& s) {
                                  if (s.tau && *s.tau > largest) {
                                      largest = *s.tau;
                                  }
                              });
        BrakingModel model(vehicle.fixed, vehicle.inputs);
        model.startStop(startSpeedOf(100));
        while (model.stopRunning()) {
            model.stepUntil(model.stepsInStop() + 1000, &sampler);
        }
        EXPECT_EQ(bits(tau(sheet, factor)), bits(largest)) << printed(factor, 3);
    }
    EXPECT_EQ(printed(tau(sheet, 1), 3), "0.139");
    EXPECT_GT(tau(sheet, 1.15L), tau(sheet, 1));
}

TEST(AssessedFigures, LambdaOnlyAtTheCurvesSpeeds) {
    try {
        assessedLambdaFigure(110, AssessmentConditions{});
        FAIL() << "no error";
    } catch (const WelkorError& e) {
        EXPECT_STREQ(
            e.what(),
            "λ wyznacza się z drogi hamowania z 100, 120, 140 lub 160 km/h, nie z 110 km/h");
    }
    AssessmentConditions slow;
    slow.permittedSpeedKmh = 80;
    EXPECT_THROW(assessedLambdaMinimumFigure(slow), WelkorError);
}

TEST(AssessedFigures, AStopWithoutBrakingForceHasNoTau) {
    // A spring stronger than the cylinder's force: no block is pressed.
    const SheetNumbers sheet =
        readSheetNumbers(testing_support::sheetWith({{SheetField::Spring, "500"}}), ',');
    const Figure tau = assessedAdhesionDemandFigure(100, AssessmentConditions{});
    EXPECT_THROW(tau(sheet), WelkorError);
}

// Solved for λ and τ, each answer run forwards through the assessment.
struct AssessedSolveCase {
    const char* name;
    SheetField field;
    FigureKind kind;
    int speedKmh;
    Extended target;
    const char* answer;
};

class SolveForAssessedFigures : public testing::TestWithParam<AssessedSolveCase> {};

TEST_P(SolveForAssessedFigures, GivesAValueWhoseAssessmentMeetsTheTarget) {
    const AssessedSolveCase& c = GetParam();
    const AssessmentConditions conditions;
    SolveRequest request;
    request.field = c.field;
    request.figure = c.kind == FigureKind::Lambda ? assessedLambdaFigure(c.speedKmh, conditions)
                     : c.kind == FigureKind::LambdaMinimum
                         ? assessedLambdaMinimumFigure(conditions)
                         : assessedAdhesionDemandFigure(c.speedKmh, conditions);
    request.target = c.target;
    const SolveResult r = solve(readSheetNumbers(SheetValues{}, ','), request);
    ASSERT_EQ(r.status, SolveStatus::Reached);
    EXPECT_EQ(r.answer->value.text, c.answer);
    SheetValues answered;
    answered.setText(c.field, r.answer->value.text);
    const VehicleAssessment forward = assessVehicle(readSheetNumbers(answered, ','), conditions);
    Extended figure = forward.lambdaMinStop().lambdaPercent;
    for (const AssessedStop& stop : forward.stops) {
        if (stop.speedKmh == c.speedKmh) {
            figure = c.kind == FigureKind::Lambda ? stop.lambdaPercent : stop.figures.tauMax->tau;
        }
    }
    EXPECT_EQ(bits(r.answer->figure), bits(figure));
    EXPECT_LE(std::fabs(figure - c.target), figureTolerance(c.kind));
}

INSTANTIATE_TEST_SUITE_P(Targets, SolveForAssessedFigures,
                         testing::Values(
                             // λ of the default wagon: 71,4 % at 100 km/h, 67,5 % at 120 km/h; the
                             // blocks' friction falls with their force, so that 6 bar give no more
                             // than 78 % at 100 km/h. 4,47 and 4,48 bar both give 75,0 %; the
                             // search's grid of hundredths, from + − × ÷ alone, takes 4,48.
                             AssessedSolveCase{"lambda_at_100_by_pressure", SheetField::Pressure,
                                               FigureKind::Lambda, 100, 75, "4,48"},
                             AssessedSolveCase{"lambda_at_120_by_rigging_ratio",
                                               SheetField::RiggingRatio, FigureKind::Lambda, 120,
                                               72, "14,3"},
                             AssessedSolveCase{"lowest_lambda_by_mass", SheetField::Mass,
                                               FigureKind::LambdaMinimum, 0, 75, "73,1"},
                             // τ max 0,139 from 100 km/h.
                             AssessedSolveCase{"tau_at_100_by_pressure", SheetField::Pressure,
                                               FigureKind::AdhesionDemand, 100, 0.15L, "4,9"}),
                         [](const testing::TestParamInfo<AssessedSolveCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MonteCarloOfAssessedFigures, IsTheSameForAnyThreadsAndTheAssessmentsWithoutScatter) {
    const SheetNumbers sheet = readSheetNumbers(SheetValues{}, ',');
    const AssessmentConditions conditions;
    const Figure lowest = assessedLambdaMinimumFigure(conditions);
    MonteCarloSetup setup;
    setup.tolerances = {{SheetField::Pressure, 0.1L}, {SheetField::Mass, 5, true}};
    setup.samples = 6;
    const auto figuresOf = [&](int jobs) {
        setup.jobs = jobs;
        std::string text;
        for (const Extended f : monteCarlo(sheet, lowest, setup).figures) {
            text += bits(f) + " ";
        }
        return text;
    };
    const std::string one = figuresOf(1);
    EXPECT_EQ(figuresOf(3), one);

    setup.tolerances = {{SheetField::Pressure, 0}};
    setup.frictionSigma = 0;
    setup.jobs = 2;
    const Extended assessed = assessVehicle(sheet, conditions).lambdaMinStop().lambdaPercent;
    for (const Figure& figure : {lowest, assessedLambdaFigure(120, conditions),
                                 assessedAdhesionDemandFigure(100, conditions)}) {
        const MonteCarloResult r = monteCarlo(sheet, figure, setup);
        ASSERT_EQ(r.figures.size(), 6u);
        for (const Extended f : r.figures) {
            EXPECT_EQ(bits(f), bits(r.nominalFigure));
        }
        if (figure.kind != FigureKind::AdhesionDemand) {
            // The lowest λ of the default wagon is at 120 km/h.
            EXPECT_EQ(bits(r.nominalFigure), bits(assessed));
        }
    }
}

}  // namespace
}  // namespace welkor
