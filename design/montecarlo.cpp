/*
 * Runs a Monte Carlo margin study over a sheet's numbers. drawSample draws one sample's tolerance
 * values and friction factor from a generator of its own. sampleSheet writes those values onto a
 * copy of the sheet. monteCarlo checks the inputs and computes the nominal figure. It then runs
 * the samples through forEachInOrder and takes them in index order, ending at the first failure or
 * stop. Only a full run computes mean, deviation, quantiles, the share beyond the limit and a
 * histogram.
 */
#include "montecarlo.h"

#include <algorithm>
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
    // The index is mixed before the seed joins it, so indexes 0 and 1 give unrelated generators,
    // and the outer mix spreads the combined bits.
    return std::mt19937_64(mixed(seed ^ mixed(static_cast<std::uint64_t>(index))));
}

}  // namespace

SampleDraw drawSample(const SheetNumbers& sheet, const Figure& figure, const MonteCarloSetup& setup,
                      std::size_t index) {
    std::mt19937_64 generator = sampleGenerator(setup.seed, index);
    SampleDraw draw;
    for (const FieldTolerance& t : setup.tolerances) {
        const Extended nominal = sheet.number(t.field);
        const Extended half = halfWidth(t, nominal);
        Extended value = nominal;
        // A half-width of zero or less draws nothing from the generator. A value is still pushed,
        // so draw.values stays aligned with setup.tolerances by position.
        if (half > 0) {
            if (t.spread == Spread::Uniform) {
                value = std::uniform_real_distribution<Extended>(nominal - half,
                                                                 nominal + half)(generator);
            } else {
                // σ is half the half-width, so the half-width spans two σ: nominal 10 with
                // half-width 1 gives σ 0.5.
                value = std::normal_distribution<Extended>(nominal, half / 2)(generator);
            }
        }
        draw.values.push_back(value);
    }
    // The friction factor is drawn after every tolerance value, so adding a tolerance changes the
    // factor a given seed and index produce.
    if (figure.readsFriction && setup.frictionSigma > 0) {
        draw.frictionFactor = std::normal_distribution<Extended>(1, setup.frictionSigma)(generator);
    }
    return draw;
}

SheetNumbers sampleSheet(const SheetNumbers& sheet, const MonteCarloSetup& setup,
                         const SampleDraw& draw) {
    SheetNumbers trial = sheet;
    // Relies on draw.values holding one value per tolerance, in order, as drawSample builds it.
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
    // Checks run in order and only the first problem is kept; with a problem set nothing is
    // computed.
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
        // The nominal figure is called without a friction factor; its failure carries no index and
        // an empty draw.
        result.nominalFigure = figure(sheet);
    } catch (const WelkorError& e) {
        result.failure = SampleFailure{std::nullopt, SampleDraw{}, e};
        return result;
    }

    struct Sample {
        Result<Extended> figure;
        SampleDraw draw;
    };
    result.figures.reserve(setup.samples);
    OrderedWatch ordered;
    ordered.progress = watch.progress;
    // Without callerStaysFree, stopRequested is asked only in the consumer below, between samples.
    if (watch.callerStaysFree) {
        ordered.stopRequested = watch.stopRequested;
    }
    ordered.callerStaysFree = watch.callerStaysFree;
    const bool finished = forEachInOrder<Sample>(
        setup.samples, setup.jobs,
        [&sheet, &figure, &setup](std::size_t index, const std::atomic<bool>& cancelled) {
            const StopCancellation cancellation(cancelled);
            Sample sample;
            sample.draw = drawSample(sheet, figure, setup, index);
            try {
                sample.figure =
                    figure(sampleSheet(sheet, setup, sample.draw), sample.draw.frictionFactor);
            } catch (const WelkorError& e) {
                // The error is kept, not thrown, so the in-order consumer decides which failure
                // comes first.
                sample.figure = e;
            }
            return sample;
        },
        [&](std::size_t index, Sample&& sample) {
            if (const WelkorError* error = sample.figure.error()) {
                // A failure while a stop is requested counts as a stop, not as the study's
                // failure.
                if (StopCancellation::requested()) {
                    result.stopped = true;  // its stop may have been cut by the request
                    return false;
                }
                result.failure = SampleFailure{index, std::move(sample.draw), *error};
                return false;
            }
            result.figures.push_back(sample.figure.value());
            if (watch.stopRequested && index + 1 < setup.samples && watch.stopRequested()) {
                result.stopped = true;
                return false;
            }
            return true;
        },
        ordered);
    // finished is false when the run ended early, whether by the consumer or by cancellation.
    result.stopped = result.stopped || !finished;
    if (result.failure || result.stopped) {
        return result;
    }

    result.mean = meanOf(result.figures);
    result.standardDeviation = standardDeviationOf(result.figures, result.mean);
    // A sorted copy feeds quantiles and the histogram, while figures keep the samples' order.
    std::vector<Extended> sorted = result.figures;
    std::sort(sorted.begin(), sorted.end());
    result.quantiles = {quantileOf(sorted, 0.05L), quantileOf(sorted, 0.5L),
                        quantileOf(sorted, 0.95L), quantileOf(sorted, 0.999L)};
    if (setup.limit) {
        result.beyondLimit = countBeyond(result.figures, *setup.limit);
        // Here figures.size() equals samples, which is above zero: 37 beyond out of 10000 gives
        // 0.0037.
        result.shareBeyondLimit = static_cast<Extended>(result.beyondLimit) /
                                  static_cast<Extended>(result.figures.size());
    }
    result.histogram = histogramOf(
        sorted, setup.histogramBins > 0 ? setup.histogramBins : defaultBinCount(sorted.size()));
    return result;
}

}  // namespace welkor
