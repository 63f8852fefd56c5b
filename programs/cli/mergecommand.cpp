#include "mergecommand.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designcommands.h"
#include "designtext.h"
#include "errors.h"
#include "figurespill.h"
#include "filereader.h"
#include "interrupt.h"
#include "progresstext.h"
#include "studymemory.h"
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

struct ShardOfRange {
    std::size_t shard = 0;
    std::size_t shards = 0;
};

// The shard K/N whose range this is, of the fewest shards; nothing when no
// count near the range's size gives it.
std::optional<ShardOfRange> shardOfRange(const SampleRange& range, std::size_t samples) {
    if (range.count == 0 || samples == 0) {
        return std::nullopt;
    }
    // A shard of N holds samples/N, rounded either way: N lies near
    // samples/count. A few hundred counts around it are tried at most.
    const std::size_t low = std::max<std::size_t>(1, samples / (range.count + 1));
    const std::size_t high = std::min(samples, samples / range.count + 1);
    for (std::size_t n = low; n <= high && n < low + 512; ++n) {
        // The shard whose range starts there lies near first·n/samples.
        const std::size_t k = range.first > std::numeric_limits<std::size_t>::max() / n
                                  ? range.first / (samples / n)
                                  : range.first * n / samples;
        for (const std::size_t shard : {k - (k > 0 ? 1 : 0), k, k + 1}) {
            if (shard < n && shardOf(samples, shard, n) == range) {
                return ShardOfRange{shard, n};
            }
        }
    }
    return std::nullopt;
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
        case MergeProblemKind::Overlap: {
            const SampleRange& a = ranges[problem.part];
            const SampleRange& b = ranges[problem.other];
            if (a == b) {
                return "Części " + named(problem.part) + " (" + samplesText(a) + ") i " +
                       named(problem.other) + " (" + samplesText(b) +
                       ") obejmują te same próbki; podaj każdą część raz.";
            }
            // Ranges that overlap without being equal come from different
            // splits: shards of one count never overlap.
            const std::optional<ShardOfRange> x = shardOfRange(a, samples);
            const std::optional<ShardOfRange> y = shardOfRange(b, samples);
            const auto shard = [](const std::optional<ShardOfRange>& s) {
                return s ? ", --shard " + std::to_string(s->shard) + "/" + std::to_string(s->shards)
                         : std::string();
            };
            const std::string split =
                x && y && x->shards != y->shards
                    ? "pochodzą z podziałów badania na różną liczbę części (" +
                          std::to_string(x->shards) + " i " + std::to_string(y->shards) + ")"
                    : "pochodzą z różnych podziałów badania";
            return "Części " + named(problem.part) + " (" + samplesText(a) + shard(x) + ") i " +
                   named(problem.other) + " (" + samplesText(b) + shard(y) +
                   ") obejmują te same próbki: " + split +
                   "; połącz części jednego podziału (jednego N w --shard K/N).";
        }
        case MergeProblemKind::Missing:
            return "Brakuje części, która obejmuje " + samplesText(problem.gap) + " (z " +
                   std::to_string(samples) + "); policz ją i podaj razem z pozostałymi.";
    }
    return {};
}

// A figure of a part that its study cannot have made.
struct BadFigure {
    std::size_t sample = 0;  // of the study, from 0
    FigureFault fault = FigureFault::NotANumber;
};

std::string badFigureText(const QString& path, const BadFigure& bad) {
    std::string what;
    switch (bad.fault) {
        case FigureFault::NotANumber:
            what = "wartość, która nie jest liczbą (NaN)";
            break;
        case FigureFault::Infinite:
            what = "nieskończoność, jakiej ta wielkość nie przyjmuje";
            break;
        case FigureFault::NotPositive:
            what = "drogę hamowania nie większą od zera";
            break;
        case FigureFault::Negative:
            what = "ujemne zapotrzebowanie na przyczepność τ";
            break;
    }
    return "Część " + quotedFile(path) + " podaje dla próbki " + std::to_string(bad.sample + 1) +
           " " + what +
           ", czego badanie nie mogło dać, choć jej suma kontrolna się zgadza; "
           "policz tę część jeszcze raz.";
}

// Ends the merge where Ctrl-C asked it to.
struct MergeInterrupted {};

// The parts' figures as they are read: in memory, each at its sample's
// place, or in a temporary file in the order read, with the place of each
// part's, for a study too large for memory (as a study run in one process
// keeps them).
class MergedFigures {
  public:
    MergedFigures(const StudyPart& first, bool spill)
        : samples_(first.definition.samples), width_(first.figures.width()) {
        if (spill) {
            spill_.emplace(width_);
        } else {
            column_ = FigureColumn(width_);
            column_.resize(samples_);
        }
    }

    // Whether figures of this part can be kept with the others (of the
    // same size and width; parts of other studies are refused later).
    bool fits(const StudyPart& head) const {
        return head.definition.samples == samples_ && head.figures.width() == width_;
    }
    void beginPart(std::size_t part) {
        if (starts_.size() <= part) {
            starts_.resize(part + 1, 0);
        }
        starts_[part] = spill_ ? spill_->size() : 0;
    }
    void add(const SampleRange& range, std::size_t index, Extended value) {
        if (spill_) {
            spill_->push_back(value);
        } else {
            column_.set(range.first + index, value);
        }
    }
    bool spilled() const { return spill_.has_value(); }
    FigureColumn takeColumn() { return std::move(column_); }
    // The figures in the order of their samples: the parts' in `order`,
    // with their ranges.
    void forEach(const std::vector<std::size_t>& order, const std::vector<SampleRange>& ranges,
                 const std::function<void(Extended)>& use) {
        std::vector<SampleRange> places;
        for (const std::size_t part : order) {
            places.push_back({starts_[part], ranges[part].count});
        }
        spill_->forEachOf(places, use);
    }

  private:
    std::size_t samples_;
    FigureColumn::Width width_;
    FigureColumn column_;
    std::optional<FigureSpill> spill_;
    std::vector<std::size_t> starts_;  // each part's first figure in the file
};

// What reading the parts gives: each part's definition and range, and the
// figures; or the exit status of what stands in the way, said on standard
// error.
struct MergeReading {
    std::vector<MergeOutline> outlines;
    std::optional<StudyPart> first;  // the first part's definition, without figures
    std::optional<Figure> figure;
    std::optional<MergedFigures> figures;
    std::size_t figuresRead = 0;
    std::size_t samples = 0;  // of the study, once a part's head is read
};

// Sets up where the figures go, once the first part's head is read: in
// memory or in a temporary file, as a study of its size would keep them,
// after the memory it takes is found to fit. Returns an exit status when
// it does not.
std::optional<int> prepareFigures(const Invocation& call, const Printer& print,
                                  const StudyPart& head, MergeReading& m) {
    try {
        m.figure = figureOfChoice(head.definition.figure, head.definition.conditions);
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
        return kExitFailed;
    }
    const std::size_t samples = head.definition.samples;
    m.samples = samples;
    const bool spill = studySpillsFigures(*m.figure, samples);
    StudyMemoryRun run;
    run.heldFigures = spill ? 0 : 2 * samples;
    run.spill = spill;
    run.jobs = call.jobs;
    if (const std::optional<MemoryShortfall> shortfall =
            marginsMemoryShortfall(call, *m.figure, samples, run, print)) {
        print.err("welkor-cli: " + memoryShortfallText(*shortfall) + ".\n");
        return kExitFailed;
    }
    try {
        m.figures.emplace(head, spill);
    } catch (const WelkorError& e) {
        print.err(errorLine(e));
        return kExitFailed;
    }
    return std::nullopt;
}

std::optional<int> readParts(const Invocation& call, const Printer& print, MergeReading& m) {
    const QStringList& paths = call.design.mergeParts;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        const StudyPartReader* current = nullptr;
        std::optional<BadFigure> bad;
        std::optional<int> status;
        bool keep = false;
        bool begun = false;
        StudyPartReader reader([&](std::size_t index, Extended value) {
            const StudyPart& head = *current->head();
            if (!begun) {
                begun = true;
                if (!m.figures && !status) {
                    status = prepareFigures(call, print, head, m);
                }
                keep = !status && m.figures && m.figures->fits(head);
                if (keep) {
                    m.figures->beginPart(static_cast<std::size_t>(i));
                }
            }
            if (!bad) {
                if (const std::optional<FigureFault> fault =
                        figureFault(head.definition.figure.kind, value)) {
                    bad = BadFigure{head.range.first + index, *fault};
                }
            }
            if (keep) {
                m.figures->add(head.range, index, value);
                ++m.figuresRead;
            }
        });
        current = &reader;
        try {
            readFileInPieces(
                path, kMostPartBytes, Pipes::GivenOnPurpose, [&](const char* data, qint64 size) {
                    if (InterruptWatch::interrupted()) {
                        return false;
                    }
                    const bool more =
                        reader.take(std::string_view(data, static_cast<std::size_t>(size)));
                    if (m.samples == 0 && reader.head() != nullptr) {
                        m.samples = reader.head()->definition.samples;
                    }
                    return more && !status;
                });
        } catch (const FileError& e) {
            print.err(errorLine(e));
            return kExitUsage;
        } catch (const WelkorError& e) {
            // The temporary file of the figures.
            print.err(errorLine(e));
            return kExitFailed;
        }
        if (InterruptWatch::interrupted()) {
            throw MergeInterrupted{};
        }
        if (status) {
            return status;
        }
        PartReading reading = reader.finish();
        if (reading.problem) {
            print.err("welkor-cli: " + partProblemText(path, *reading.problem) + "\n");
            return *reading.problem == PartProblem::NotAPart ? kExitUsage : kExitFailed;
        }
        if (bad) {
            print.err("welkor-cli: " + badFigureText(path, *bad) + "\n");
            return kExitFailed;
        }
        m.outlines.push_back({std::move(reading.definitionText), reading.part->definition.samples,
                              reading.part->range});
        if (!m.first) {
            m.first = std::move(*reading.part);
        }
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

// The merge once its parts are read and make one study.
int finishMerge(const Invocation& call, const OutputsModule& outputs, const Printer& print,
                MergeReading& m, const MergePlan& plan, const std::vector<SampleRange>& ranges) {
    const char sep = call.decimalSeparator;
    const StudyDefinition& definition = m.first->definition;
    MarginsStudy study;
    study.decimalSeparator = sep;
    study.figure = definition.figure;
    study.conditions = definition.conditions;
    study.tolerances = definition.tolerances;
    const Figure& figure = *m.figure;
    const MonteCarloSetup setup = setupOf(definition, call.jobs);
    const SheetNumbers& sheet = definition.sheet;

    study.tornado = tornado(sheet, figure, study.tolerances, call.jobs);
    if (InterruptWatch::interrupted()) {
        throw MergeInterrupted{};
    }
    if (study.tornado->failure) {
        print.err("welkor-cli: " +
                  errorBoxMessage(tornadoFailureText(*study.tornado->failure, study.figure, sep)) +
                  "\n");
        return kExitFailed;
    }
    study.setup = setup;
    MergedFigures& figures = *m.figures;
    // The figures in their samples' order, read again as often as needed;
    // Ctrl-C ends a pass.
    const FigureScan scan = [&](const std::function<void(Extended)>& use) {
        std::size_t seen = 0;
        figures.forEach(plan.order, ranges, [&](Extended value) {
            if (++seen % 65536 == 0 && InterruptWatch::interrupted()) {
                throw MergeInterrupted{};
            }
            use(value);
        });
    };
    study.monteCarlo = figures.spilled()
                           ? monteCarloOfScan(sheet, figure, setup, scan)
                           : monteCarloOfFigures(sheet, figure, setup, figures.takeColumn());
    if (InterruptWatch::interrupted()) {
        throw MergeInterrupted{};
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
    if (!call.fileToStandardOutput() && call.format == Format::Csv) {
        print.out(marginsCsvHeaderLine(study));
        std::size_t index = 0;
        const auto row = [&](Extended value) {
            if (InterruptWatch::interrupted()) {
                throw MergeInterrupted{};
            }
            print.out(marginsCsvLine(index, drawSample(sheet, figure, setup, index), value,
                                     figure.precision));
            ++index;
        };
        if (figures.spilled()) {
            try {
                scan(row);
            } catch (const WelkorError& e) {
                print.err(errorLine(e));
                return kExitFailed;
            }
        } else {
            for (const Extended value : mc.figures) {
                row(value);
            }
        }
    }
    return showMarginsStudy(call, study, figure, outputs, print);
}

}  // namespace

int runMarginsMerge(const Invocation& call, const OutputsModule& outputs, const Printer& print) {
    // Ctrl-C ends the merge with how far it got.
    const InterruptWatch interrupt;
    MergeReading m;
    try {
        if (const std::optional<int> status = readParts(call, print, m)) {
            return *status;
        }
        std::vector<SampleRange> ranges;
        for (const MergeOutline& outline : m.outlines) {
            ranges.push_back(outline.range);
        }
        const MergePlan plan = planMerge(m.outlines);
        if (plan.problem) {
            print.err("welkor-cli: " +
                      mergeProblemText(call.design.mergeParts, ranges,
                                       m.outlines.empty() ? 0 : m.outlines.front().samples,
                                       *plan.problem) +
                      "\n");
            return kExitUsage;
        }
        return finishMerge(call, outputs, print, m, plan, ranges);
    } catch (const MergeInterrupted&) {
        print.err(m.samples == 0
                      ? std::string("welkor-cli: przerwano przed odczytaniem początku pierwszej "
                                    "części.\n")
                      : "welkor-cli: " +
                            interruptedText(m.figuresRead, m.samples, WorkPieces::Samples) + ".\n");
        return kExitInterrupted;
    }
}

}  // namespace welkor::cli
