#pragma once
// Runs for the chart tests: a sweep and a single stop on the default sheet,
// as the window's run leaves them.

#include <string>

#include "runchart.h"
#include "runinputs.h"
#include "runrecord.h"
#include "sheetnumbers.h"

namespace welkor::testing_charts {

inline ChartedRun finishedRun(const std::string& speed, bool sweep, const QString& vehicle,
                              const VehicleSheet& sheet = SheetValues{}, char separator = ',') {
    TestPageValues page;
    page.speed = speed;
    page.sweep = sweep;
    RunRecord record;
    runBrakeTest(readRunInputs(readSheetNumbers(sheet, separator), page, separator), record);
    return chartedRun(readSheetNumbers(sheet, separator), sweep, record.stops, vehicle);
}

}  // namespace welkor::testing_charts
