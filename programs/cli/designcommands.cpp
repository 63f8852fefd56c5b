#include "designcommands.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "assessmenttexts.h"
#include "callconditions.h"
#include "designfield.h"
#include "designparse.h"
#include "designtext.h"
#include "errors.h"
#include "fileerror.h"
#include "interrupt.h"
#include "jsontext.h"
#include "numberformat.h"
#include "numberreader.h"
#include "partcommands.h"
#include "studymemory.h"
#include "studyreader.h"
#include "traceexport.h"
#include "vehiclefile.h"
#include "vehicles.h"
#include "writers.h"

namespace welkor::cli {

namespace {

// What the tool's messages call the inputs of a study: its options.
const StudyInputNames kOptionNames{"Prędkość figury", "Cel (--target)", "Dolna granica (--low)",
                                   "Górna granica (--high)", "Granica (--limit)"};

// The options of a call as the one reader of a study takes them; `figure`
// is the call's --figure or --target.
StudyTexts studyTextsOf(const DesignCall& design, const FigureAsTyped& figure) {
    StudyTexts texts;
    texts.figure = figure.kind;
    texts.speed = figure.speedText;
    texts.curve = figure.curve;
    texts.vary = design.vary.value_or(SheetField::Pressure);
    texts.target = figure.valueText;
    texts.low = design.lowText.value_or("");
    texts.high = design.highText.value_or("");
    for (const ToleranceAsTyped& typed : design.tolerances) {
        texts.tolerances.push_back({typed.field, typed.amountText, typed.spread});
    }
    texts.frictionSigma = design.frictionSigmaText;
    texts.limit = design.limitText.value_or("");
    return texts;
}

// --friction-sigma that the one reader of σ refuses, in the tool's words.
UsageError frictionSigmaUsageError(const FrictionSigmaReading& reading) {
    const QString given = QString::fromStdString(reading.typed);
    QString why;
    switch (reading.problem.value_or(FrictionSigmaProblem::NotANumber)) {
        case FrictionSigmaProblem::NotANumber:
            why = QStringLiteral("not a number; give a per cent (10%) or a fraction (0.1)");
            break;
        case FrictionSigmaProblem::Negative:
            why = QStringLiteral("σ must be a finite number, 0 or more");
            break;
        case FrictionSigmaProblem::BareAboveOne:
            why = QStringLiteral("a fraction is at most 1: did you mean %1%?").arg(given);
            break;
        case FrictionSigmaProblem::AboveBound:
            why = QStringLiteral("σ may be at most %1%")
                      .arg(static_cast<double>(kMaxFrictionSigma * 100));
            break;
    }
    return UsageError(QStringLiteral("--friction-sigma %1: %2").arg(quotedArgument(given), why));
}

// A figure's digits as JSON and CSV carry it, a point as the separator: a
// stored single with its 9 significant digits, an extended value with the 21
// that tell it apart from its neighbours.
QByteArray figureDigits(Extended value, FigurePrecision precision) {
    return precision == FigurePrecision::Single ? singleNumber(static_cast<float>(value))
                                                : extendedNumber(value);
}

// A figure as a member of a JSON object; null when it is not finite.
void figureMember(JsonText& json, const char* key, Extended value, FigurePrecision precision) {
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
    DesignVehicle vehicle{computeVehicle(call, call.sheetFiles.value(0)), {}};
    if (vehicle.outcome.fileError) {
        print.err(errorLine(*vehicle.outcome.fileError));
        return std::nullopt;
    }
    vehicle.numbers = vehicle.outcome.sheet->numbers();
    return vehicle;
}

// The conditions of a solve or a margin study: the vehicle file's, the
// options over them, and the figure's own curve over those.
AssessmentConditions studyConditions(const Invocation& call, const DesignVehicle& vehicle,
                                     const FigureAsTyped& typed) {
    ConditionEdits edits = call.conditionEdits;
    if (typed.curve) {
        edits.curve = typed.curve;
    }
    return readCallConditions(vehicle.outcome.fileConditions, edits, call.decimalSeparator);
}

QByteArray solveJson(const SolveStudy& study) {
    const SolveResult& r = study.result;
    const FigurePrecision precision = study.request.figure.precision;
    JsonText json;
    json.beginObject().string("field", sheetFieldInfo(study.request.field).key);
    conditionsJson(json, study.conditions);
    if (r.answer) {
        json.string("value_text", r.answer->value.text);
        figureMember(json, "figure", r.answer->figure, precision);
    } else {
        json.null("value_text").null("figure");
    }
    figureMember(json, "target", study.request.target, FigurePrecision::Extended);
    json.boolean("reached", r.reached());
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

// The tornado's rows, as a member of the study's object.
void tornadoJson(JsonText& json, const MarginsStudy& study, const Figure& figure) {
    json.beginArray("tornado");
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
    json.endArray();
}

QByteArray marginsJson(const MarginsStudy& study, const Figure& figure) {
    const MonteCarloResult& mc = *study.monteCarlo;
    constexpr FigurePrecision kExtended = FigurePrecision::Extended;
    JsonText json;
    json.beginObject().string("figure", figureWordOf(study.figure.kind));
    conditionsJson(json, study.conditions);
    figureMember(json, "nominal_figure", mc.nominalFigure, figure.precision);
    json.number("samples", QByteArray::number(static_cast<qulonglong>(mc.samples)))
        .number("seed", QByteArray::number(static_cast<qulonglong>(mc.seed)))
        .number("not_stopping", QByteArray::number(static_cast<qulonglong>(mc.notStopping)));
    figureMember(json, "mean", mc.mean, kExtended);
    figureMember(json, "std", mc.standardDeviation, kExtended);
    json.beginObject("quantiles");
    figureMember(json, "5", mc.quantiles.p5, kExtended);
    figureMember(json, "50", mc.quantiles.p50, kExtended);
    figureMember(json, "95", mc.quantiles.p95, kExtended);
    figureMember(json, "99.9", mc.quantiles.p999, kExtended);
    json.endObject();
    if (mc.limit) {
        figureMember(json, "limit", mc.limit->value, kExtended);
        figureMember(json, "share_beyond_limit", mc.shareBeyondLimit, kExtended);
    } else {
        json.null("limit").null("share_beyond_limit");
    }
    tornadoJson(json, study, figure);
    return json.endObject().text();
}

// A subset simulation: its setup, each level's threshold, share and
// coefficient of variation, the probability beyond the limit and the mean
// of what the samples beyond it drew.
QByteArray subsetJson(const MarginsStudy& study, const Figure& figure) {
    const SubsetSetup& setup = *study.subsetSetup;
    const SubsetResult& r = *study.subset;
    constexpr FigurePrecision kExtended = FigurePrecision::Extended;
    const auto count = [](std::size_t n) { return QByteArray::number(static_cast<qulonglong>(n)); };
    JsonText json;
    json.beginObject().string("figure", figureWordOf(study.figure.kind));
    conditionsJson(json, study.conditions);
    figureMember(json, "nominal_figure", r.nominalFigure, figure.precision);
    json.string("method", "subset")
        .number("level_samples", count(setup.levelSamples))
        .number("seed", count(r.seed));
    figureMember(json, "level_probability", setup.levelProbability, kExtended);
    figureMember(json, "limit", r.limit.value, kExtended);
    json.boolean("limit_reached", r.limitReached);
    figureMember(json, "probability", r.probability, kExtended);
    figureMember(json, "coefficient_of_variation", r.coefficientOfVariation, kExtended);
    figureMember(json, "coefficient_of_variation_bound", r.variationBound, kExtended);
    if (r.limitReached) {
        json.null("probability_bound");
    } else {
        figureMember(json, "probability_bound", r.bound, kExtended);
    }
    json.number("evaluations", count(r.evaluations)).number("not_stopping", count(r.notStopping));
    json.beginArray("levels");
    for (const SubsetLevel& level : r.levels) {
        json.beginObject();
        figureMember(json, "threshold", level.threshold, kExtended);
        figureMember(json, "probability", level.probability, kExtended);
        figureMember(json, "coefficient_of_variation", level.coefficientOfVariation, kExtended);
        json.number("evaluations", count(level.evaluations)).endObject();
    }
    json.endArray().number("beyond_limit", count(r.beyondLimit));
    if (r.beyondLimit > 0) {
        json.beginObject("mean_beyond_limit");
        for (std::size_t i = 0; i < study.tolerances.size(); ++i) {
            figureMember(json, sheetFieldInfo(study.tolerances[i].field).key,
                         r.meanBeyondLimit.values[i], kExtended);
        }
        figureMember(json, "friction_factor", r.meanBeyondLimit.frictionFactor, kExtended);
        json.endObject();
    } else {
        json.null("mean_beyond_limit");
    }
    tornadoJson(json, study, figure);
    return json.endObject().text();
}

// The CSV's first line: the sample's number, what it drew, its figure.
std::string marginsCsvHeader(const MarginsStudy& study) {
    std::string text = "sample";
    for (const FieldTolerance& tolerance : study.tolerances) {
        text += std::string(",") + sheetFieldInfo(tolerance.field).key;
    }
    return text + ",friction_factor,figure\n";
}

// The CSV row of sample `index` (from 0), written as the study takes it.
std::string marginsCsvRow(std::size_t index, const SampleDraw& draw, Extended value,
                          FigurePrecision precision) {
    std::string text = std::to_string(index + 1);
    for (const Extended drawn : draw.values) {
        text += ',' + figureDigits(drawn, FigurePrecision::Extended).toStdString();
    }
    return text + ',' + figureDigits(draw.frictionFactor, FigurePrecision::Extended).toStdString() +
           ',' + figureDigits(value, precision).toStdString() + '\n';
}

// The CSV of a subset simulation: each sample of each level with its
// place, as the study takes them.
std::string subsetCsvHeader(const MarginsStudy& study) {
    std::string text = "level,chain,step";
    for (const FieldTolerance& tolerance : study.tolerances) {
        text += std::string(",") + sheetFieldInfo(tolerance.field).key;
    }
    return text + ",friction_factor,figure\n";
}

std::string subsetCsvRow(const SubsetSample& sample, FigurePrecision precision) {
    std::string text = std::to_string(sample.level) + ',' + std::to_string(sample.chain) + ',' +
                       std::to_string(sample.step);
    for (const Extended drawn : sample.draw->values) {
        text += ',' + figureDigits(drawn, FigurePrecision::Extended).toStdString();
    }
    return text + ',' +
           figureDigits(sample.draw->frictionFactor, FigurePrecision::Extended).toStdString() +
           ',' + figureDigits(sample.figure, precision).toStdString() + '\n';
}

// The levels of a subset simulation as the options give them, over the
// Monte Carlo study's tolerances, friction spread, limit, seed and jobs;
// a usage error in the tool's words for levels that cannot work.
SubsetSetup subsetSetupOf(const Invocation& call, const MonteCarloSetup& study) {
    SubsetSetup setup;
    setup.tolerances = study.tolerances;
    setup.frictionSigma = study.frictionSigma;
    setup.limit = *study.limit;
    setup.seed = study.seed;
    setup.jobs = study.jobs;
    setup.levelSamples = call.design.levelSamples.value_or(setup.levelSamples);
    if (call.design.levelProbabilityText) {
        setup.levelProbability =
            readStudyNumber("Prawdopodobieństwo poziomu (--level-probability)",
                            *call.design.levelProbabilityText, call.decimalSeparator);
    }
    const std::optional<SubsetProblem> problem = checkSubsetSetup(setup);
    if (!problem) {
        return setup;
    }
    switch (*problem) {
        case SubsetProblem::LevelProbabilityNotValid:
            throw UsageError(
                QStringLiteral("--level-probability '%1': give a share above 0 and at most %2")
                    .arg(QString::fromStdString(call.design.levelProbabilityText.value_or("")))
                    .arg(static_cast<double>(kMostLevelProbability)));
        case SubsetProblem::TooFewLevelSamples:
            throw UsageError(
                QStringLiteral("--level-samples %1: a level needs at least %2 seeds, its samples "
                               "times --level-probability (here %3)")
                    .arg(setup.levelSamples)
                    .arg(kLeastSeeds)
                    .arg(seedsOf(setup.levelSamples, setup.levelProbability)));
        case SubsetProblem::TooManyLevelSamples:
            throw UsageError(QStringLiteral("--level-samples may be at most %1, not %2")
                                 .arg(kMostLevelSamples)
                                 .arg(setup.levelSamples));
    }
    return setup;
}

// The subset simulation of a study whose tornado ran, with its outputs.
int runSubsetStudy(const Invocation& call, const OutputsModule& outputs, const Printer& print,
                   MarginsStudy& study, const Figure& figure, const SheetNumbers& sheet) {
    const char sep = call.decimalSeparator;
    const SubsetSetup& setup = *study.subsetSetup;
    {
        TerminalProgress progress(WorkPieces::Samples,
                                  [&print](const std::string& text) { print.err(text); });
        SubsetWatch watch;
        watch.progress = progress.callback();
        watch.stopRequested = [] { return InterruptWatch::interrupted(); };
        if (!call.fileToStandardOutput() && call.format == Format::Csv) {
            print.out(subsetCsvHeader(study));
            watch.sample = [&print, &figure](const SubsetSample& sample) {
                print.out(subsetCsvRow(sample, figure.precision));
            };
        }
        study.subset = subsetSimulation(sheet, figure, setup, watch);
    }
    const SubsetResult& r = *study.subset;
    if (r.stopped) {
        print.err("welkor-cli: " +
                  interruptedText(r.samplesDone, (r.levels.size() + 1) * setup.levelSamples,
                                  WorkPieces::Samples) +
                  ".\n");
        return kExitInterrupted;
    }
    if (r.problem) {
        print.err("welkor-cli: " + marginsProblemText(*r.problem) + ".\n");
        return kExitUsage;
    }
    if (r.failure) {
        print.err("welkor-cli: " + sampleFailureText(*r.failure, study, sep) + "\n");
        return kExitFailed;
    }
    return showMarginsStudy(call, study, figure, outputs, print);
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
    if (call.command == Command::Margins && !call.design.figure &&
        call.design.mergeParts.isEmpty()) {
        throw UsageError("margins needs --figure");
    }
    if (call.command == Command::Margins && call.design.method == MarginsMethod::Subset &&
        !call.design.limitText) {
        throw UsageError("margins --method subset needs --limit: the probability beyond it");
    }
    if (call.command == Command::Margins && call.design.method == MarginsMethod::Subset &&
        (call.design.shard || !call.design.mergeParts.isEmpty())) {
        // Each level grows from the seeds of the one before: the levels
        // cannot be split into parts computed apart.
        throw UsageError(
            "margins --method subset runs on one machine: it takes neither --shard nor --merge");
    }
    if (call.command == Command::Margins && call.design.method != MarginsMethod::Subset &&
        (call.design.levelSamples || call.design.levelProbabilityText)) {
        throw UsageError("--level-samples and --level-probability go with --method subset");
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
        const StudyTexts texts = studyTextsOf(call.design, *call.design.target);
        study.conditions = studyConditions(call, *vehicle, *call.design.target);
        study.figure = readFigureChoice(texts, study.conditions.curve, kOptionNames, sep);
        study.request = readSolveRequest(texts, figureOfChoice(study.figure, study.conditions),
                                         kOptionNames, sep);
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
        return kExitUsage;
    }
    study.result = solve(vehicle->numbers, study.request);
    const SolveResult& r = study.result;
    const bool answered =
        r.status == SolveStatus::Reached || r.status == SolveStatus::BetweenValues;

    if (!call.fileToStandardOutput()) {
        if (call.format == Format::Json) {
            print.out(solveJson(study).toStdString());
        } else if (answered) {
            print.out(conditionsLine(study.conditions, sep) + "\n" + solveOutcomeText(study, sep) +
                      "\n");
        }
    }
    int status = kExitOk;
    if (!answered) {
        print.err("welkor-cli: " + solveOutcomeText(study, sep) + ".\n");
        status = r.status == SolveStatus::InvalidBounds ? kExitUsage : kExitFailed;
    }
    if (!call.writeSheet.isEmpty()) {
        if (!answered) {
            print.err("welkor-cli: Arkusza nie zapisano, bo nie znaleziono wartości pola " +
                      std::string(sheetFieldInfo(r.field).label) + ".\n");
            return std::max(status, kExitFailed);
        }
        RecalculatingSheet& sheet = *vehicle->outcome.sheet;
        sheet.setText(r.field, r.answer->value.text);
        try {
            saveVehicleFile(call.writeSheet, sheet, vehicle->outcome.page, sep,
                            vehicle->outcome.file.get());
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
        const StudyTexts texts = studyTextsOf(call.design, *call.design.figure);
        study.conditions = studyConditions(call, *vehicle, *call.design.figure);
        study.figure = readFigureChoice(texts, study.conditions.curve, kOptionNames, sep);
        figure = figureOfChoice(study.figure, study.conditions);
        setup = readMonteCarloSetup(texts, study.figure.kind, kOptionNames, sep);
        study.tolerances = setup.tolerances;
    } catch (const FrictionSigmaRefusal& e) {
        print.err("welkor-cli: " + std::string(frictionSigmaUsageError(e.reading()).what()) + "\n");
        return kExitUsage;
    } catch (const UsageError& e) {
        print.err("welkor-cli: " + std::string(e.what()) + "\n");
        return kExitUsage;
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
        return kExitUsage;
    }
    setup.samples = call.design.samples;
    setup.seed = call.design.seed;
    setup.jobs = call.jobs;
    if (call.design.method == MarginsMethod::Subset) {
        try {
            study.subsetSetup = subsetSetupOf(call, setup);
        } catch (const UsageError& e) {
            print.err("welkor-cli: " + std::string(e.what()) + "\n");
            return kExitUsage;
        } catch (const WelkorError& e) {
            print.err(errorLine(e));
            return kExitUsage;
        }
    }

    if (const std::optional<MarginsInputProblem> problem =
            checkTolerances(vehicle->numbers, study.tolerances)) {
        print.err("welkor-cli: " + marginsProblemText(*problem) + ".\n");
        return kExitUsage;
    }
    if (call.design.shard) {
        setup.range = shardOf(setup.samples, call.design.shard->first, call.design.shard->second);
    }
    // A shard keeps its figures for its part.
    setup.spill = !setup.range && studySpillsFigures(figure, setup.samples);
    if (const std::optional<MemoryShortfall> shortfall = studyMemoryShortfall(
            figure, setup.samples, setup.range ? setup.range->count : setup.samples, setup.spill)) {
        print.err("welkor-cli: " + memoryShortfallText(*shortfall) + " (--samples).\n");
        return kExitFailed;
    }
    if (setup.range) {
        return runMarginsShard(call, vehicle->numbers, study, figure, setup, print);
    }
    // Ctrl-C ends the study with how far it got.
    const InterruptWatch interrupt;
    const auto interruptedAfter = [&print, &setup](std::size_t done) {
        print.err("welkor-cli: " + interruptedText(done, setup.samples, WorkPieces::Samples) +
                  ".\n");
        return kExitInterrupted;
    };
    study.tornado = tornado(vehicle->numbers, figure, study.tolerances, sep, call.jobs);
    if (InterruptWatch::interrupted()) {
        return interruptedAfter(0);
    }
    if (study.tornado->failure) {
        print.err("welkor-cli: " +
                  errorBoxMessage(tornadoFailureText(*study.tornado->failure, study.figure, sep)) +
                  "\n");
        return kExitFailed;
    }
    if (study.subsetSetup) {
        return runSubsetStudy(call, outputs, print, study, figure, vehicle->numbers);
    }
    study.setup = setup;
    {
        TerminalProgress progress(WorkPieces::Samples,
                                  [&print](const std::string& text) { print.err(text); });
        StudyWatch watch;
        watch.progress = progress.callback();
        watch.stopRequested = [] { return InterruptWatch::interrupted(); };
        // The rows of the samples go out as they come.
        if (!call.fileToStandardOutput() && call.format == Format::Csv) {
            watch.sample = [&print, &figure, &study](std::size_t index, const SampleDraw& draw,
                                                     Extended value) {
                if (index == 0) {
                    print.out(marginsCsvHeader(study));
                }
                print.out(marginsCsvRow(index, draw, value, figure.precision));
            };
        }
        study.monteCarlo = monteCarlo(vehicle->numbers, figure, setup, watch);
    }
    const MonteCarloResult& mc = *study.monteCarlo;
    if (mc.stopped) {
        return interruptedAfter(mc.taken);
    }
    if (mc.problem) {
        print.err("welkor-cli: " + marginsProblemText(*mc.problem) + ".\n");
        return kExitUsage;
    }
    if (mc.failure) {
        print.err("welkor-cli: " + sampleFailureText(*mc.failure, study, sep) + "\n");
        return kExitFailed;
    }
    return showMarginsStudy(call, study, figure, outputs, print);
}

int showMarginsStudy(const Invocation& call, const MarginsStudy& study, const Figure& figure,
                     const OutputsModule& outputs, const Printer& print) {
    const char sep = call.decimalSeparator;
    if (!call.fileToStandardOutput()) {
        switch (call.format) {
            case Format::Text:
                print.out(conditionsLine(study.conditions, sep) + "\n" +
                          (study.subset ? subsetSummaryText(study, sep)
                                        : marginsSummaryText(study, sep)));
                break;
            case Format::Json:
                print.out((study.subset ? subsetJson(study, figure) : marginsJson(study, figure))
                              .toStdString());
                break;
            case Format::Csv:
                break;  // written as the samples came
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

std::string marginsCsvHeaderLine(const MarginsStudy& study) {
    return marginsCsvHeader(study);
}

std::string marginsCsvLine(std::size_t index, const SampleDraw& draw, Extended value,
                           FigurePrecision precision) {
    return marginsCsvRow(index, draw, value, precision);
}

}  // namespace welkor::cli
