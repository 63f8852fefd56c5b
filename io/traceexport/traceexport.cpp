/*
 * Turns the samples of one stop into CSV or JSON bytes, with each single written to 9 significant
 * digits and each extended value to 21. TraceWriter hands its output to a callback in pieces. The
 * constructor writes the CSV header, or opens the JSON object up to its rows array. Each sample()
 * writes one row and remembers its step, and finish() closes the JSON with the start speed and the
 * last step. traceCsv and traceJson drive one writer over every sample and collect the pieces into
 * a single buffer.
 */
#include "traceexport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <charconv>

#include "units.h"

namespace welkor {

QByteArray singleNumber(float value) {
    // QByteArray::number ignores the regional settings, so the separator is always a point, and
    // 'g' drops trailing zeros.
    return QByteArray::number(static_cast<double>(value), 'g', 9);
}

QByteArray speedKmhNumber(float speedMs) {
    return QByteArray::number(static_cast<double>(kmhOf(speedMs)), 'g', 9);
}

QByteArray extendedNumber(Extended value) {
    char digits[64];
    // 64 chars are room for 21 digits with a sign, a point and an exponent; written.ptr marks the
    // end of what to_chars wrote.
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 21);
    return QByteArray(digits, static_cast<qsizetype>(written.ptr - digits));
}

namespace {

// A JSON number carries a double; one read from the digits writes back as
// those digits.
QJsonValue singleJson(float value) {
    // For example, singleNumber(0.1f) is "0.100000001", and that double is written back as
    // 0.100000001, not as the widened single's 0.10000000149011612.
    return singleNumber(value).toDouble();
}

QByteArray csvRow(const TraceSample& s) {
    QByteArray out;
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
    return out;
}

// A row as the whole document's compact form writes it.
QByteArray jsonRow(const TraceSample& s) {
    // The step goes in as an integer, so the row shows it without a fraction or an exponent.
    const QJsonArray row{static_cast<qint64>(s.step),
                         singleJson(s.timeS),
                         speedKmhNumber(s.speedMs).toDouble(),
                         singleJson(s.pipeBar),
                         singleJson(s.cylinderBar),
                         singleJson(s.distanceM),
                         singleJson(s.blockForceKn)};
    return QJsonDocument(row).toJson(QJsonDocument::Compact);
}

}  // namespace

TraceWriter::TraceWriter(Format format, float startSpeedMs,
                         std::function<void(const QByteArray&)> write)
    : format_(format), startSpeedMs_(startSpeedMs), write_(std::move(write)) {
    if (format_ == Format::Csv) {
        write_(QByteArray(kTraceCsvHeader) + '\n');
        return;
    }
    // {"columns":[…],"rows":[ … ],"start_speed_kmh":…,"steps":…}: the keys
    // in the order a JSON object keeps them.
    QJsonArray columns;
    for (const QString& name : QString::fromLatin1(kTraceCsvHeader).split(u',')) {
        columns.append(name);
    }
    // The rows array is left open here: sample() adds to it and finish() closes it.
    write_("{\"columns\":" + QJsonDocument(columns).toJson(QJsonDocument::Compact) + ",\"rows\":[");
}

void TraceWriter::sample(const TraceSample& sample) {
    lastStep_ = sample.step;
    if (format_ == Format::Csv) {
        write_(csvRow(sample));
        return;
    }
    // A comma goes before every row except the first.
    write_((anyRow_ ? "," : "") + jsonRow(sample));
    anyRow_ = true;
}

void TraceWriter::finish() {
    if (format_ == Format::Csv) {
        return;
    }
    QJsonObject tail;
    tail["start_speed_kmh"] = speedKmhNumber(startSpeedMs_).toDouble();
    // With no samples, steps stays 0. The mid(1) below drops the "{", so these members continue
    // the object that the constructor opened.
    tail["steps"] = static_cast<qint64>(lastStep_);
    // The tail object without its opening brace.
    write_("]," + QJsonDocument(tail).toJson(QJsonDocument::Compact).mid(1) + '\n');
}

namespace {

QByteArray traceBytes(const StopTrace& trace, TraceWriter::Format format) {
    QByteArray out;
    // This is only a capacity guess of 96 bytes a row plus 160 for the header and tail; out grows
    // past it when needed.
    out.reserve(static_cast<qsizetype>(trace.samples.size()) * 96 + 160);
    TraceWriter writer(format, trace.startSpeedMs,
                       [&out](const QByteArray& piece) { out += piece; });
    for (const TraceSample& s : trace.samples) {
        writer.sample(s);
    }
    writer.finish();
    return out;
}

}  // namespace

QByteArray traceCsv(const StopTrace& trace) {
    return traceBytes(trace, TraceWriter::Format::Csv);
}

QByteArray traceJson(const StopTrace& trace) {
    return traceBytes(trace, TraceWriter::Format::Json);
}

}  // namespace welkor
