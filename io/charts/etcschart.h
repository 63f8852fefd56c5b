#pragma once
// The chart of the ETCS braking data beside the vehicle: the deceleration
// steps of the conversion model (emergency and service brake) and the
// simulated deceleration along the level stop, against speed. Made from the
// model's values and the stop's stored samples, with the separator in force.

#include <vector>

#include "conversionmodel.h"
#include "stopfigures.h"

class QChart;

namespace welkor {

// The steps drawn as stairs up to `topKmh`, and the stop's deceleration at
// every step against its speed (km/h).
QChart* makeEtcsDecelerationChart(const ConversionModel& model,
                                  const std::vector<DemandSample>& samples, int speedKmh,
                                  char decimalSeparator);

}  // namespace welkor
