#include "writers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "errors.h"
#include "statictexts.h"
#include "traceexport.h"

namespace welkor::cli {

namespace {

// A JSON number carries a double; one parsed from the 9-digit text is
// written back as those digits.
QJsonValue singleJson(float value) {
    return singleNumber(value).toDouble();
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The caption of the test page's speed field.
constexpr const char* kSpeedLabel = "Prędkość";

// Why the static calculation failed, after the field's caption. A text that
// does not read as a number is told with the separator it was read with
// and the option that takes the other: "3.8" typed under the comma reads
// with "--decimal-separator .".
std::string staticFailureReason(const StaticFailure& failure, char separator) {
    const WelkorError& error = failure.error;
    if (error.kind() != ErrorKind::Conversion) {
        return errorBoxMessage(error.what());
    }
    const bool comma = separator == ',';
    return quotedText(error.subject(), MessageLanguage::Polish, "„", "”") +
           " nie jest liczbą, gdy separatorem dziesiętnym jest " +
           (comma ? "przecinek" : "kropka") + ": liczby z " + (comma ? "kropką" : "przecinkiem") +
           " podaj z opcją „--decimal-separator " + (comma ? '.' : ',') + "”.";
}

std::string reason(const VehicleOutcome& vehicle) {
    if (vehicle.fileError) {
        return errorText(*vehicle.fileError);
    }
    if (vehicle.staticResult.failure) {
        return staticFailureText(*vehicle.staticResult.failure, vehicle.sheet->decimalSeparator());
    }
    if (vehicle.runError) {
        const RunEnd& end = *vehicle.run->end;
        return errorText(*end.error, end.source);
    }
    if (vehicle.assessed && vehicle.assessed->error) {
        return *vehicle.assessed->error;  // the report's assessment
    }
    return {};
}

// The field a run's error came from, as options name it: a sheet field's
// key, "speed", or null.
QJsonValue runErrorFieldKey(const VehicleOutcome& vehicle) {
    const RunErrorSource& source = vehicle.run->end->source;
    if (source.field) {
        return QString::fromLatin1(sheetFieldInfo(*source.field).key);
    }
    return source.speed ? QJsonValue(QStringLiteral("speed")) : QJsonValue();
}

}  // namespace

std::string fleetHeading(const std::string& name) {
    return "== " + name + " ==\n";
}

std::string vehicleText(const VehicleOutcome& vehicle, Command command, bool fleet,
                        bool logStreamed) {
    std::string text;
    if (fleet) {
        text += fleetHeading(vehicle.name);
    }
    if (vehicle.fileError) {
        return text;
    }
    const char separator = vehicle.sheet->decimalSeparator();
    if (command == Command::Static) {
        // A calculation that failed has no figures: the window's fallback
        // "0" is no result (standard error says why).
        if (vehicle.staticResult.failure) {
            return text;
        }
        const StaticTexts statics = staticTexts(vehicle.staticResult, separator);
        text += "Nacisk: " + statics.force + " kN\n";
        text += "N/Q: " + statics.ratio + "\n";
        return text;
    }
    if (!logStreamed) {
        for (const std::string& line : vehicle.run->logLines(separator)) {
            text += line + '\n';
        }
    }
    // The status line is the title the run left; an error leaves no final
    // display to report.
    if (!vehicle.runError) {
        text += vehicle.run->title(separator) + '\n';
    }
    return text;
}

QJsonObject vehicleJson(const VehicleOutcome& vehicle, Command command, bool fleet) {
    QJsonObject object;
    if (fleet) {
        object["vehicle"] = qs(vehicle.name);
    }
    if (vehicle.fileError) {
        object["error"] = qs(vehicle.fileError->what());
        return object;
    }
    if (command == Command::Static) {
        const StaticResult& result = vehicle.staticResult;
        const char separator = vehicle.sheet->decimalSeparator();
        // A calculation that failed gives the reason and the field, no figures.
        if (const std::optional<StaticFailure>& failure = result.failure) {
            object["error"] = qs(staticFailureReason(*failure, separator));
            object["field"] =
                failure->field ? QJsonValue(sheetFieldInfo(*failure->field).key) : QJsonValue();
            return object;
        }
        const StaticTexts texts = staticTexts(result, separator);
        object["force"] = qs(texts.force);
        object["force_kn"] = singleJson(result.forceKn);
        object["ratio"] = qs(texts.ratio);
        object["ratio_percent"] = static_cast<double>(result.ratioPercent);
        object["highlight"] = result.highlight.value_or(false);
        return object;
    }
    const RunRecord& run = *vehicle.run;
    const char separator = vehicle.sheet->decimalSeparator();
    QJsonArray log;
    for (const std::string& line : run.logLines(separator)) {
        log.append(qs(line));
    }
    QJsonArray stops;
    for (const StopRecord& stop : run.stops) {
        QJsonObject record;
        record["start_speed_ms"] = singleJson(stop.startSpeedMs);
        record["start_speed_kmh"] = speedKmhNumber(stop.startSpeedMs).toDouble();
        record["distance_m"] = singleJson(stop.distanceM);
        record["time_s"] = singleJson(stop.timeS);
        record["steps"] = static_cast<qint64>(stop.steps);
        stops.append(record);
    }
    QJsonObject progress;
    progress["max"] = run.progressScale;
    progress["position"] = run.progressPosition;
    object["log"] = log;
    object["stops"] = stops;
    object["title"] = qs(run.title(separator));
    object["pipe_gauge"] = run.pipeGauge();
    object["cylinder_gauge"] = run.cylinderGauge();
    object["intensity"] = qs(run.intensityText(separator));
    object["progress"] = progress;
    object["overall"] = run.overall;
    object["error"] = vehicle.runError ? QJsonValue(qs(*vehicle.runError)) : QJsonValue();
    if (vehicle.runError) {
        object["field"] = runErrorFieldKey(vehicle);
    }
    return object;
}

std::string jsonText(const QJsonDocument& document) {
    return document.toJson(QJsonDocument::Indented).toStdString();
}

std::string csvHeader(bool fleet) {
    return std::string(fleet ? "vehicle," : "") + "start_speed_kmh,distance_m,time_s,steps\n";
}

std::string vehicleCsv(const VehicleOutcome& vehicle, bool fleet) {
    if (!vehicle.run) {
        return {};
    }
    const std::string first = fleet ? csvField(vehicle.name) + ',' : std::string();
    std::string rows;
    for (const StopRecord& stop : vehicle.run->stops) {
        rows += first + speedKmhNumber(stop.startSpeedMs).toStdString() + ',' +
                singleNumber(stop.distanceM).toStdString() + ',' +
                singleNumber(stop.timeS).toStdString() + ',' + std::to_string(stop.steps) + '\n';
    }
    return rows;
}

std::string errorText(const WelkorError& error, const RunErrorSource& source) {
    const bool namesNothing = error.kind() == ErrorKind::Conversion || error.isFloatFault();
    const char* label = source.field   ? sheetFieldInfo(*source.field).label
                        : source.speed ? kSpeedLabel
                                       : nullptr;
    const std::string message = errorBoxMessage(error.what());
    return namesNothing && label ? std::string(label) + ": " + message : message;
}

std::string staticFailureText(const StaticFailure& failure, char decimalSeparator) {
    const std::string message = staticFailureReason(failure, decimalSeparator);
    return failure.field ? std::string(sheetFieldInfo(*failure.field).label) + ": " + message
                         : message;
}

std::string errorLine(const WelkorError& error, const RunErrorSource& source) {
    return "welkor-cli: " + errorText(error, source) + '\n';
}

std::string failureMessage(const VehicleOutcome& vehicle, bool fleet) {
    std::string message = "welkor-cli: ";
    if (fleet && !vehicle.fileError) {
        // A file's own message names the file already.
        message += vehicle.name + ": ";
    }
    return message + reason(vehicle) + '\n';
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

}  // namespace welkor::cli
