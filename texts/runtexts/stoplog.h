#pragma once
// A finished stop as the results log shows it.

#include <string>

#include "testrun.h"

namespace welkor {

// The three fields of a stop's log line, as the results log shows them:
// start speed km/h, stopping distance m, stopping time s.
struct StopLogFields {
    std::string startSpeedKmh;
    std::string distanceM;
    std::string timeS;
};
StopLogFields stopLogFields(const StopRecord& stop, char decimalSeparator);
// The log line: the three fields separated by tabs.
std::string stopLogLine(const StopRecord& stop, char decimalSeparator);

}  // namespace welkor
