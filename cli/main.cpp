// welkor-cli: the static brake force and the brake test run of the window,
// for scripts and batch work.
//
//   welkor-cli static [SHEET OPTIONS] [--format text|json]
//   welkor-cli test   [SHEET OPTIONS] [--speed TEXT] [--sweep] [--format text|json|csv]
//
// The sheet starts from the window's defaults; a preset is written first, the
// way its button writes it, then each sheet option sets one field's text,
// read later exactly as the window reads it. Exit status: 0 when the
// calculation ran, 1 when an error ended a test run, 2 for a usage error.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "decimalseparator.h"
#include "errors.h"
#include "presets.h"
#include "recalculatingsheet.h"
#include "runrecord.h"
#include "sheet.h"
#include "staticbrakeforce.h"
#include "statusline.h"
#include "testrun.h"
#include "units.h"
#include "version.h"

namespace {

using namespace welkor;

constexpr int kExitOk = 0;
constexpr int kExitRunError = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage: welkor-cli static [SHEET OPTIONS] [--format text|json]\n"
    "       welkor-cli test   [SHEET OPTIONS] [--speed TEXT] [--sweep] [--format text|json|csv]\n"
    "       welkor-cli --help | --version\n";

// A usage error: reported with the short usage text, exit status 2.
struct UsageError {
    QString message;
};

void writeOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void writeErr(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// ---------------------------------------------------------------------------
// The sheet as the window holds it.

// A sheet option: the option name and the field whose text it sets.
struct FieldOption {
    const char* name;
    SheetField field;
};

// Applied in this order, after the preset.
constexpr FieldOption kFieldOptions[] = {
    {"mass", SheetField::Mass},
    {"own-mass", SheetField::OwnMass},
    {"rotating-mass", SheetField::RotatingMass},
    {"cylinders", SheetField::Cylinders},
    {"diameter", SheetField::Diameter},
    {"pressure", SheetField::Pressure},
    {"axles", SheetField::Axles},
    {"lever", SheetField::Lever},
    {"rigging-ratio", SheetField::RiggingRatio},
    {"efficiency", SheetField::Efficiency},
    {"blocks-per-axle", SheetField::BlocksPerAxle},
    {"spring", SheetField::Spring},
    {"adjuster", SheetField::Adjuster},
    {"pawl", SheetField::Pawl},
};

// ---------------------------------------------------------------------------
// Numbers for machines: a point, no rounding beyond the stored precision.

// A stored single written with 9 significant digits (enough to give back the
// same single), as a JSON number.
QJsonValue singleJson(float value) {
    return QString::number(static_cast<double>(value), 'g', 9).toDouble();
}

// The shortest text that reads back as the same value.
template <typename T>
std::string shortest(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// ---------------------------------------------------------------------------
// Commands.

enum class Format { Text, Json, Csv };

std::string jsonText(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

int runStatic(RecalculatingSheet& sheet, Format format) {
    const StaticResult& result = sheet.recalculate();
    if (format == Format::Json) {
        QJsonObject object;
        object["force"] = QString::fromStdString(result.forceText);
        object["ratio"] = QString::fromStdString(result.ratioText);
        object["highlight"] = result.highlight.value_or(false);
        writeOut(jsonText(object));
    } else {
        writeOut("Nacisk: " + result.forceText + " kN\n");
        writeOut("N/Q: " + result.ratioText + "\n");
    }
    return kExitOk;
}

int runTest(const RecalculatingSheet& sheet, const TestPageValues& page, Format format,
            char separator) {
    RunRecord displays(separator);
    if (format == Format::Text) {
        // A long sweep shows its lines as they come.
        displays.onLogLine = [](const std::string& line) {
            writeOut(line + '\n');
            std::fflush(stdout);
        };
    }
    std::optional<std::string> error;
    try {
        BrakeTestRun run;
        run.run(sheet, page, displays, separator);
    } catch (const WelkorError& e) {
        error = errorBoxMessage(e.what());
    }

    switch (format) {
        case Format::Text:
            // The log lines went out as the run appended them; the status
            // line is the title that the run left.
            if (!error) {
                writeOut(displays.title + '\n');
            }
            break;
        case Format::Json: {
            QJsonArray log;
            for (const std::string& line : displays.log) {
                log.append(QString::fromStdString(line));
            }
            QJsonArray stops;
            for (const StopRecord& stop : displays.stops) {
                QJsonObject record;
                record["start_speed_ms"] = singleJson(stop.startSpeedMs);
                record["distance_m"] = singleJson(stop.distanceM);
                record["time_s"] = singleJson(stop.timeS);
                record["steps"] = static_cast<qint64>(stop.steps);
                stops.append(record);
            }
            QJsonObject progress;
            progress["max"] = displays.progressMax;
            progress["position"] = displays.progressPosition;
            QJsonObject object;
            object["log"] = log;
            object["stops"] = stops;
            object["title"] = QString::fromStdString(displays.title);
            object["pipe_gauge"] = displays.pipeGauge;
            object["cylinder_gauge"] = displays.cylinderGauge;
            object["intensity"] = QString::fromStdString(displays.intensity);
            object["progress"] = progress;
            object["overall"] = displays.overall;
            object["error"] = error ? QJsonValue(QString::fromStdString(*error)) : QJsonValue();
            writeOut(jsonText(object));
            break;
        }
        case Format::Csv:
            writeOut("start_speed_kmh,distance_m,time_s,steps\n");
            for (const StopRecord& stop : displays.stops) {
                // km/h as the log line forms it (in extended precision),
                // then rounded once to a double.
                const double kmh =
                    static_cast<double>(static_cast<Extended>(stop.startSpeedMs) * kMsToKmh);
                writeOut(shortest(kmh) + ',' + shortest(stop.distanceM) + ',' +
                         shortest(stop.timeS) + ',' + std::to_string(stop.steps) + '\n');
            }
            break;
    }
    if (error) {
        writeErr("welkor-cli: " + *error + '\n');
        return kExitRunError;
    }
    return kExitOk;
}

// ---------------------------------------------------------------------------
// The command line.

// Picks one of a fixed set of words; anything else is a usage error.
int choice(const QCommandLineParser& parser, const QString& option, const QStringList& words) {
    const QString value = parser.value(option);
    const auto index = words.indexOf(value);
    if (index < 0) {
        throw UsageError{QStringLiteral("--%1 must be %2, not '%3'")
                             .arg(option, words.join(QLatin1Char('|')), value)};
    }
    return static_cast<int>(index);
}

int runCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The static brake force and the brake test of one railway vehicle.\n\n"
        "Commands:\n"
        "  static  total block force (kN) and braking ratio (%) of the sheet\n"
        "  test    brake test run: one stop from --speed, or a sweep of stops\n"
        "          at 0, 5, 10 ... km/h up to it\n\n"
        "The sheet starts from the default vehicle; --preset writes a known\n"
        "vehicle first, then each sheet option sets one field's text. Numbers\n"
        "are read and written with the decimal separator of the regional\n"
        "settings (LC_ALL, LC_NUMERIC, LANG) unless --decimal-separator is\n"
        "given; the default texts are written with a comma.\n\n"
        "Exit status: 0 the calculation ran, 1 an error ended the test run,\n"
        "2 usage error.");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument("command", "static or test");

    parser.addOption({"preset", "Known vehicle written first: 412Za-P, 412Za-L or 111A.", "name"});
    for (const FieldOption& option : kFieldOptions) {
        const SheetFieldInfo& info = sheetFieldInfo(option.field);
        parser.addOption({option.name,
                          QStringLiteral("Text of \"%1\" (%2), default \"%3\".")
                              .arg(QString::fromUtf8(info.label), info.controlName,
                                   QString::fromUtf8(info.defaultText)),
                          "text"});
    }
    parser.addOption({"bearings", "Bearings: rolling (default) or plain.", "kind"});
    parser.addOption({"material", "Block material: P10Bg (default) or P10Bgu.", "name"});
    parser.addOption({"r-mode", "R mode: on or off (default).", "state"});
    parser.addOption({"speed", "test: start speed text in km/h, default \"100\".", "text"});
    parser.addOption({"sweep", "test: stops at 0, 5, 10 ... km/h up to the speed."});
    parser.addOption({"decimal-separator",
                      "One character that replaces the separator of the regional settings.",
                      "char"});
    parser.addOption(
        {"format", "static: text or json; test: text, json or csv. Default text.", "format"});

    if (!parser.parse(arguments)) {
        throw UsageError{parser.errorText()};
    }
    if (parser.isSet(help)) {
        parser.showHelp(kExitOk);
    }
    if (parser.isSet(version)) {
        parser.showVersion();
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        throw UsageError{"no command given"};
    }
    if (positional.size() > 1) {
        throw UsageError{QStringLiteral("unexpected argument '%1'").arg(positional.at(1))};
    }
    const QString command = positional.at(0);
    const bool isTest = command == QLatin1String("test");
    if (!isTest && command != QLatin1String("static")) {
        throw UsageError{QStringLiteral("unknown command '%1'").arg(command)};
    }
    if (!isTest) {
        for (const char* testOnly : {"speed", "sweep"}) {
            if (parser.isSet(testOnly)) {
                throw UsageError{QStringLiteral("--%1 belongs to the test command").arg(testOnly)};
            }
        }
    }

    Format format = Format::Text;
    if (parser.isSet("format")) {
        const QStringList formats =
            isTest ? QStringList{"text", "json", "csv"} : QStringList{"text", "json"};
        format = static_cast<Format>(choice(parser, "format", formats));
    }

    char separator = systemDecimalSeparator();
    if (parser.isSet("decimal-separator")) {
        const QString value = parser.value("decimal-separator");
        // One character that cannot be part of a number otherwise.
        if (value.size() != 1 || value.at(0).unicode() >= 0x80 ||
            QStringLiteral("0123456789+-eE ").contains(value.at(0))) {
            throw UsageError{
                "--decimal-separator takes one ASCII character other than a digit, a sign, "
                "E or a space"};
        }
        separator = value.at(0).toLatin1();
    }

    RecalculatingSheet sheet(separator);
    if (parser.isSet("preset")) {
        const Preset* preset = findPreset(parser.value("preset").toStdString());
        if (preset == nullptr) {
            throw UsageError{QStringLiteral("unknown preset '%1' (412Za-P, 412Za-L or 111A)")
                                 .arg(parser.value("preset"))};
        }
        applyPreset(*preset, sheet, separator);
    }
    for (const FieldOption& option : kFieldOptions) {
        if (parser.isSet(option.name)) {
            sheet.setText(option.field, parser.value(option.name).toStdString());
        }
    }
    if (parser.isSet("bearings")) {
        sheet.setBearingIndex(choice(parser, "bearings", {"rolling", "plain"}));
    }
    if (parser.isSet("material")) {
        sheet.setMaterialIndex(choice(parser, "material", {"P10Bg", "P10Bgu"}));
    }
    if (parser.isSet("r-mode")) {
        sheet.setRMode(choice(parser, "r-mode", {"off", "on"}) == 1);
    }

    if (!isTest) {
        return runStatic(sheet, format);
    }
    TestPageValues page;
    if (parser.isSet("speed")) {
        page.speed = parser.value("speed").toStdString();
    }
    page.sweep = parser.isSet("sweep");
    return runTest(sheet, page, format, separator);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The core does its own number reading and writing; the C library must
    // not put a locale's separator into anything it formats.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName("welkor-cli");
    QCoreApplication::setApplicationVersion(WELKOR_VERSION);

    try {
        return runCommandLine(QCoreApplication::arguments());
    } catch (const UsageError& e) {
        writeErr("welkor-cli: " + e.message.toStdString() + "\n" + kUsage +
                 "Try 'welkor-cli --help' for more information.\n");
        return kExitUsage;
    }
}
