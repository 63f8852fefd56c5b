#include "montecarlo.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "designfield.h"
#include "draws.h"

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

// A stop that never ends: the speed stops falling, or the vehicle runs
// away down a gradient.
bool doesNotStop(const WelkorError& error) {
    return error.kind() == ErrorKind::StopDoesNotEnd || error.kind() == ErrorKind::Gradient;
}

// Of the finite values of `values`, or `values` itself when all are.
std::vector<Extended> finiteOf(const std::vector<Extended>& values, std::size_t infinite) {
    if (infinite == 0) {
        return values;
    }
    std::vector<Extended> finite;
    finite.reserve(values.size() - infinite);
    std::copy_if(values.begin(), values.end(), std::back_inserter(finite),
                 [](Extended v) { return std::isfinite(v); });
    return finite;
}

}  // namespace

Extended figureOfNoStop(FigureKind kind) {
    return kind == FigureKind::Lambda || kind == FigureKind::LambdaMinimum ? -HUGE_VALL : HUGE_VALL;
}

SampleDraw drawSample(const SheetNumbers& sheet, const Figure& figure, const MonteCarloSetup& setup,
                      std::size_t index) {
    SampleWords words(setup.seed, index);
    SampleDraw draw;
    for (const FieldTolerance& t : setup.tolerances) {
        const Extended nominal = sheet.number(t.field);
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
        return result;
    }

    struct Sample {
        Result<Extended> figure;
        SampleDraw draw;
    };
    result.figures.reserve(setup.samples);
    forEachInOrder<Sample>(
        setup.samples, setup.jobs,
        [&sheet, &figure, &setup](std::size_t index, const std::atomic<bool>&) {
            Sample sample;
            sample.draw = drawSample(sheet, figure, setup, index);
            try {
                sample.figure =
                    figure(sampleSheet(sheet, setup, sample.draw), sample.draw.frictionFactor);
            } catch (const WelkorError& e) {
                sample.figure = e;
            }
            return sample;
        },
        [&](std::size_t index, Sample&& sample) {
            if (const WelkorError* error = sample.figure.error()) {
                if (!doesNotStop(*error)) {
                    result.failure = SampleFailure{index, std::move(sample.draw), *error};
                    return false;
                }
                result.figures.push_back(figureOfNoStop(figure.kind));
                ++result.notStopping;
            } else {
                result.figures.push_back(sample.figure.value());
            }
            if (watch.stopRequested && index + 1 < setup.samples && watch.stopRequested()) {
                result.stopped = true;
                return false;
            }
            return true;
        },
        watch.progress);
    if (result.failure || result.stopped) {
        return result;
    }

    // The mean, the standard deviation and the histogram of the samples that
    // stop; the quantiles and the share beyond the limit of all.
    const std::vector<Extended> stopping = finiteOf(result.figures, result.notStopping);
    result.mean = meanOf(stopping);
    result.standardDeviation = standardDeviationOf(stopping, result.mean);
    std::vector<Extended> sorted = result.figures;
    std::sort(sorted.begin(), sorted.end());
    result.quantiles = {quantileOf(sorted, 0.05L), quantileOf(sorted, 0.5L),
                        quantileOf(sorted, 0.95L), quantileOf(sorted, 0.999L)};
    if (setup.limit) {
        result.beyondLimit = countBeyond(result.figures, *setup.limit);
        result.shareBeyondLimit = static_cast<Extended>(result.beyondLimit) /
                                  static_cast<Extended>(result.figures.size());
    }
    std::vector<Extended> sortedStopping = finiteOf(sorted, result.notStopping);
    result.histogram = histogramOf(sortedStopping, setup.histogramBins > 0
                                                       ? setup.histogramBins
                                                       : defaultBinCount(sortedStopping.size()));
    return result;
}

}  // namespace welkor
