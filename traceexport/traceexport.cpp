/*
 * Writes a stop trace as CSV or as compact JSON bytes. singleNumber and speedKmhNumber give each
 * value's digits. The CSV writes those digits as text, while the JSON reads them back as doubles,
 * so both forms carry the same numbers. Both share one column list, taken from the CSV header.
 */
#include "traceexport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "units.h"

namespace welkor {

QByteArray singleNumber(float value) {
    return QByteArray::number(static_cast<double>(value), 'g', 9);
}

QByteArray speedKmhNumber(float speedMs) {
    return QByteArray::number(static_cast<double>(kmhOf(speedMs)), 'g', 9);
}

namespace {

// A JSON number carries a double; one read from the digits writes back as
// those digits.
QJsonValue singleJson(float value) {
    return singleNumber(value).toDouble();
}

}  // namespace

QByteArray traceCsv(const StopTrace& trace) {
    QByteArray out;
    // Reserves about 96 bytes per row plus room for the header; this is only a capacity hint, and
    // the output grows past it when needed.
    out.reserve(static_cast<qsizetype>(trace.samples.size()) * 96 + 80);
    out += kTraceCsvHeader;
    out += '\n';
    for (const TraceSample& s : trace.samples) {
        out += QByteArray::number(s.step);
        out += ',';
        out += singleNumber(s.timeS);
        out += ',';
        out += speedKmhNumber(s.speedMs);
        for (float value : {s.pipeBar, s.cylinderBar, s.distanceM, s.blockForceKn}) {
            out += ',';
            out += singleNumber(value);
        }
        out += '\n';
    }
    return out;
}

QByteArray traceJson(const StopTrace& trace) {
    QJsonArray columns;
    // The column names are split from the header at each comma, so the JSON columns follow the
    // CSV's order exactly.
    for (const QString& name : QString::fromLatin1(kTraceCsvHeader).split(u',')) {
        columns.append(name);
    }
    QJsonArray rows;
    for (const TraceSample& s : trace.samples) {
        rows.append(QJsonArray{static_cast<qint64>(s.step), singleJson(s.timeS),
                               speedKmhNumber(s.speedMs).toDouble(), singleJson(s.pipeBar),
                               singleJson(s.cylinderBar), singleJson(s.distanceM),
                               singleJson(s.blockForceKn)});
    }
    QJsonObject object;
    object["start_speed_kmh"] = speedKmhNumber(trace.startSpeedMs).toDouble();
    object["steps"] = static_cast<qint64>(trace.steps());
    object["columns"] = columns;
    object["rows"] = rows;
    // A newline follows the compact JSON, as every CSV line ends with one.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace welkor
