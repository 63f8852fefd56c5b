/*
 * The solve and margins commands of welkor-cli. checkDesignCall rejects a call that lacks the
 * options its command needs; each runner then loads the one vehicle, reads the option texts into a
 * request, runs the study and prints text, JSON or CSV unless standard output carries a file.
 * Unreadable input ends with kExitUsage, a study that fails with kExitFailed, and Ctrl-C with
 * kExitInterrupted. solve can save the value it finds into a sheet file; margins runs a tornado,
 * then Monte Carlo sampling with progress on stderr, and can write a plot.
 */
#include "designcommands.h"

#include <algorithm>
#include <cmath>

#include "designfield.h"
#include "designparse.h"
#include "designtext.h"
#include "errors.h"
#include "fileerror.h"
#include "interrupt.h"
#include "jsontext.h"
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
    // The read error keeps its own message behind the option's name, e.g. "Cel (--target): ...".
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
    // An empty speed text leaves speedKmh at FigureChoice's default. A given one must be positive
    // and finite: the negated comparison also rejects NaN, so "0", "-5" and a NaN all throw, as
    // does an infinity.
    if (!typed.speedText.empty()) {
        choice.speedKmh = optionNumber("Prędkość figury", typed.speedText, separator);
        if (!(choice.speedKmh > 0) || !std::isfinite(choice.speedKmh)) {
            throw WelkorError("Prędkość figury musi być dodatnia, nie " + typed.speedText);
        }
    }
    return choice;
}

// A figure's digits as JSON and CSV carry it, a point as the separator: a
// stored single with its 9 significant digits, an extended value with the 21
// that tell it apart from its neighbours.
QByteArray figureDigits(Extended value, FigurePrecision precision) {
    // The value is narrowed to float first, so the digits are those of the stored single, not of
    // the wider value.
    return precision == FigurePrecision::Single ? singleNumber(static_cast<float>(value))
                                                : extendedNumber(value);
}

// A figure as a member of a JSON object; null when it is not finite.
void figureMember(JsonText& json, const char* key, Extended value, FigurePrecision precision) {
    // JSON has no NaN or infinity, so such a figure becomes null.
    if (std::isfinite(value)) {
        json.number(key, figureDigits(value, precision));
    } else {
        json.null(key);
    }
}

// The one vehicle of the call, or the error that its file does not read.
struct DesignVehicle {
    VehicleOutcome outcome;
    SheetNumbers numbers;
};

std::optional<DesignVehicle> setUpVehicle(const Invocation& call, const Printer& print) {
    // Only the first sheet file is used; checkDesignCall allows at most one.
    DesignVehicle vehicle{computeVehicle(call, call.sheetFiles.value(0)), {}};
    // The file error is printed here; the callers then return kExitUsage without printing again.
    if (vehicle.outcome.fileError) {
        print.err(errorLine(*vehicle.outcome.fileError));
        return std::nullopt;
    }
    // The sheet's numbers are read once with the call's separator, and every study below works
    // from them.
    vehicle.numbers = readSheetNumbers(*vehicle.outcome.sheet, call.decimalSeparator);
    return vehicle;
}

QByteArray solveJson(const SolveStudy& study) {
    const SolveResult& r = study.result;
    const FigurePrecision precision = study.request.figure.precision;
    JsonText json;
    json.beginObject().string("field", sheetFieldInfo(study.request.field).key);
    // Without an answer both keys are still written as null, so the object always has the same
    // keys.
    if (r.answer) {
        json.string("value_text", r.answer->value.text);
        figureMember(json, "figure", r.answer->figure, precision);
    } else {
        json.null("value_text").null("figure");
    }
    // The target comes from the option text, not from a stored figure, so it is always written in
    // extended precision.
    figureMember(json, "target", study.request.target, FigurePrecision::Extended);
    json.boolean("reached", r.reached());
    // below and above appear only for fields whose values are not continuous; each side is null
    // when it has no value.
    if (fieldValues(study.request.field) != FieldValues::Continuous) {
        for (const auto& [key, side] :
             {std::pair{"below", &r.below}, std::pair{"above", &r.above}}) {
            if (*side) {
                json.beginObject(key).string("value_text", (*side)->value.text);
                figureMember(json, "figure", (*side)->figure, precision);
                json.endObject();
            } else {
                json.null(key);
            }
        }
    }
    return json.endObject().text();
}

QByteArray marginsJson(const MarginsStudy& study, const Figure& figure) {
    // Dereferenced without a check: runMargins calls this only after monteCarlo has been set.
    const MonteCarloResult& mc = *study.monteCarlo;
    constexpr FigurePrecision kExtended = FigurePrecision::Extended;
    JsonText json;
    json.beginObject().string("figure", figureWordOf(study.figure.kind));
    // Figures of a single vehicle use the figure's precision; the statistics over samples are
    // extended values.
    figureMember(json, "nominal_figure", mc.nominalFigure, figure.precision);
    json.number("samples", QByteArray::number(static_cast<qulonglong>(mc.samples)))
        .number("seed", QByteArray::number(static_cast<qulonglong>(mc.seed)));
    figureMember(json, "mean", mc.mean, kExtended);
    figureMember(json, "std", mc.standardDeviation, kExtended);
    json.beginObject("quantiles");
    figureMember(json, "5", mc.quantiles.p5, kExtended);
    figureMember(json, "50", mc.quantiles.p50, kExtended);
    figureMember(json, "95", mc.quantiles.p95, kExtended);
    figureMember(json, "99.9", mc.quantiles.p999, kExtended);
    json.endObject();
    // Both limit keys are null when no --limit was given.
    if (mc.limit) {
        figureMember(json, "limit", mc.limit->value, kExtended);
        figureMember(json, "share_beyond_limit", mc.shareBeyondLimit, kExtended);
    } else {
        json.null("limit").null("share_beyond_limit");
    }
    json.beginArray("tornado");
    // Without a tornado the array is written empty.
    if (study.tornado) {
        for (const TornadoRow& row : study.tornado->rows) {
            json.beginObject()
                .string("field", sheetFieldInfo(row.tolerance.field).key)
                .string("low_text", row.low.value.text)
                .string("high_text", row.high.value.text);
            figureMember(json, "low_figure", row.low.figure, figure.precision);
            figureMember(json, "high_figure", row.high.figure, figure.precision);
            json.endObject();
        }
    }
    return json.endArray().endObject().text();
}

// One row per sample: what it drew and its figure.
std::string marginsCsv(const MarginsStudy& study, const DesignVehicle& vehicle,
                       const Figure& figure) {
    const MonteCarloResult& mc = *study.monteCarlo;
    // Columns: the 1-based sample number, one per tolerance in study.tolerances order, the
    // friction factor, then the figure.
    std::string text = "sample";
    for (const FieldTolerance& tolerance : study.tolerances) {
        text += std::string(",") + sheetFieldInfo(tolerance.field).key;
    }
    text += ",friction_factor,figure\n";
    for (std::size_t i = 0; i < mc.figures.size(); ++i) {
        // The draws are not kept in the result: each row recomputes sample i's draw from the
        // vehicle, figure and setup.
        const SampleDraw draw = drawSample(vehicle.numbers, figure, *study.setup, i);
        text += std::to_string(i + 1);
        for (const Extended value : draw.values) {
            text += ',' + figureDigits(value, FigurePrecision::Extended).toStdString();
        }
        text += ',' + figureDigits(draw.frictionFactor, FigurePrecision::Extended).toStdString() +
                ',' + figureDigits(mc.figures[i], figure.precision).toStdString() + '\n';
    }
    return text;
}

}  // namespace

void checkDesignCall(const Invocation& call) {
    // Other commands need none of these checks.
    if (call.command != Command::Solve && call.command != Command::Margins) {
        return;
    }
    // More than one sheet is refused; none passes here and fails later when the file is read.
    if (call.sheetFiles.size() > 1) {
        throw UsageError(QStringLiteral("%1 takes one vehicle: give at most one --sheet")
                             .arg(call.command == Command::Solve ? "solve" : "margins"));
    }
    // solve needs both --vary and --target; margins needs only --figure.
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
    // Any option text that does not read ends the call with kExitUsage before anything is solved.
    try {
        study.figure = choiceOf(*call.design.target, sep);
        study.request.field = *call.design.vary;
        study.request.figure = figureOfChoice(study.figure);
        study.request.target = optionNumber("Cel (--target)", call.design.target->valueText, sep);
        if (call.design.lowText) {
            // low and high stay unset when their options are absent.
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
    // Only these two statuses carry an answer; every other status counts as unanswered below.
    const bool answered =
        r.status == SolveStatus::Reached || r.status == SolveStatus::BetweenValues;

    // Nothing is printed to standard output when the call sends a file there.
    if (!call.fileToStandardOutput()) {
        // JSON is printed even without an answer; the text form is printed only with one, the
        // unanswered text goes to stderr below.
        if (call.format == Format::Json) {
            print.out(solveJson(study).toStdString());
        } else if (answered) {
            print.out(solveOutcomeText(study, sep) + "\n");
        }
    }
    int status = kExitOk;
    if (!answered) {
        print.err("welkor-cli: " + solveOutcomeText(study, sep) + "\n");
        // Bad bounds are a usage error; any other unanswered status is a failure.
        status = r.status == SolveStatus::InvalidBounds ? kExitUsage : kExitFailed;
    }
    if (!call.writeSheet.isEmpty()) {
        // Without an answer the sheet is not written, and the exit is the larger of the status and
        // kExitFailed.
        if (!answered) {
            print.err("welkor-cli: arkusz nie zapisany: nie znaleziono wartości pola " +
                      std::string(sheetFieldInfo(r.field).label) + "\n");
            return std::max(status, kExitFailed);
        }
        RecalculatingSheet& sheet = *vehicle->outcome.sheet;
        // The found value's text goes into the field, and the whole sheet is saved with its page
        // and the call's separator.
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
        // Each tolerance's amount is read with the field's label in any error message.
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
            // A trailing % marks a percentage: "5%" reads as 5 and becomes 0.05; an empty text is
            // not a percentage.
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
            // The side of the limit follows from the kind of figure.
            setup.limit = Limit{optionNumber("Granica (--limit)", *call.design.limitText, sep),
                                limitSideOf(study.figure.kind)};
        }
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
        return kExitUsage;
    }
    // The setup gets the parsed tolerances and the call's sample count, seed and jobs only once
    // all texts have read.
    setup.tolerances = study.tolerances;
    setup.samples = call.design.samples;
    setup.seed = call.design.seed;
    setup.jobs = call.jobs;

    // Tolerances are checked against the vehicle before any computation; a problem is a usage
    // error.
    if (const std::optional<MarginsInputProblem> problem =
            checkTolerances(vehicle->numbers, study.tolerances)) {
        print.err("welkor-cli: " + marginsProblemText(*problem) + ".\n");
        return kExitUsage;
    }
    // Ctrl-C ends the study with how far it got.
    const InterruptWatch interrupt;
    const auto interruptedAfter = [&print, &setup](std::size_t done) {
        print.err("welkor-cli: " + interruptedText(done, setup.samples, WorkPieces::Samples) +
                  ".\n");
        return kExitInterrupted;
    };
    // The tornado runs first; an interruption during it is reported as 0 samples done, since
    // sampling has not begun.
    study.tornado = tornado(vehicle->numbers, figure, study.tolerances, sep, call.jobs);
    if (InterruptWatch::interrupted()) {
        return interruptedAfter(0);
    }
    if (study.tornado->failure) {
        print.err("welkor-cli: " + tornadoFailureText(*study.tornado->failure, study.figure, sep) +
                  "\n");
        return kExitFailed;
    }
    study.setup = setup;
    {
        TerminalProgress progress(WorkPieces::Samples,
                                  [&print](const std::string& text) { print.err(text); });
        StudyWatch watch;
        watch.progress = progress.callback();
        // monteCarlo polls this to stop at Ctrl-C, leaving the figures done so far.
        watch.stopRequested = [] { return InterruptWatch::interrupted(); };
        study.monteCarlo = monteCarlo(vehicle->numbers, figure, setup, watch);
    }
    const MonteCarloResult& mc = *study.monteCarlo;
    if (mc.stopped) {
        // The count reported is the number of figures computed before the stop.
        return interruptedAfter(mc.figures.size());
    }
    // A problem found while sampling is a usage error; a failed sample is a failure.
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
                print.out(marginsJson(study, figure).toStdString());
                break;
            case Format::Csv:
                print.out(marginsCsv(study, *vehicle, figure));
                break;
        }
    }
    // The plot is written after the results are printed, so a plot error returns kExitFailed with
    // the output already out.
    if (!call.plot.isEmpty()) {
        if (const std::optional<WelkorError> error = outputs.marginsPlot(study, call.plot)) {
            print.err(errorLine(*error));
            return kExitFailed;
        }
    }
    return kExitOk;
}

}  // namespace welkor::cli
