#include "mergecommand.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designcommands.h"
#include "designtext.h"
#include "errors.h"
#include "filereader.h"
#include "studypart.h"
#include "writers.h"

namespace welkor::cli {

namespace {

// A part holds 4 or 10 bytes a sample: the largest study the tool takes
// (10^8 samples) in one part stays below this.
constexpr qint64 kMostPartBytes = qint64{4} << 30;

std::string quotedFile(const QString& path) {
    return quotedText(path.toStdString(), MessageLanguage::Polish, "„", "”");
}

// "próbki od 1 do 3334": the samples by their numbers from 1, as the CSV
// numbers them.
std::string samplesText(const SampleRange& range) {
    return "próbki od " + std::to_string(range.first + 1) + " do " + std::to_string(range.end());
}

std::string partProblemText(const QString& path, PartProblem problem) {
    const std::string file = quotedFile(path);
    switch (problem) {
        case PartProblem::NotAPart:
            return "Plik " + file + " nie jest częścią badania marginesów (--shard).";
        case PartProblem::OtherVersion:
            return "Część " + file + " ma format innej wersji, której ten program nie czyta.";
        case PartProblem::Damaged:
            return "Część " + file +
                   " jest uszkodzona: jej suma kontrolna się nie zgadza (plik ucięty lub "
                   "zmieniony); policz tę część jeszcze raz.";
        case PartProblem::NotWellFormed:
            return "Części " + file +
                   " nie da się odczytać, choć jej suma kontrolna się zgadza; policz tę część "
                   "jeszcze raz.";
    }
    return {};
}

std::string mergeProblemText(const QStringList& paths, const std::vector<SampleRange>& ranges,
                             std::size_t samples, const MergeProblem& problem) {
    const auto named = [&](std::size_t i) {
        return quotedFile(paths.at(static_cast<qsizetype>(i)));
    };
    switch (problem.kind) {
        case MergeProblemKind::NoParts:
            return "Nie podano żadnej części badania.";
        case MergeProblemKind::DifferentStudies:
            return "Części " + named(problem.part) + " i " + named(problem.other) +
                   " należą do różnych badań (różni je: " + problem.differsIn +
                   "); połącz tylko części jednego badania.";
        case MergeProblemKind::Overlap:
            return "Części " + named(problem.part) + " (" + samplesText(ranges[problem.part]) +
                   ") i " + named(problem.other) + " (" + samplesText(ranges[problem.other]) +
                   ") obejmują te same próbki; podaj każdą część raz.";
        case MergeProblemKind::Missing:
            return "Brakuje części, która obejmuje " + samplesText(problem.gap) + " (z " +
                   std::to_string(samples) + "); policz ją i podaj razem z pozostałymi.";
    }
    return {};
}

// Each part as read, with the outline of its study; or the exit status of
// a part that cannot be read or is not a part, said on standard error.
std::optional<int> readParts(const QStringList& paths, const Printer& print,
                             std::vector<StudyPart>& parts, std::vector<MergeOutline>& outlines) {
    for (const QString& path : paths) {
        QByteArray bytes;
        try {
            bytes = readFile(path, kMostPartBytes, Pipes::GivenOnPurpose);
        } catch (const FileError& e) {
            print.err(errorLine(e));
            return kExitUsage;
        }
        PartReading reading = decodeStudyPart(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (reading.problem) {
            print.err("welkor-cli: " + partProblemText(path, *reading.problem) + "\n");
            return *reading.problem == PartProblem::NotAPart ? kExitUsage : kExitFailed;
        }
        outlines.push_back({std::move(reading.definitionText), reading.part->definition.samples,
                            reading.part->range});
        parts.push_back(std::move(*reading.part));
    }
    return std::nullopt;
}

// The study's setup as its parts carry it.
MonteCarloSetup setupOf(const StudyDefinition& definition, int jobs) {
    MonteCarloSetup setup;
    setup.tolerances = definition.tolerances;
    setup.samples = definition.samples;
    setup.seed = definition.seed;
    setup.frictionSigma = definition.frictionSigma;
    setup.limit = definition.limit;
    setup.histogramBins = definition.histogramBins;
    setup.jobs = jobs;
    return setup;
}

// The parts' figures in the order of their ranges, each part's released as
// it is taken.
FigureColumn joinedFigures(std::vector<StudyPart>& parts, const std::vector<std::size_t>& order,
                           std::size_t samples) {
    FigureColumn figures(parts.front().figures.width());
    figures.reserve(samples);
    for (const std::size_t index : order) {
        for (const Extended value : parts[index].figures) {
            figures.push_back(value);
        }
        parts[index].figures = FigureColumn(figures.width());
    }

    return figures;
}

// The parts read and put in the order of their samples, or the exit status
// of what stands in the way (a part that does not read, parts that do not
// make one study), said on standard error.
std::optional<int> readAndPlan(const QStringList& paths, const Printer& print,
                               std::vector<StudyPart>& parts, MergePlan& plan) {
    std::vector<MergeOutline> outlines;
    if (const std::optional<int> status = readParts(paths, print, parts, outlines)) {
        return status;
    }
    std::vector<SampleRange> ranges;
    for (const MergeOutline& outline : outlines) {
        ranges.push_back(outline.range);
    }
    plan = planMerge(outlines);
    if (plan.problem) {
        print.err("welkor-cli: " +
                  mergeProblemText(paths, ranges, outlines.front().samples, *plan.problem) + "\n");
        return kExitUsage;
    }
    return std::nullopt;
}

}  // namespace

int runMarginsMerge(const Invocation& call, const OutputsModule& outputs, const Printer& print) {
    const char sep = call.decimalSeparator;
    std::vector<StudyPart> parts;
    MergePlan plan;
    if (const std::optional<int> status = readAndPlan(call.design.mergeParts, print, parts, plan)) {
        return *status;
    }

    const StudyDefinition& definition = parts.front().definition;
    MarginsStudy study;
    study.decimalSeparator = sep;
    study.figure = definition.figure;
    study.conditions = definition.conditions;
    study.tolerances = definition.tolerances;
    Figure figure;
    try {
        figure = figureOfChoice(study.figure, study.conditions);
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
        return kExitFailed;
    }
    const MonteCarloSetup setup = setupOf(definition, call.jobs);
    const SheetNumbers sheet = definition.sheet;

    FigureColumn figures = joinedFigures(parts, plan.order, setup.samples);

    study.tornado = tornado(sheet, figure, study.tolerances, call.jobs);
    if (study.tornado->failure) {
        print.err("welkor-cli: " +
                  errorBoxMessage(tornadoFailureText(*study.tornado->failure, study.figure, sep)) +
                  "\n");
        return kExitFailed;
    }
    study.setup = setup;
    study.monteCarlo = monteCarloOfFigures(sheet, figure, setup, std::move(figures));
    const MonteCarloResult& mc = *study.monteCarlo;
    if (mc.problem) {
        print.err("welkor-cli: " + marginsProblemText(*mc.problem) + ".\n");
        return kExitUsage;
    }
    if (mc.failure) {
        print.err("welkor-cli: " + sampleFailureText(*mc.failure, study, sep) + "\n");
        return kExitFailed;
    }
    if (!call.fileToStandardOutput() && call.format == Format::Csv) {
        print.out(marginsCsvHeaderLine(study));
        for (std::size_t i = 0; i < mc.figures.size(); ++i) {
            print.out(marginsCsvLine(i, drawSample(sheet, figure, setup, i), mc.figures[i],
                                     figure.precision));
        }
    }
    return showMarginsStudy(call, study, figure, outputs, print);
}

}  // namespace welkor::cli
