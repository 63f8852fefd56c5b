#pragma once
// A vehicle's assessment beside what an ETCS onboard unit makes of it: the
// conversion model of the vehicle's λ (the lowest over the assessed speeds,
// on the curve in force, from the stops on level track), the train's length
// and category from the conditions and the brake position; and at each
// assessed speed the model's stopping distance beside the simulated one.
// Values only: the edges make the texts.

#include <functional>
#include <vector>

#include "assessment.h"
#include "conversionmodel.h"

namespace welkor {

struct EtcsStop {
    int speedKmh = 0;
    Extended distanceM = 0;        // the model's, from the speed itself
    float simulatedDistanceM = 0;  // the level stop's, as the log shows it
};

struct EtcsComparison {
    ConversionModel model;
    std::vector<EtcsStop> stops;  // by speed, ascending
};

// What the onboard unit is told of the vehicle.
ConversionInputs etcsInputs(const VehicleAssessment& assessment,
                            const AssessmentConditions& conditions, BrakePosition position);

// Throws a ConversionLimitError for a vehicle or train outside the model.
EtcsComparison compareWithConversionModel(const VehicleAssessment& assessment,
                                          const AssessmentConditions& conditions,
                                          BrakePosition position);

// The simulated deceleration along the level stop from `speedKmh`, step by
// step to `take`, for the chart beside the model's steps. Throws as
// assessVehicle does.
void sampleLevelStop(const SheetNumbers& sheet, const AssessmentConditions& conditions,
                     int speedKmh, const std::function<void(const DemandSample&)>& take);

}  // namespace welkor
