#include "montecarlo.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <random>

#include "orderedresults.h"
#include "result.h"

namespace welkor {

namespace {

// SplitMix64's output function: neighbouring inputs give unrelated outputs.
std::uint64_t mixed(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The generator of one sample: its seed depends on the study's seed and the
// sample's number only.
std::mt19937_64 sampleGenerator(std::uint64_t seed, std::size_t index) {
    return std::mt19937_64(mixed(seed ^ mixed(static_cast<std::uint64_t>(index))));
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
        trial.sheet.setNumber(setup.tolerances[i].field, draw.values[i]);
    }
    return trial.sheet;
}

}  // namespace

std::size_t monteCarloMemoryBytes(const Figure& figure, std::size_t samples) {
    const std::size_t perSample = 2 * FigureColumn::bytesPerFigure(widthOf(figure));
    const std::size_t waiting = OrderedResults<Sample>::kWaitingBytes;
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    if (samples > (most - waiting) / perSample) {
        return most;  // more than any memory
    }
    return samples * perSample + waiting;
}

SampleDraw drawSample(const SheetNumbers& sheet, const Figure& figure, const MonteCarloSetup& setup,
                      std::size_t index) {
    std::mt19937_64 generator = sampleGenerator(setup.seed, index);
    SampleDraw draw;
    for (const FieldTolerance& t : setup.tolerances) {
        const Extended nominal = sheet.number(t.field);
        const Extended half = halfWidth(t, nominal);
        Extended value = nominal;
        if (half > 0) {
            if (t.spread == Spread::Uniform) {
                value = std::uniform_real_distribution<Extended>(nominal - half,
                                                                 nominal + half)(generator);
            } else {
                value = std::normal_distribution<Extended>(nominal, half / 2)(generator);
            }
        }
        draw.values.push_back(value);
    }
    if (figure.readsFriction && setup.frictionSigma > 0) {
        draw.frictionFactor = std::normal_distribution<Extended>(1, setup.frictionSigma)(generator);
    }
    return draw;
}

SheetNumbers sampleSheet(const SheetNumbers& sheet, const MonteCarloSetup& setup,
                         const SampleDraw& draw) {
    SheetNumbers trial = sheet;
    for (std::size_t i = 0; i < setup.tolerances.size(); ++i) {
        trial.setNumber(setup.tolerances[i].field, draw.values[i]);
    }
    return trial;
}

MonteCarloResult monteCarlo(const SheetNumbers& sheet, const Figure& figure,
                            const MonteCarloSetup& setup, const StudyWatch& watch) {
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
    if (result.problem) {
        return result;
    }
    try {
        result.nominalFigure = figure(sheet);
    } catch (const WelkorError& e) {
        result.failure = SampleFailure{std::nullopt, SampleDraw{}, e};
        return result;
    }

    result.figures = FigureColumn(widthOf(figure));
    result.figures.reserve(setup.samples);
    const std::uint64_t study = ++studiesStarted;
    // The draw goes back with the figure only for a caller that writes it
    // out; otherwise the thread that made it frees it (memory freed by
    // another thread than the one that took it costs both of them), and a
    // failure draws its sample again, which gives the same draw.
    const bool handDraws = static_cast<bool>(watch.sample);
    forEachInOrder<Sample>(
        setup.samples, setup.jobs,
        [&sheet, &figure, &setup, study, handDraws](std::size_t index, const std::atomic<bool>&) {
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
        [&](std::size_t index, Sample&& sample) {
            if (const WelkorError* error = sample.figure.error()) {
                result.failure = SampleFailure{
                    index,
                    handDraws ? std::move(sample.draw) : drawSample(sheet, figure, setup, index),
                    *error};
                return false;
            }
            result.figures.push_back(sample.figure.value());
            if (watch.sample) {
                watch.sample(index, sample.draw, sample.figure.value());
            }
            if (watch.stopRequested && index + 1 < setup.samples && watch.stopRequested()) {
                result.stopped = true;
                return false;
            }
            return true;
        },
        watch.progress, sampleBytes);
    if (result.failure || result.stopped) {
        return result;
    }

    result.mean = meanOf(result.figures);
    result.standardDeviation = standardDeviationOf(result.figures, result.mean);
    FigureColumn sorted = result.figures;
    sorted.sort();
    result.quantiles = {quantileOf(sorted, 0.05L), quantileOf(sorted, 0.5L),
                        quantileOf(sorted, 0.95L), quantileOf(sorted, 0.999L)};
    if (setup.limit) {
        result.beyondLimit = countBeyond(result.figures, *setup.limit);
        result.shareBeyondLimit = static_cast<Extended>(result.beyondLimit) /
                                  static_cast<Extended>(result.figures.size());
    }
    result.histogram = histogramOf(
        sorted, setup.histogramBins > 0 ? setup.histogramBins : defaultBinCount(sorted.size()));
    return result;
}

}  // namespace welkor
