#pragma once
// A Monte Carlo margin study: the figure of many vehicles whose fields
// scatter within their tolerances and whose blocks' friction scatters around
// the formula's, each computed on the exact model; the figures' mean,
// standard deviation, quantiles, the share beyond a limit and a histogram.
//
// Every sample draws from a generator of its own, seeded from the study's
// seed and the sample's number, and the samples are taken in their order:
// the result depends on the seed alone, never on the number of threads.
// With every tolerance 0 and no scatter of the friction, every sample's
// figure is the sheet's own, bit for bit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "errors.h"
#include "extended.h"
#include "figure.h"
#include "sheetnumbers.h"
#include "statistics.h"
#include "tolerance.h"

namespace welkor {

struct MonteCarloSetup {
    std::vector<FieldTolerance> tolerances;
    std::size_t samples = 10000;
    std::uint64_t seed = 1;
    // σ of the friction factor, normal around 1 (0.1: 10 %); 0 keeps the
    // factor at 1. Only figures of stops read it.
    Extended frictionSigma = 0.1L;
    std::optional<Limit> limit;
    int histogramBins = 0;  // 0: defaultBinCount
    int jobs = 1;
};

// What one sample drew: a value for each tolerance (in the order given)
// and the friction factor.
struct SampleDraw {
    std::vector<Extended> values;
    Extended frictionFactor = 1;
};

// The draw of sample `index` (from 0): for each tolerance of a non-zero
// half-width, uniform over the value ± the half-width or normal around it
// with σ half of it, then, for a figure that reads the friction and a
// non-zero σ, the friction factor, normal around 1. A zero half-width
// keeps the sheet's value and draws nothing.
SampleDraw drawSample(const SheetNumbers& sheet, const Figure& figure, const MonteCarloSetup& setup,
                      std::size_t index);

struct Quantiles {
    Extended p5 = 0;
    Extended p50 = 0;
    Extended p95 = 0;
    Extended p999 = 0;  // 99.9 %
};

struct SampleFailure {
    std::optional<std::size_t> index;  // empty: the figure of the sheet as it is
    SampleDraw draw;
    WelkorError error;
};

struct MonteCarloResult {
    std::optional<MarginsInputProblem> problem;  // nothing computed
    std::size_t samples = 0;                     // asked for
    std::uint64_t seed = 0;
    Extended nominalFigure = 0;     // of the sheet as it is
    std::vector<Extended> figures;  // each sample's, in the samples' order
    // Of `figures` (quantiles as quantileOf defines them).
    Extended mean = 0;
    Extended standardDeviation = 0;
    Quantiles quantiles;
    std::optional<Limit> limit;
    std::size_t beyondLimit = 0;
    Extended shareBeyondLimit = 0;  // of the samples, 0 to 1
    Histogram histogram;
    // The sheet's own figure or the first sample (in order) whose figure
    // failed: the study ends there, without statistics.
    std::optional<SampleFailure> failure;
    bool stopped = false;  // asked to stop: the figures so far, no statistics
};

// What the caller hears while the study runs, on its own thread.
struct StudyWatch {
    // The samples finished so far.
    std::function<void(std::size_t finished, std::size_t samples)> progress;
    // Asked after each sample but the last: true ends the study there.
    std::function<bool()> stopRequested;
    // The samples are computed off the calling thread even with one job, and
    // `progress` and `stopRequested` are also called while the caller waits
    // long for a sample, so that it answers (a window's Esc) while one
    // sample takes long; a stop being computed then ends within a stretch of
    // steps.
    bool callerStaysFree = false;
};

// The samples are computed on up to `setup.jobs` threads.
MonteCarloResult monteCarlo(const SheetNumbers& sheet, const Figure& figure,
                            const MonteCarloSetup& setup, const StudyWatch& watch = {});

// The sheet of a sample: the sheet with the drawn values set.
SheetNumbers sampleSheet(const SheetNumbers& sheet, const MonteCarloSetup& setup,
                         const SampleDraw& draw);

}  // namespace welkor
