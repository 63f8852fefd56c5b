/*
 * Builds what the onboard unit is told from the assessment's lowest λ and the conditions' train,
 * runs the conversion model on it, and sets the model's stopping distance at each assessed speed
 * beside the level stop's simulated one.
 */
#include "etcscomparison.h"

namespace welkor {

ConversionInputs etcsInputs(const VehicleAssessment& assessment,
                            const AssessmentConditions& conditions, BrakePosition position) {
    ConversionInputs inputs;
    inputs.lambdaPercent = assessment.lambdaMinStop().lambdaPercent;
    inputs.permittedSpeedKmh = conditions.permittedSpeedKmh;
    inputs.trainLengthM = conditions.trainLengthM;
    inputs.category = conditions.category;
    inputs.position = position;
    return inputs;
}

EtcsComparison compareWithConversionModel(const VehicleAssessment& assessment,
                                          const AssessmentConditions& conditions,
                                          BrakePosition position) {
    EtcsComparison comparison;
    comparison.model = conversionModel(etcsInputs(assessment, conditions, position));
    for (const AssessedStop& stop : assessment.stops) {
        // One row per assessed stop, keeping their ascending order: the model's distance from the
        // whole speed, the simulated distance from the level record.
        comparison.stops.push_back({stop.speedKmh,
                                    conversionStoppingDistanceM(comparison.model, stop.speedKmh),
                                    stop.record.distanceM});
    }
    return comparison;
}

void sampleLevelStop(const SheetNumbers& sheet, const AssessmentConditions& conditions,
                     int speedKmh, const std::function<void(const DemandSample&)>& take) {
    // A copy with the gradient zeroed, so that the gradient stop sampleAssessedStop samples is the
    // level stop λ comes from.
    AssessmentConditions level = conditions;
    level.gradientPerMille = 0;
    sampleAssessedStop(sheet, level, speedKmh, take);
}

}  // namespace welkor
