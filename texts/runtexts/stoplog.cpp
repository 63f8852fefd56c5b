/*
 * Formats a finished stop's start speed (converted to km/h), distance and time with the separator
 * in force, and joins the three texts with tabs for its results log line.
 */
#include "stoplog.h"

#include "numberformat.h"
#include "units.h"

namespace welkor {

StopLogFields stopLogFields(const StopRecord& stop, char decimalSeparator) {
    return {formatFixed(kmhOf(stop.startSpeedMs), 5, 2, decimalSeparator),
            formatFixed(stop.distanceM, 5, 2, decimalSeparator),
            formatFixed(stop.timeS, 5, 2, decimalSeparator)};
}

std::string stopLogLine(const StopRecord& stop, char decimalSeparator) {
    const StopLogFields fields = stopLogFields(stop, decimalSeparator);
    return fields.startSpeedKmh + '\t' + fields.distanceM + '\t' + fields.timeS;
}

}  // namespace welkor
