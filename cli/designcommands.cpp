#include "designcommands.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "designfield.h"
#include "designparse.h"
#include "designtext.h"
#include "errors.h"
#include "fileerror.h"
#include "numberformat.h"
#include "numberreader.h"
#include "traceexport.h"
#include "vehiclefile.h"
#include "vehicles.h"
#include "writers.h"

namespace welkor::cli {

namespace {

// A number of an option, read with the separator in force; a text that
// does not read says which option it came from.
Extended optionNumber(const char* what, const std::string& text, char separator) {
    try {
        return readNumber(text, separator);
    } catch (const WelkorError& e) {
        throw WelkorError(std::string(what) + ": " + errorBoxMessage(e.what()));
    }
}

FigureChoice choiceOf(const FigureAsTyped& typed, char separator) {
    FigureChoice choice;
    choice.kind = typed.kind;
    choice.curve = typed.curve;
    if (!typed.speedText.empty()) {
        choice.speedKmh = optionNumber("Prędkość figury", typed.speedText, separator);
        if (!(choice.speedKmh > 0) || !std::isfinite(choice.speedKmh)) {
            throw WelkorError("Prędkość figury musi być dodatnia, nie " + typed.speedText);
        }
    }
    return choice;
}

// A value as JSON writes it: with the digits of its precision, a point as
// the separator; a stored single with its 9 digits, an extended value with
// its 18.
std::string jsonNumber(Extended value, FigurePrecision precision) {
    if (!std::isfinite(value)) {
        return "null";
    }
    if (precision == FigurePrecision::Single) {
        return singleNumber(static_cast<float>(value)).toStdString();
    }
    return formatGeneral(value, '.', 18);
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    // A control character as its code.
                    static const char* const kHex = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xf];
                    out += kHex[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
    return out + '"';
}

// A JSON object written member by member, as QJsonDocument indents it,
// but with the numbers as their digits and the members in the order given.
class JsonObject {
  public:
    explicit JsonObject(int depth = 0) : depth_(depth) {}
    JsonObject& raw(const std::string& key, const std::string& value) {
        members_.emplace_back(key, value);
        return *this;
    }
    JsonObject& text(const std::string& key, const std::string& value) {
        return raw(key, jsonString(value));
    }
    std::string str() const {
        const std::string inner((depth_ + 1) * 4, ' ');
        std::string out = "{\n";
        for (std::size_t i = 0; i < members_.size(); ++i) {
            out += inner + jsonString(members_[i].first) + ": " + members_[i].second +
                   (i + 1 < members_.size() ? ",\n" : "\n");
        }
        return out + std::string(depth_ * 4, ' ') + "}";
    }
    int depth() const { return depth_; }

  private:
    int depth_;
    std::vector<std::pair<std::string, std::string>> members_;
};

std::string jsonArray(const std::vector<std::string>& items, int depth) {
    if (items.empty()) {
        return "[\n" + std::string(depth * 4, ' ') + "]";
    }
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += std::string((depth + 1) * 4, ' ') + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return out + std::string(depth * 4, ' ') + "]";
}

// The one vehicle of the call, or the error that its file does not read.
struct DesignVehicle {
    VehicleOutcome outcome;
    SheetNumbers numbers;
};

std::optional<DesignVehicle> setUpVehicle(const Invocation& call, const Printer& print) {
    DesignVehicle vehicle{computeVehicle(call, call.sheetFiles.value(0)), {}};
    if (vehicle.outcome.fileError) {
        print.err(errorLine(*vehicle.outcome.fileError));
        return std::nullopt;
    }
    vehicle.numbers = readSheetNumbers(*vehicle.outcome.sheet, call.decimalSeparator);
    return vehicle;
}

// The progress of a long study on a terminal's standard error.
std::function<void(std::size_t, std::size_t)> terminalProgress(const Printer& print) {
    if (isatty(STDERR_FILENO) == 0) {
        return {};
    }
    return [&print](std::size_t done, std::size_t total) {
        if (done % 100 == 0 || done == total) {
            print.err("\r\033[Kwelkor-cli: " + std::to_string(done) + " z " +
                      std::to_string(total) + " próbek");
        }
    };
}

std::string solveJson(const SolveStudy& study) {
    const SolveResult& r = study.result;
    const FigurePrecision precision = study.request.figure.precision;
    const auto point = [&](const SolvePoint& p) {
        return JsonObject(1)
            .text("value_text", p.value.text)
            .raw("figure", jsonNumber(p.figure, precision))
            .str();
    };
    JsonObject json;
    json.text("field", sheetFieldInfo(study.request.field).key)
        .raw("value_text", r.answer ? jsonString(r.answer->value.text) : "null")
        .raw("figure", r.answer ? jsonNumber(r.answer->figure, precision) : "null")
        .raw("target", jsonNumber(study.request.target, FigurePrecision::Extended))
        .raw("reached", r.reached() ? "true" : "false");
    if (fieldValues(study.request.field) != FieldValues::Continuous) {
        json.raw("below", r.below ? point(*r.below) : "null")
            .raw("above", r.above ? point(*r.above) : "null");
    }
    return json.str() + "\n";
}

std::string marginsJson(const MarginsStudy& study, const Figure& figure) {
    const MonteCarloResult& mc = *study.monteCarlo;
    const auto ext = [](Extended v) { return jsonNumber(v, FigurePrecision::Extended); };
    JsonObject quantiles(1);
    quantiles.raw("5", ext(mc.quantiles.p5))
        .raw("50", ext(mc.quantiles.p50))
        .raw("95", ext(mc.quantiles.p95))
        .raw("99.9", ext(mc.quantiles.p999));
    std::vector<std::string> rows;
    if (study.tornado) {
        for (const TornadoRow& row : study.tornado->rows) {
            rows.push_back(JsonObject(2)
                               .text("field", sheetFieldInfo(row.tolerance.field).key)
                               .text("low_text", row.low.value.text)
                               .text("high_text", row.high.value.text)
                               .raw("low_figure", jsonNumber(row.low.figure, figure.precision))
                               .raw("high_figure", jsonNumber(row.high.figure, figure.precision))
                               .str());
        }
    }
    JsonObject json;
    json.text("figure", figureWordOf(study.figure.kind))
        .raw("nominal_figure", jsonNumber(mc.nominalFigure, figure.precision))
        .raw("samples", std::to_string(mc.samples))
        .raw("seed", std::to_string(mc.seed))
        .raw("mean", ext(mc.mean))
        .raw("std", ext(mc.standardDeviation))
        .raw("quantiles", quantiles.str())
        .raw("limit", mc.limit ? ext(mc.limit->value) : "null")
        .raw("share_beyond_limit", mc.limit ? ext(mc.shareBeyondLimit) : "null")
        .raw("tornado", jsonArray(rows, 1));
    return json.str() + "\n";
}

// One row per sample: what it drew and its figure.
std::string marginsCsv(const MarginsStudy& study, const DesignVehicle& vehicle,
                       const Figure& figure) {
    const MonteCarloResult& mc = *study.monteCarlo;
    std::string text = "sample";
    for (const FieldTolerance& tolerance : study.tolerances) {
        text += std::string(",") + sheetFieldInfo(tolerance.field).key;
    }
    text += ",friction_factor,figure\n";
    for (std::size_t i = 0; i < mc.figures.size(); ++i) {
        const SampleDraw draw = drawSample(vehicle.numbers, figure, *study.setup, i);
        text += std::to_string(i + 1);
        for (const Extended value : draw.values) {
            text += ',' + jsonNumber(value, FigurePrecision::Extended);
        }
        text += ',' + jsonNumber(draw.frictionFactor, FigurePrecision::Extended) + ',' +
                jsonNumber(mc.figures[i], figure.precision) + '\n';
    }
    return text;
}

}  // namespace

void checkDesignCall(const Invocation& call) {
    if (call.command != Command::Solve && call.command != Command::Margins) {
        return;
    }
    if (call.sheetFiles.size() > 1) {
        throw UsageError(QStringLiteral("%1 takes one vehicle: give at most one --sheet")
                             .arg(call.command == Command::Solve ? "solve" : "margins"));
    }
    if (call.command == Command::Solve && (!call.design.vary || !call.design.target)) {
        throw UsageError("solve needs --vary FIELD and --target FIGURE=VALUE");
    }
    if (call.command == Command::Margins && !call.design.figure) {
        throw UsageError("margins needs --figure");
    }
}

int runSolve(const Invocation& call, const Printer& print) {
    const char sep = call.decimalSeparator;
    std::optional<DesignVehicle> vehicle = setUpVehicle(call, print);
    if (!vehicle) {
        return kExitUsage;
    }
    SolveStudy study;
    try {
        study.figure = choiceOf(*call.design.target, sep);
        study.request.field = *call.design.vary;
        study.request.figure = figureOfChoice(study.figure);
        study.request.target = optionNumber("Cel (--target)", call.design.target->valueText, sep);
        if (call.design.lowText) {
            study.request.low = optionNumber("Dolna granica (--low)", *call.design.lowText, sep);
        }
        if (call.design.highText) {
            study.request.high = optionNumber("Górna granica (--high)", *call.design.highText, sep);
        }
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
        return kExitUsage;
    }
    study.request.decimalSeparator = sep;
    study.result = solve(vehicle->numbers, study.request);
    const SolveResult& r = study.result;
    const bool answered =
        r.status == SolveStatus::Reached || r.status == SolveStatus::BetweenValues;

    if (!call.fileToStandardOutput()) {
        if (call.format == Format::Json) {
            print.out(solveJson(study));
        } else if (answered) {
            print.out(solveOutcomeText(study, sep) + "\n");
        }
    }
    int status = kExitOk;
    if (!answered) {
        print.err("welkor-cli: " + solveOutcomeText(study, sep) + "\n");
        status = r.status == SolveStatus::InvalidBounds ? kExitUsage : kExitFailed;
    }
    if (!call.writeSheet.isEmpty()) {
        if (!answered) {
            print.err("welkor-cli: arkusz nie zapisany: nie znaleziono wartości pola " +
                      std::string(sheetFieldInfo(r.field).label) + "\n");
            return std::max(status, kExitFailed);
        }
        RecalculatingSheet& sheet = *vehicle->outcome.sheet;
        sheet.setText(r.field, r.answer->value.text);
        try {
            saveVehicleFile(call.writeSheet, sheet, vehicle->outcome.page, sep);
        } catch (const FileError& e) {
            print.err(errorLine(e));
            return kExitFailed;
        }
    }
    return status;
}

int runMargins(const Invocation& call, const OutputsModule& outputs, const Printer& print) {
    const char sep = call.decimalSeparator;
    std::optional<DesignVehicle> vehicle = setUpVehicle(call, print);
    if (!vehicle) {
        return kExitUsage;
    }
    MarginsStudy study;
    study.decimalSeparator = sep;
    Figure figure;
    MonteCarloSetup setup;
    try {
        study.figure = choiceOf(*call.design.figure, sep);
        figure = figureOfChoice(study.figure);
        for (const ToleranceAsTyped& typed : call.design.tolerances) {
            FieldTolerance tolerance;
            tolerance.field = typed.field;
            tolerance.percent = typed.percent;
            tolerance.spread = typed.spread;
            tolerance.amount = optionNumber(
                ("Tolerancja pola " + std::string(sheetFieldInfo(typed.field).label)).c_str(),
                typed.amountText, sep);
            study.tolerances.push_back(tolerance);
        }
        if (call.design.frictionSigmaText) {
            std::string text = *call.design.frictionSigmaText;
            const bool percent = !text.empty() && text.back() == '%';
            if (percent) {
                text.pop_back();
            }
            setup.frictionSigma =
                optionNumber("Odchylenie współczynnika tarcia (--friction-sigma)", text, sep);
            if (percent) {
                setup.frictionSigma /= 100;
            }
        }
        if (call.design.limitText) {
            setup.limit = Limit{optionNumber("Granica (--limit)", *call.design.limitText, sep),
                                limitSideOf(study.figure.kind)};
        }
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
        return kExitUsage;
    }
    setup.tolerances = study.tolerances;
    setup.samples = call.design.samples;
    setup.seed = call.design.seed;
    setup.jobs = call.jobs;

    if (const std::optional<MarginsInputProblem> problem =
            checkTolerances(vehicle->numbers, study.tolerances)) {
        print.err("welkor-cli: " + marginsProblemText(*problem) + ".\n");
        return kExitUsage;
    }
    study.tornado = tornado(vehicle->numbers, figure, study.tolerances, sep, call.jobs);
    if (study.tornado->failure) {
        print.err("welkor-cli: " + tornadoFailureText(*study.tornado->failure, study.figure, sep) +
                  "\n");
        return kExitFailed;
    }
    StudyWatch watch;
    watch.progress = terminalProgress(print);
    study.setup = setup;
    study.monteCarlo = monteCarlo(vehicle->numbers, figure, setup, watch);
    if (watch.progress) {
        print.err("\r\033[K");
    }
    const MonteCarloResult& mc = *study.monteCarlo;
    if (mc.problem) {
        print.err("welkor-cli: " + marginsProblemText(*mc.problem) + ".\n");
        return kExitUsage;
    }
    if (mc.failure) {
        print.err("welkor-cli: " + sampleFailureText(*mc.failure, study, sep) + "\n");
        return kExitFailed;
    }
    if (!call.fileToStandardOutput()) {
        switch (call.format) {
            case Format::Text:
                print.out(marginsSummaryText(study, sep));
                break;
            case Format::Json:
                print.out(marginsJson(study, figure));
                break;
            case Format::Csv:
                print.out(marginsCsv(study, *vehicle, figure));
                break;
        }
    }
    if (!call.plot.isEmpty()) {
        if (const std::optional<WelkorError> error = outputs.marginsPlot(study, call.plot)) {
            print.err(errorLine(*error));
            return kExitFailed;
        }
    }
    return kExitOk;
}

}  // namespace welkor::cli
