#pragma once
// The trace of one stop as text for machines: one row per step from step 0,
// a point as the decimal separator whatever the regional settings, and each
// value at the precision it is stored with: 9 significant digits for a
// stored single (enough to give back the same single), 17 for the speed in
// km/h, formed in extended precision as the log forms it and then rounded
// once to a double.

#include <QByteArray>

#include "stoptrace.h"

namespace welkor {

// The CSV header line, without its line end.
inline constexpr const char* kTraceCsvHeader =
    "step,time_s,speed_kmh,pipe_bar,cylinder_bar,distance_m,block_force_kn";

// Header line, then one line per sample; lines end with "\n".
QByteArray traceCsv(const StopTrace& trace);

// {"start_speed_kmh": …, "steps": …, "columns": [the CSV header's names],
//  "rows": [[step, time_s, …], …]}: the same rows as the CSV, as numbers.
QByteArray traceJson(const StopTrace& trace);

}  // namespace welkor
