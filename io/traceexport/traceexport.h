#pragma once
// Numbers for machines, and the trace of one stop written with them: one row
// per step from step 0, a point as the decimal separator whatever the
// regional settings, and each value with the digits of the precision it is
// stored with and no more: 9 significant digits for a stored single (enough
// to give back the same single), and so for a speed in km/h, which is the
// stored single in m/s times 3.6 ("4.99999981" for the single nearest
// 5 km/h, not the double's 4.9999998092651365).

#include <QByteArray>

#include <functional>

#include "extended.h"
#include "stoptrace.h"

namespace welkor {

// A stored single with 9 significant digits.
QByteArray singleNumber(float value);
// A stored speed in m/s as km/h: times 3.6 in extended precision, as the
// results log forms it, with the 9 significant digits of the single.
QByteArray speedKmhNumber(float speedMs);
// An extended value with the 21 significant digits that tell it apart from
// its neighbours (trailing zeros dropped): a figure computed in extended
// precision, such as the braked weight percentage.
QByteArray extendedNumber(Extended value);

// The CSV header line, without its line end.
inline constexpr const char* kTraceCsvHeader =
    "step,time_s,speed_kmh,pipe_bar,cylinder_bar,distance_m,block_force_kn";

// The trace written as it is computed, in pieces handed to `write`, so that
// memory stays the same however long the stop: the bytes of traceCsv or
// traceJson, in order. The CSV is whole after the last sample, the JSON
// after finish().
class TraceWriter {
  public:
    enum class Format { Csv, Json };

    TraceWriter(Format format, float startSpeedMs, std::function<void(const QByteArray&)> write);
    void sample(const TraceSample& sample);
    void finish();

  private:
    Format format_;
    float startSpeedMs_;
    std::function<void(const QByteArray&)> write_;
    long long lastStep_ = 0;
    bool anyRow_ = false;
};

// Header line, then one line per sample; lines end with "\n".
QByteArray traceCsv(const StopTrace& trace);

// {"start_speed_kmh": …, "steps": …, "columns": [the CSV header's names],
//  "rows": [[step, time_s, …], …]}: the same rows as the CSV, as numbers.
QByteArray traceJson(const StopTrace& trace);

}  // namespace welkor
