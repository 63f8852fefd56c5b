#include "traceexport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "units.h"

namespace welkor {

namespace {

QByteArray singleText(float value) {
    return QByteArray::number(static_cast<double>(value), 'g', 9);
}

QByteArray kmhText(Extended kmh) {
    return QByteArray::number(static_cast<double>(kmh), 'g', 17);
}

// A JSON number that writes as the 9-digit text of the single.
QJsonValue singleJson(float value) {
    return singleText(value).toDouble();
}

}  // namespace

QByteArray traceCsv(const StopTrace& trace) {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(trace.samples.size()) * 96 + 80);
    out += kTraceCsvHeader;
    out += '\n';
    for (const TraceSample& s : trace.samples) {
        out += QByteArray::number(s.step);
        out += ',';
        out += singleText(s.timeS);
        out += ',';
        out += kmhText(speedKmh(s));
        for (float value : {s.pipeBar, s.cylinderBar, s.distanceM, s.blockForceKn}) {
            out += ',';
            out += singleText(value);
        }
        out += '\n';
    }
    return out;
}

QByteArray traceJson(const StopTrace& trace) {
    QJsonArray columns;
    for (const QString& name : QString::fromLatin1(kTraceCsvHeader).split(u',')) {
        columns.append(name);
    }
    QJsonArray rows;
    for (const TraceSample& s : trace.samples) {
        rows.append(QJsonArray{static_cast<qint64>(s.step), singleJson(s.timeS),
                               kmhText(speedKmh(s)).toDouble(), singleJson(s.pipeBar),
                               singleJson(s.cylinderBar), singleJson(s.distanceM),
                               singleJson(s.blockForceKn)});
    }
    QJsonObject object;
    object["start_speed_kmh"] =
        kmhText(CheckedArithmetic::mul(trace.startSpeedMs, kMsToKmh)).toDouble();
    object["steps"] = static_cast<qint64>(trace.steps());
    object["columns"] = columns;
    object["rows"] = rows;
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace welkor
