#include "designcommands.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// What drawing a study's chart adds to the tool's memory besides the
// drawing module, which is loaded before the check: the chart's image
// (1200 x 800 pixels of 4 bytes) and the painter's caches, touched; and
// mapped besides, a thread of the drawing's own with its stack and arena
// (measured with /usr/bin/time and under ulimit -v).
constexpr std::size_t kPlotResidentBytes = std::size_t{8} << 20;
constexpr std::size_t kPlotMappedBytes = std::size_t{80} << 20;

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
AssessmentConditions studyConditions(const Invocation& call,
                                     const ConditionTexts& vehicleConditions,
                                     const FigureAsTyped& typed) {
    ConditionEdits edits = call.conditionEdits;
    if (typed.curve) {
        edits.curve = typed.curve;
    }
    return readCallConditions(vehicleConditions, edits, call.decimalSeparator);
}

QByteArray solveJson(const SolveStudy& study, char sep) {
    const SolveResult& r = study.result;
    const FigurePrecision precision = study.request.figure.precision;
    JsonText json;
    json.beginObject().string("field", quantityInfo(study.request.field).key);
    conditionsJson(json, study.conditions);
    if (r.answer) {
        json.string("value_text", fieldText(r.answer->value, sep));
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
                json.beginObject(key).string("value_text", fieldText((*side)->value, sep));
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
                .string("field", quantityInfo(row.tolerance.field).key)
                .string("low_text", fieldText(row.low.value, study.decimalSeparator))
                .string("high_text", fieldText(row.high.value, study.decimalSeparator));
            figureMember(json, "low_figure", row.low.figure, figure.precision);
            figureMember(json, "high_figure", row.high.figure, figure.precision);
            json.endObject();
        }
    }
    json.endArray();
}

// A Monte Carlo study's members, in the object being written.
void marginsJson(JsonText& json, const MarginsStudy& study, const Figure& figure) {
    const MonteCarloResult& mc = *study.monteCarlo;
    constexpr FigurePrecision kExtended = FigurePrecision::Extended;
    json.string("figure", figureWordOf(study.figure.kind));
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
}

// A subset simulation: its setup, each level's threshold, share and
// coefficient of variation, the probability beyond the limit and the mean
// of what the samples beyond it drew; members of the object being written.
void subsetJson(JsonText& json, const MarginsStudy& study, const Figure& figure) {
    const SubsetSetup& setup = *study.subsetSetup;
    const SubsetResult& r = *study.subset;
    constexpr FigurePrecision kExtended = FigurePrecision::Extended;
    const auto count = [](std::size_t n) { return QByteArray::number(static_cast<qulonglong>(n)); };
    json.string("figure", figureWordOf(study.figure.kind));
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
    figureMember(json, "coefficient_of_variation_independent_levels", r.variationIndependent,
                 kExtended);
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
            figureMember(json, quantityInfo(study.tolerances[i].field).key,
                         r.meanBeyondLimit.values[i], kExtended);
        }
        figureMember(json, "friction_factor", r.meanBeyondLimit.frictionFactor, kExtended);
        json.endObject();
    } else {
        json.null("mean_beyond_limit");
    }
    tornadoJson(json, study, figure);
}

// A finished study's members, whichever its method.
void studyJson(JsonText& json, const MarginsStudy& study, const Figure& figure) {
    if (study.subset) {
        subsetJson(json, study, figure);
    } else {
        marginsJson(json, study, figure);
    }
}

// A finished study as text: the conditions' line, then what it found.
std::string studyText(const MarginsStudy& study, char sep) {
    return conditionsLine(study.conditions, sep) + "\n" +
           (study.subset ? subsetSummaryText(study, sep) : marginsSummaryText(study, sep));
}

// The CSV's first line: the sample's number, what it drew, its figure.
std::string marginsCsvHeader(const MarginsStudy& study) {
    std::string text = "sample";
    for (const FieldTolerance& tolerance : study.tolerances) {
        text += std::string(",") + quantityInfo(tolerance.field).key;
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
        text += std::string(",") + quantityInfo(tolerance.field).key;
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
    const char* option = *problem == SubsetProblem::LevelProbabilityNotValid ? "--level-probability"
                                                                             : "--level-samples";
    throw UsageError(QStringLiteral("%1: %2").arg(
        QLatin1String(option),
        QString::fromStdString(subsetProblemText(*problem, setup, call.decimalSeparator))));
}

// The columns of a fleet's CSV row between the vehicle and the error: what
// its study found, by the study's method.
const std::vector<const char*>& summaryColumns(bool subset) {
    static const std::vector<const char*> monteCarlo{"figure",
                                                     "nominal_figure",
                                                     "samples",
                                                     "seed",
                                                     "not_stopping",
                                                     "mean",
                                                     "std",
                                                     "quantile_5",
                                                     "quantile_50",
                                                     "quantile_95",
                                                     "quantile_99_9",
                                                     "limit",
                                                     "share_beyond_limit"};
    static const std::vector<const char*> levels{"figure",
                                                 "nominal_figure",
                                                 "level_samples",
                                                 "level_probability",
                                                 "seed",
                                                 "limit",
                                                 "limit_reached",
                                                 "probability",
                                                 "coefficient_of_variation",
                                                 "coefficient_of_variation_independent_levels",
                                                 "probability_bound",
                                                 "evaluations",
                                                 "not_stopping",
                                                 "beyond_limit"};
    return subset ? levels : monteCarlo;
}

// A figure as a CSV cell: its digits, or nothing when it is not finite.
std::string figureCell(Extended value, FigurePrecision precision) {
    return std::isfinite(value) ? figureDigits(value, precision).toStdString() : std::string();
}

// The cells of summaryColumns, in their order, for a finished study.
std::vector<std::string> summaryCells(const MarginsStudy& study, const Figure& figure) {
    constexpr FigurePrecision kExtended = FigurePrecision::Extended;
    const std::string word = figureWordOf(study.figure.kind);
    if (study.subset) {
        const SubsetSetup& setup = *study.subsetSetup;
        const SubsetResult& r = *study.subset;
        return {word,
                figureCell(r.nominalFigure, figure.precision),
                std::to_string(setup.levelSamples),
                figureCell(setup.levelProbability, kExtended),
                std::to_string(r.seed),
                figureCell(r.limit.value, kExtended),
                r.limitReached ? "true" : "false",
                figureCell(r.probability, kExtended),
                figureCell(r.coefficientOfVariation, kExtended),
                figureCell(r.variationIndependent, kExtended),
                r.limitReached ? std::string() : figureCell(r.bound, kExtended),
                std::to_string(r.evaluations),
                std::to_string(r.notStopping),
                std::to_string(r.beyondLimit)};
    }
    const MonteCarloResult& mc = *study.monteCarlo;
    return {word,
            figureCell(mc.nominalFigure, figure.precision),
            std::to_string(mc.samples),
            std::to_string(mc.seed),
            std::to_string(mc.notStopping),
            figureCell(mc.mean, kExtended),
            figureCell(mc.standardDeviation, kExtended),
            figureCell(mc.quantiles.p5, kExtended),
            figureCell(mc.quantiles.p50, kExtended),
            figureCell(mc.quantiles.p95, kExtended),
            figureCell(mc.quantiles.p999, kExtended),
            mc.limit ? figureCell(mc.limit->value, kExtended) : std::string(),
            mc.limit ? figureCell(mc.shareBeyondLimit, kExtended) : std::string()};
}

// What a margin study is, as the options give it, before any vehicle: the
// figure under the conditions, the tolerances, the samples or the levels.
struct MarginsDefinition {
    MarginsStudy study;
    Figure figure;
    MonteCarloSetup setup;
};

// Reads the study's options under `vehicleConditions` (the one vehicle
// file's, or the defaults for a fleet); throws what does not read.
MarginsDefinition readMarginsDefinition(const Invocation& call,
                                        const ConditionTexts& vehicleConditions) {
    const char sep = call.decimalSeparator;
    MarginsDefinition d;
    d.study.decimalSeparator = sep;
    const StudyTexts texts = studyTextsOf(call.design, *call.design.figure);
    d.study.conditions = studyConditions(call, vehicleConditions, *call.design.figure);
    d.study.figure = readFigureChoice(texts, d.study.conditions.curve, kOptionNames, sep);
    d.figure = figureOfChoice(d.study.figure, d.study.conditions);
    d.setup = readMonteCarloSetup(texts, d.study.figure.kind, kOptionNames, sep);
    d.study.tolerances = d.setup.tolerances;
    d.setup.samples = call.design.samples;
    d.setup.seed = call.design.seed;
    d.setup.jobs = call.jobs;
    if (call.design.method == MarginsMethod::Subset) {
        d.study.subsetSetup = subsetSetupOf(call, d.setup);
    }
    return d;
}

// The study's definition, or nothing when an option does not read (said
// on standard error: a usage error).
std::optional<MarginsDefinition> marginsDefinitionOf(const Invocation& call,
                                                     const ConditionTexts& vehicleConditions,
                                                     const Printer& print) {
    try {
        return readMarginsDefinition(call, vehicleConditions);
    } catch (const FrictionSigmaRefusal& e) {
        print.err("welkor-cli: " + std::string(frictionSigmaUsageError(e.reading()).what()) + "\n");
    } catch (const UsageError& e) {
        print.err("welkor-cli: " + std::string(e.what()) + "\n");
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
    }
    return std::nullopt;
}

// Why a study of one vehicle ended without its result: the exit status and
// what standard error says after "welkor-cli: ", its line end included.
struct StudyStop {
    int status;
    std::string message;
};

// Whether the tolerances hold on the vehicle and its figures fit in
// memory; keeps them in a temporary file when they fit only so (not a
// shard's, which keeps them for its part). `rowsWritten`: the CSV's rows
// go out as the samples come.
std::optional<StudyStop> checkStudyInputs(const Invocation& call, const Printer& print,
                                          const SheetNumbers& sheet, MarginsDefinition& d,
                                          bool rowsWritten) {
    if (const std::optional<MarginsInputProblem> problem =
            checkTolerances(sheet, d.study.tolerances)) {
        return StudyStop{kExitUsage, marginsProblemText(*problem) + ".\n"};
    }
    MonteCarloSetup& setup = d.setup;
    if (d.study.subsetSetup) {
        return std::nullopt;  // its levels' samples, not its figures, take the memory
    }
    setup.spill = !setup.range && studySpillsFigures(d.figure, setup.samples);
    StudyMemoryRun run;
    run.heldFigures = setup.range ? setup.range->count : setup.spill ? 0 : 2 * setup.samples;
    run.spill = setup.spill;
    run.jobs = setup.jobs;
    run.rowsWritten = rowsWritten;
    if (const std::optional<MemoryShortfall> shortfall =
            marginsMemoryShortfall(call, d.figure, setup.samples, run, print)) {
        return StudyStop{kExitFailed, memoryShortfallText(*shortfall) + " (--samples).\n"};
    }
    return std::nullopt;
}

// The subset simulation of a study whose tornado ran; `streamCsv`: each
// sample's row goes out as the study takes it.
std::optional<StudyStop> computeSubset(const Printer& print, MarginsStudy& study,
                                       const Figure& figure, const SheetNumbers& sheet,
                                       bool streamCsv) {
    const SubsetSetup& setup = *study.subsetSetup;
    {
        TerminalProgress progress(WorkPieces::Samples,
                                  [&print](const std::string& text) { print.err(text); });
        SubsetWatch watch;
        watch.progress = progress.callback();
        watch.stopRequested = [] { return InterruptWatch::interrupted(); };
        if (streamCsv) {
            print.out(subsetCsvHeader(study));
            watch.sample = [&print, &figure](const SubsetSample& sample) {
                print.out(subsetCsvRow(sample, figure.precision));
            };
        }
        study.subset = subsetSimulation(sheet, figure, setup, watch);
    }
    const SubsetResult& r = *study.subset;
    if (r.stopped) {
        return StudyStop{kExitInterrupted,
                         subsetInterruptedText(r.levels.size() + 1, r.samplesDone,
                                               (r.levels.size() + 1) * setup.levelSamples) +
                             ".\n"};
    }
    if (r.problem) {
        return StudyStop{kExitUsage, marginsProblemText(*r.problem) + ".\n"};
    }
    if (r.failure) {
        return StudyStop{kExitFailed,
                         sampleFailureText(*r.failure, study, study.decimalSeparator) + "\n"};
    }
    return std::nullopt;
}

// The Monte Carlo study of a study whose tornado ran; `streamCsv`: each
// sample's row goes out as it comes.
std::optional<StudyStop> computeMonteCarlo(const Printer& print, MarginsDefinition& d,
                                           const SheetNumbers& sheet, bool streamCsv) {
    MarginsStudy& study = d.study;
    const Figure& figure = d.figure;
    study.setup = d.setup;
    {
        TerminalProgress progress(WorkPieces::Samples,
                                  [&print](const std::string& text) { print.err(text); });
        StudyWatch watch;
        watch.progress = progress.callback();
        watch.stopRequested = [] { return InterruptWatch::interrupted(); };
        if (streamCsv) {
            watch.sample = [&print, &figure, &study](std::size_t index, const SampleDraw& draw,
                                                     Extended value) {
                if (index == 0) {
                    print.out(marginsCsvHeader(study));
                }
                print.out(marginsCsvRow(index, draw, value, figure.precision));
            };
        }
        study.monteCarlo = monteCarlo(sheet, figure, d.setup, watch);
    }
    const MonteCarloResult& mc = *study.monteCarlo;
    if (mc.stopped) {
        return StudyStop{kExitInterrupted,
                         interruptedText(mc.taken, d.setup.samples, WorkPieces::Samples) + ".\n"};
    }
    if (mc.problem) {
        return StudyStop{kExitUsage, marginsProblemText(*mc.problem) + ".\n"};
    }
    if (mc.failure) {
        return StudyStop{kExitFailed,
                         sampleFailureText(*mc.failure, study, study.decimalSeparator) + "\n"};
    }
    return std::nullopt;
}

// The study of one vehicle whose inputs hold: the tornado, then the subset
// simulation or the Monte Carlo study. Ctrl-C, which the caller watches,
// ends it with how far it got.
std::optional<StudyStop> studyVehicle(const Invocation& call, const Printer& print,
                                      MarginsDefinition& d, const SheetNumbers& sheet,
                                      bool streamCsv) {
    const char sep = call.decimalSeparator;
    MarginsStudy& study = d.study;
    study.tornado = tornado(sheet, d.figure, study.tolerances, call.jobs);
    if (InterruptWatch::interrupted()) {
        return StudyStop{kExitInterrupted,
                         interruptedText(0, d.setup.samples, WorkPieces::Samples) + ".\n"};
    }
    if (const std::optional<TornadoFailure>& failure = study.tornado->failure) {
        // A band end the field cannot take is refused before anything is
        // computed, as the field's text would be.
        return StudyStop{failure->outsidePhysicalRange ? kExitUsage : kExitFailed,
                         errorBoxMessage(tornadoFailureText(*failure, study.figure, sep)) + "\n"};
    }
    if (study.subsetSetup) {
        return computeSubset(print, study, d.figure, sheet, streamCsv);
    }
    return computeMonteCarlo(print, d, sheet, streamCsv);
}

// A message without its line end, as a JSON member or a CSV cell holds it.
std::string withoutLineEnd(std::string message) {
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    return message;
}

// The output of a fleet's studies, written vehicle by vehicle in the order
// given: text under a heading that names the vehicle, a CSV row each, or
// one JSON document at the end.
class FleetStudiesOutput {
  public:
    FleetStudiesOutput(const Invocation& call, const Printer& print, bool subset, bool header)
        : call_(call), print_(print), subset_(subset) {
        json_.beginObject().beginArray("vehicles");
        if (header && call.format == Format::Csv) {
            std::string line = "vehicle";
            for (const char* column : summaryColumns(subset)) {
                line += std::string(",") + column;
            }
            print.out(line + ",error\n");
        }
    }

    // One vehicle: its finished study, or the error that ended it.
    void add(const std::string& name, const MarginsDefinition* studied, const std::string& error) {
        switch (call_.format) {
            case Format::Text:
                print_.out(fleetHeading(name) +
                           (studied ? studyText(studied->study, call_.decimalSeparator) : ""));
                break;
            case Format::Json:
                json_.beginObject().string("vehicle", name);
                if (studied) {
                    studyJson(json_, studied->study, studied->figure);
                } else {
                    json_.string("error", error);
                }
                json_.endObject();
                break;
            case Format::Csv:
                csvRow(name, studied, error);
                break;
        }
    }

    void finish() {
        if (call_.format == Format::Json) {
            print_.out(json_.endArray().endObject().text().toStdString());
        }
    }

  private:
    void csvRow(const std::string& name, const MarginsDefinition* studied,
                const std::string& error) {
        std::vector<std::string> row{name};
        if (studied) {
            for (std::string& cell : summaryCells(studied->study, studied->figure)) {
                row.push_back(std::move(cell));
            }
        } else {
            row.resize(1 + summaryColumns(subset_).size());
        }
        row.push_back(error);
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += (i > 0 ? "," : "") + csvField(row[i]);
        }
        print_.out(line + '\n');
    }

    const Invocation& call_;
    const Printer& print_;
    bool subset_;
    JsonText json_;
};

// The study of each vehicle of a fleet, under the conditions of the
// options (over the defaults), each vehicle's output as it is studied; a
// vehicle whose file does not read, or whose study fails, is named on
// standard error, the others still studied, and the call then fails.
int runMarginsFleet(const Invocation& call, const Printer& print) {
    QStringList files = call.sheetFiles;
    const std::optional<SampleRange> shard = fleetShard(call);
    files = files.mid(static_cast<qsizetype>(shard ? shard->first : 0),
                      static_cast<qsizetype>(shard ? shard->count : files.size()));
    const std::optional<MarginsDefinition> definition =
        marginsDefinitionOf(call, defaultConditionTexts(call.decimalSeparator), print);
    if (!definition) {
        return kExitUsage;
    }
    if (files.isEmpty()) {
        return kExitOk;  // a shard of fewer files than shards
    }
    // The shards' outputs one after another are the fleet's.
    FleetStudiesOutput output(call, print, definition->study.subsetSetup.has_value(),
                              !shard || shard->first == 0);
    const InterruptWatch interrupt;
    bool anyFailed = false;
    for (const QString& file : files) {
        const VehicleOutcome vehicle = computeVehicle(call, file);
        MarginsDefinition d = *definition;
        std::optional<StudyStop> stop;
        if (vehicle.fileError) {
            // The file's own message names it.
            stop = StudyStop{kExitFailed, errorText(*vehicle.fileError) + '\n'};
        } else {
            stop = checkStudyInputs(call, print, vehicle.sheet->numbers(), d, false);
            if (!stop) {
                stop = studyVehicle(call, print, d, vehicle.sheet->numbers(), false);
            }
        }
        if (stop && stop->status == kExitInterrupted) {
            print.err("welkor-cli: " + vehicle.name + ": " + stop->message);
            return kExitInterrupted;
        }
        output.add(vehicle.name, stop ? nullptr : &d, stop ? withoutLineEnd(stop->message) : "");
        if (stop) {
            anyFailed = true;
            print.err("welkor-cli: " + (vehicle.fileError ? "" : vehicle.name + ": ") +
                      stop->message);
        }
    }
    output.finish();
    return anyFailed ? kExitFailed : kExitOk;
}

}  // namespace

void checkDesignCall(const Invocation& call) {
    if (call.command != Command::Solve && call.command != Command::Margins) {
        return;
    }
    const bool fleet = call.sheetFiles.size() > 1;
    if (fleet && call.command == Command::Solve) {
        throw UsageError("solve takes one vehicle: give at most one --sheet");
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
    if (call.command == Command::Margins && fleet) {
        // Each vehicle's study is written whole, side by side with the others'.
        if (!call.output.isEmpty()) {
            throw UsageError(
                "margins over several --sheet files writes no part files: --output goes with "
                "one vehicle's --shard");
        }
        if (!call.plot.isEmpty()) {
            throw UsageError(
                "margins over several --sheet files draws no chart: --plot goes with one "
                "vehicle");
        }
    }
    if (call.command == Command::Margins && call.design.method == MarginsMethod::Subset &&
        ((call.design.shard && !fleet) || !call.design.mergeParts.isEmpty())) {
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
        study.conditions =
            studyConditions(call, vehicle->outcome.fileConditions, *call.design.target);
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
            print.out(solveJson(study, sep).toStdString());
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
                      std::string(quantityInfo(r.field).label) + ".\n");
            return std::max(status, kExitFailed);
        }
        RecalculatingSheet& sheet = *vehicle->outcome.sheet;
        setQuantityText(sheet, r.field, fieldText(r.answer->value, sep));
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
    if (call.sheetFiles.size() > 1) {
        return runMarginsFleet(call, print);
    }
    std::optional<DesignVehicle> vehicle = setUpVehicle(call, print);
    if (!vehicle) {
        return kExitUsage;
    }
    std::optional<MarginsDefinition> d =
        marginsDefinitionOf(call, vehicle->outcome.fileConditions, print);
    if (!d) {
        return kExitUsage;
    }
    if (call.design.shard) {
        d->setup.range =
            shardOf(d->setup.samples, call.design.shard->first, call.design.shard->second);
    }
    // The CSV's rows go out as the samples come.
    const bool streamCsv =
        !d->setup.range && !call.fileToStandardOutput() && call.format == Format::Csv;
    std::optional<StudyStop> stop = checkStudyInputs(call, print, vehicle->numbers, *d, streamCsv);
    if (!stop && d->setup.range) {
        return runMarginsShard(call, vehicle->numbers, d->study, d->figure, d->setup, print);
    }
    if (!stop) {
        // Ctrl-C ends the study with how far it got.
        const InterruptWatch interrupt;
        stop = studyVehicle(call, print, *d, vehicle->numbers, streamCsv);
    }
    if (stop) {
        print.err("welkor-cli: " + stop->message);
        return stop->status;
    }
    return showMarginsStudy(call, d->study, d->figure, outputs, print);
}

std::optional<MemoryShortfall> marginsMemoryShortfall(const Invocation& call, const Figure& figure,
                                                      std::size_t samples,
                                                      const StudyMemoryRun& run,
                                                      const Printer& print) {
    StudyMemoryNeed need = studyMemoryNeed(figure, run);
    if (!call.plot.isEmpty()) {
        // The drawing module and the chart's image, as measured.
        need.resident += kPlotResidentBytes;
        need.mapped += kPlotMappedBytes;
    }
    if (const char* shown = std::getenv("WELKOR_SHOW_MEMORY_ESTIMATE");
        shown != nullptr && *shown != 0) {
        // For the tests that hold the estimate against the peak measured.
        const StudyMemoryNeed now = processMemory();
        print.err("welkor-cli: memory estimate: resident " +
                  std::to_string(now.resident + need.resident) + " mapped " +
                  std::to_string(now.mapped + need.mapped) + "\n");
    }
    return studyMemoryShortfall(samples, need);
}

int showMarginsStudy(const Invocation& call, const MarginsStudy& study, const Figure& figure,
                     const OutputsModule& outputs, const Printer& print) {
    const char sep = call.decimalSeparator;
    if (!call.fileToStandardOutput()) {
        switch (call.format) {
            case Format::Text:
                print.out(studyText(study, sep));
                break;
            case Format::Json: {
                JsonText json;
                studyJson(json.beginObject(), study, figure);
                print.out(json.endObject().text().toStdString());
                break;
            }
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
