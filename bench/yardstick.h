#pragma once
// A yardstick for the braking model: the stop of the default vehicle ("P10
// Bg" blocks, rolling bearings, R mode off) as one plain loop, with the sheet
// already converted and no fault checks. It does the model's arithmetic
// operation for operation, in the same formats (extended precision, every
// state quantity rounded to single when stored), so it ends on the same
// distance, time and step count, and its time is what that work costs when
// the compiler is left alone with it.

#include "extended.h"
#include "sheet.h"

namespace welkor::bench {

// The sheet values the stop reads, converted once.
struct YardstickVehicle {
    float cylinderAreaDm2 = 0;
    float pressureLimitBar = 0;
    float effectiveMassT = 0;
    float axles = 0;
    float blocksPerAxle = 0;
    Extended cylinders = 0;
    Extended springKn = 0;
    Extended riggingRatio = 0;
    Extended efficiency = 0;
    Extended adjusterKn = 0;
};

// Converts the sheet's texts. The sheet must hold "P10 Bg", rolling bearings
// and R mode off, the only case the loop knows.
YardstickVehicle yardstickVehicle(const VehicleSheet& sheet, char decimalSeparator);

struct YardstickStop {
    float distanceM = 0;
    float timeS = 0;
    long long steps = 0;
};

// One stop from the start speed (m/s), until the speed is 0 or below.
YardstickStop yardstickStop(const YardstickVehicle& vehicle, float startSpeedMs);

}  // namespace welkor::bench
