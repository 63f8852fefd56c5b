#include "montecarlo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>

#include "designfield.h"
#include "draws.h"
#include "figurespill.h"

#include "orderedresults.h"
#include "result.h"

namespace welkor {

namespace {

// A value drawn outside its physical range is drawn again from the sample's
// next words, at most this many times in all. The study refuses a tolerance
// whose band is less than 0.1 % physical, so a normal draw is kept with a
// chance of at least 2e-4 and 2^20 draws all fall outside with a chance
// below e^-200: the sheet's value, kept then, is never reached in practice.
constexpr int kMostDraws = 1 << 20;

Extended drawValue(SampleWords& words, const FieldTolerance& tolerance, Extended nominal,
                   Extended half) {
    const PhysicalRange range = physicalRange(tolerance.field);
    for (int i = 0; i < kMostDraws; ++i) {
        const Extended u = unitInterval(words.next());
        const Extended value = tolerance.spread == Spread::Uniform
                                   ? nominal + half * (2 * u - 1)
                                   : nominal + half / 2 * normalQuantile(u);
        if (range.contains(value)) {
            return value;
        }
    }
    return nominal;
}

// Normal around 1, drawn again where it is not above 0.
Extended drawFrictionFactor(SampleWords& words, Extended sigma) {
    for (int i = 0; i < kMostDraws; ++i) {
        const Extended factor = 1 + sigma * normalQuantile(unitInterval(words.next()));
        if (factor > 0) {
            return factor;
        }
    }
    return 1;
}

// Of the finite values of `values`, or `values` itself when all are.
FigureColumn finiteOf(const FigureColumn& values, std::size_t infinite) {
    if (infinite == 0) {
        return values;
    }
    FigureColumn finite(values.width());
    finite.reserve(values.size() - infinite);
    for (const Extended v : values) {
        if (std::isfinite(v)) {
            finite.push_back(v);
        }
    }
    return finite;
}

// A sample as the threads hand it over: its draw and its figure or error.
struct Sample {
    Result<Extended> figure;
    SampleDraw draw;
};

std::size_t sampleBytes(const Sample& sample) {
    return sizeof(Sample) + sample.draw.values.capacity() * sizeof(Extended);
}

FigureColumn::Width widthOf(const Figure& figure) {
    return figure.precision == FigurePrecision::Single ? FigureColumn::Width::Single
                                                       : FigureColumn::Width::Extended;
}

// The sheet of a sample, kept by each thread for the study it works on:
// copied once, then only the drawn fields set for each sample. A copy per
// sample would cost little more on one thread, but the copies share the
// text of the diameter's error, whose count of owners every copy changes:
// threads copying at once would wait for each other on it.
std::atomic<std::uint64_t> studiesStarted = 0;

struct TrialSheet {
    std::uint64_t study = 0;  // 0: none yet
    SheetNumbers sheet;
};

const SheetNumbers& trialSheet(const SheetNumbers& sheet, const MonteCarloSetup& setup,
                               const SampleDraw& draw, std::uint64_t study) {
    thread_local TrialSheet trial;
    if (trial.study != study) {
        trial.sheet = sheet;
        trial.study = study;
    }
    for (std::size_t i = 0; i < setup.tolerances.size(); ++i) {
        setQuantityNumber(trial.sheet, setup.tolerances[i].field, draw.values[i]);
    }
    return trial.sheet;
}

}  // namespace

bool doesNotStop(const WelkorError& error) {
    return error.kind() == ErrorKind::StopDoesNotEnd || error.kind() == ErrorKind::Gradient;
}

Extended figureOfNoStop(FigureKind kind) {
    return kind == FigureKind::Lambda || kind == FigureKind::LambdaMinimum ? -HUGE_VALL : HUGE_VALL;
}

std::size_t monteCarloWaitingBytes() {
    return OrderedResults<Sample>::kWaitingBytes;
}

SampleRange shardOf(std::size_t total, std::size_t shard, std::size_t shards) {
    // total * shard / shards without overflow: the quotient and the
    // remainder apart.
    const auto boundary = [total, shards](std::size_t k) {
        return total / shards * k + total % shards * k / shards;
    };
    const std::size_t first = boundary(shard);
    return {first, boundary(shard + 1) - first};
}

SampleDraw drawSample(const SheetNumbers& sheet, const Figure& figure, const MonteCarloSetup& setup,
                      std::size_t index) {
    SampleWords words(setup.seed, index);
    SampleDraw draw;
    for (const FieldTolerance& t : setup.tolerances) {
        const Extended nominal = quantityNumber(sheet, t.field);
        const Extended half = halfWidth(t, nominal);
        draw.values.push_back(half > 0 ? drawValue(words, t, nominal, half) : nominal);
    }
    if (figure.readsFriction && setup.frictionSigma > 0) {
        draw.frictionFactor = drawFrictionFactor(words, setup.frictionSigma);
    }
    return draw;
}

SheetNumbers sampleSheet(const SheetNumbers& sheet, const MonteCarloSetup& setup,
                         const SampleDraw& draw) {
    SheetNumbers trial = sheet;
    for (std::size_t i = 0; i < setup.tolerances.size(); ++i) {
        setQuantityNumber(trial, setup.tolerances[i].field, draw.values[i]);
    }
    return trial;
}

namespace {

// The result before any sample: what the setup asks checked, and the
// sheet's own figure computed; a problem or a failure ends the study there.
MonteCarloResult startStudy(const SheetNumbers& sheet, const Figure& figure,
                            const MonteCarloSetup& setup) {
    MonteCarloResult result;
    result.samples = setup.samples;
    result.seed = setup.seed;
    result.limit = setup.limit;
    result.problem = checkTolerances(sheet, setup.tolerances);
    if (!result.problem && setup.samples == 0) {
        result.problem = MarginsInputProblem{MarginsProblem::NoSamples, std::nullopt};
    }
    if (!result.problem && (!std::isfinite(setup.frictionSigma) || setup.frictionSigma < 0)) {
        result.problem = MarginsInputProblem{MarginsProblem::FrictionSpreadNotValid, std::nullopt};
    }
    if (!result.problem && setup.frictionSigma > kMaxFrictionSigma) {
        result.problem = MarginsInputProblem{MarginsProblem::FrictionSpreadTooWide, std::nullopt};
    }
    if (result.problem) {
        return result;
    }
    try {
        result.nominalFigure = figure(sheet);
    } catch (const WelkorError& e) {
        result.failure = SampleFailure{std::nullopt, SampleDraw{}, e};
    }
    return result;
}

// The mean, the standard deviation and the histogram of the samples that
// stop; the quantiles and the share beyond the limit of all.
void summarize(MonteCarloResult& result, const MonteCarloSetup& setup) {
    // The finite figures are copied only where some are not: a study whose
    // vehicles all stop keeps its figures and their sorted copy alone.
    std::optional<FigureColumn> finite;
    if (result.notStopping > 0) {
        finite = finiteOf(result.figures, result.notStopping);
    }
    const FigureColumn& stopping = finite ? *finite : result.figures;
    result.mean = meanOf(stopping);
    result.standardDeviation = standardDeviationOf(stopping, result.mean);
    finite.reset();
    FigureColumn sorted = result.figures;
    sorted.sort();
    result.quantiles = {quantileOf(sorted, 0.05L), quantileOf(sorted, 0.5L),
                        quantileOf(sorted, 0.95L), quantileOf(sorted, 0.999L)};
    if (setup.limit) {
        result.beyondLimit = countBeyond(result.figures, *setup.limit);
        result.shareBeyondLimit = static_cast<Extended>(result.beyondLimit) /
                                  static_cast<Extended>(result.figures.size());
    }
    // The infinite figures lie at the ends of the sorted ones: left out in
    // place, not copied, so that the study never holds a third column.
    sorted.keepFinite();
    result.histogram = histogramOf(
        sorted, setup.histogramBins > 0 ? setup.histogramBins : defaultBinCount(sorted.size()));
}

// The same statistics as summarize, bit for bit, from the figures in a
// temporary file: the sums in the samples' order, the histogram's counts,
// the quantiles from the order statistics they read.
void summarizeSpilled(MonteCarloResult& result, const MonteCarloSetup& setup,
                      const FigureScan& scan, std::size_t count) {
    std::size_t finite = 0;
    Extended first = 0;
    Extended sum = 0;
    Extended low = 0;
    Extended high = 0;
    scan([&](Extended v) {
        if (setup.limit && (setup.limit->side == LimitSide::Above ? v > setup.limit->value
                                                                  : v < setup.limit->value)) {
            ++result.beyondLimit;
        }
        if (!std::isfinite(v)) {
            return;
        }
        if (finite == 0) {
            first = v;
            low = v;
            high = v;
        }
        sum += v - first;
        low = std::min(low, v);
        high = std::max(high, v);
        ++finite;
    });
    result.notStopping = count - finite;
    result.mean = finite == 0 ? 0 : first + sum / static_cast<Extended>(finite);
    const int bins = setup.histogramBins > 0 ? setup.histogramBins : defaultBinCount(finite);
    const Extended span = high - low;
    Extended squares = 0;
    if (finite > 0) {
        result.histogram.low = low;
        if (span == 0 || bins < 2) {
            result.histogram.binWidth = span;
            result.histogram.counts.assign(1, finite);
        } else {
            result.histogram.binWidth = span / bins;
            result.histogram.counts.assign(static_cast<std::size_t>(bins), 0);
        }
    }
    scan([&](Extended v) {
        if (!std::isfinite(v)) {
            return;
        }
        squares += (v - result.mean) * (v - result.mean);
        if (result.histogram.counts.size() > 1) {
            const Extended position = (v - result.histogram.low) / result.histogram.binWidth;
            const auto bin =
                std::min(static_cast<std::size_t>(position), static_cast<std::size_t>(bins - 1));
            ++result.histogram.counts[bin];
        }
    });
    result.standardDeviation =
        finite < 2 ? 0 : std::sqrt(squares / static_cast<Extended>(finite - 1));
    const std::array<Extended, 4> levels = {0.05L, 0.5L, 0.95L, 0.999L};
    std::vector<std::size_t> ranks;
    for (const Extended p : levels) {
        for (const std::size_t rank : quantileRanks(count, p)) {
            if (std::find(ranks.begin(), ranks.end(), rank) == ranks.end()) {
                ranks.push_back(rank);
            }
        }
    }
    const std::vector<Extended> statistics =
        orderStatisticsOf(scan, count, ranks, kMostKeptForQuantiles);
    const auto at = [&ranks, &statistics](std::size_t rank) {
        return statistics[static_cast<std::size_t>(std::find(ranks.begin(), ranks.end(), rank) -
                                                   ranks.begin())];
    };
    result.quantiles = {
        quantileOfOrdered(count, levels[0], at), quantileOfOrdered(count, levels[1], at),
        quantileOfOrdered(count, levels[2], at), quantileOfOrdered(count, levels[3], at)};
    if (setup.limit) {
        result.shareBeyondLimit =
            static_cast<Extended>(result.beyondLimit) / static_cast<Extended>(count);
    }
}

}  // namespace

MonteCarloResult monteCarloOfFigures(const SheetNumbers& sheet, const Figure& figure,
                                     const MonteCarloSetup& setup, FigureColumn figures) {
    MonteCarloResult result = startStudy(sheet, figure, setup);
    if (result.problem || result.failure) {
        return result;
    }
    result.figures = std::move(figures);
    result.taken = result.figures.size();
    for (const Extended value : result.figures) {
        result.notStopping += std::isfinite(value) ? 0 : 1;
    }
    summarize(result, setup);
    return result;
}

MonteCarloResult monteCarloOfScan(const SheetNumbers& sheet, const Figure& figure,
                                  const MonteCarloSetup& setup, const FigureScan& scan) {
    MonteCarloResult result = startStudy(sheet, figure, setup);
    if (result.problem || result.failure) {
        return result;
    }
    result.taken = setup.samples;
    try {
        summarizeSpilled(result, setup, scan, setup.samples);
    } catch (const WelkorError& e) {
        result.failure = SampleFailure{std::nullopt, SampleDraw{}, e};
    }
    return result;
}

std::optional<FigureFault> figureFault(FigureKind kind, Extended value) {
    if (std::isnan(value)) {
        return FigureFault::NotANumber;
    }
    if (std::isinf(value)) {
        return value == figureOfNoStop(kind) && kind != FigureKind::BrakingRatio
                   ? std::nullopt
                   : std::optional(FigureFault::Infinite);
    }
    if (kind == FigureKind::StoppingDistance && value <= 0) {
        return FigureFault::NotPositive;
    }
    if (kind == FigureKind::AdhesionDemand && value < 0) {
        return FigureFault::Negative;
    }
    return std::nullopt;
}

MonteCarloResult monteCarlo(const SheetNumbers& sheet, const Figure& figure,
                            const MonteCarloSetup& setup, const StudyWatch& watch) {
    MonteCarloResult result = startStudy(sheet, figure, setup);
    if (result.problem || result.failure) {
        return result;
    }
    const SampleRange range = setup.range.value_or(SampleRange{0, setup.samples});
    result.figures = FigureColumn(widthOf(figure));
    std::optional<FigureSpill> spill;
    if (setup.spill && !setup.range) {
        try {
            spill.emplace(widthOf(figure));
        } catch (const WelkorError& e) {
            result.failure = SampleFailure{std::nullopt, SampleDraw{}, e};
            return result;
        }
    } else {
        result.figures.reserve(range.count);
    }
    const std::uint64_t study = ++studiesStarted;
    // The draw goes back with the figure only for a caller that writes it
    // out; otherwise the thread that made it frees it (memory freed by
    // another thread than the one that took it costs both of them), and a
    // failure draws its sample again, which gives the same draw.
    const bool handDraws = static_cast<bool>(watch.sample);
    OrderedWatch ordered;
    ordered.progress = watch.progress;
    if (watch.callerStaysFree) {
        ordered.stopRequested = watch.stopRequested;
    }
    ordered.callerStaysFree = watch.callerStaysFree;
    const bool finished = forEachInOrder<Sample>(
        range.count, setup.jobs,
        [&sheet, &figure, &setup, &range, study, handDraws](std::size_t taken,
                                                            const std::atomic<bool>& cancelled) {
            const std::size_t index = range.first + taken;
            const StopCancellation cancellation(cancelled);
            Sample sample;
            sample.draw = drawSample(sheet, figure, setup, index);
            try {
                sample.figure = figure(trialSheet(sheet, setup, sample.draw, study),
                                       sample.draw.frictionFactor);
            } catch (const WelkorError& e) {
                sample.figure = e;
            }
            if (!handDraws) {
                sample.draw = SampleDraw{};
            }
            return sample;
        },
        [&](std::size_t taken, Sample&& sample) {
            const std::size_t index = range.first + taken;
            if (const WelkorError* error = sample.figure.error()) {
                if (StopCancellation::requested()) {
                    result.stopped = true;  // its stop may have been cut by the request
                    return false;
                }
                if (!doesNotStop(*error)) {
                    result.failure =
                        SampleFailure{index,
                                      handDraws ? std::move(sample.draw)
                                                : drawSample(sheet, figure, setup, index),
                                      *error};
                    return false;
                }
                ++result.notStopping;
            }
            const Extended value =
                sample.figure.error() ? figureOfNoStop(figure.kind) : sample.figure.value();
            if (spill) {
                try {
                    spill->push_back(value);
                } catch (const WelkorError& e) {
                    result.failure =
                        SampleFailure{index, drawSample(sheet, figure, setup, index), e};
                    return false;
                }
            } else {
                result.figures.push_back(value);
            }
            ++result.taken;
            if (watch.sample) {
                watch.sample(index, sample.draw, value);
            }
            if (watch.stopRequested && taken + 1 < range.count && watch.stopRequested()) {
                result.stopped = true;
                return false;
            }
            return true;
        },
        ordered, sampleBytes);
    result.stopped = result.stopped || !finished;
    if (result.failure || result.stopped || setup.range) {
        return result;
    }
    if (spill) {
        try {
            const FigureScan scan = [&spill](const std::function<void(Extended)>& use) {
                spill->forEach(use);
            };
            summarizeSpilled(result, setup, scan, spill->size());
        } catch (const WelkorError& e) {
            result.failure = SampleFailure{std::nullopt, SampleDraw{}, e};
        }
        return result;
    }
    summarize(result, setup);
    return result;
}

}  // namespace welkor
