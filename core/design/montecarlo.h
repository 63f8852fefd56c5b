#pragma once
// A Monte Carlo margin study: the figure of many vehicles whose fields
// scatter within their tolerances and whose blocks' friction scatters around
// the formula's, each computed on the exact model; the figures' mean,
// standard deviation, quantiles, the share beyond a limit and a histogram.
//
// Every sample draws from the words of a counter-based generator that are
// its own (draws.h): a pure function of the study's seed and the sample's
// number, made with exact operations only, and the samples are taken in
// their order: the result depends on the seed alone, never on the number of
// threads or the processor.
//
// Only physical vehicles are drawn: a value outside its field's physical
// range (physicalRange) and a friction factor not above 0 are drawn again
// from the sample's next words; nothing else is cut, so the tails of every
// spread are kept. A sample whose vehicle still does not stop is kept as
// beyond every limit and counted (notStopping).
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
#include "samplerange.h"
#include "sheetnumbers.h"
#include "statistics.h"
#include "tolerance.h"

namespace welkor {

// Shard `shard` (from 0) of `shards` of `total` items: a contiguous range;
// the shards in their order cover the items in theirs, each once, and their
// sizes differ by at most one. `shards` at least 1, `shard` below it.
SampleRange shardOf(std::size_t total, std::size_t shard, std::size_t shards);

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
    // Keeps the figures in a temporary file rather than in memory, for a
    // study too large for it: the statistics read them back (the quantiles
    // exact, in a few passes), the same bit for bit, and `figures` stays
    // empty. Not with a range.
    bool spill = false;
    // Only these samples of the study's (a shard of it): the result then
    // holds their figures and no statistics, which only all the samples
    // together give.
    std::optional<SampleRange> range;
};

// What one sample drew: a value for each tolerance (in the order given)
// and the friction factor.
struct SampleDraw {
    std::vector<Extended> values;
    Extended frictionFactor = 1;
};

// The draw of sample `index` (from 0): for each tolerance of a non-zero
// half-width, uniform over the value ± the half-width or normal around it
// with σ half of it, drawn again while outside the field's physical range,
// then, for a figure that reads the friction and a non-zero σ, the friction
// factor, normal around 1, drawn again while not above 0. A zero half-width
// keeps the sheet's value and draws nothing.
SampleDraw drawSample(const SheetNumbers& sheet, const Figure& figure, const MonteCarloSetup& setup,
                      std::size_t index);

// Whether a figure's error is a stop that never ends: the speed stops
// falling, or the vehicle runs away down a gradient.
bool doesNotStop(const WelkorError& error);

// The figure a sample whose vehicle does not stop counts as: beyond every
// limit, +∞ for a distance and τ, −∞ for λ.
Extended figureOfNoStop(FigureKind kind);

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
    Extended nominalFigure = 0;  // of the sheet as it is
    // Each sample's, in the samples' order, in the figure's own precision
    // (of a range: the range's, from its first sample).
    FigureColumn figures;
    // The samples that have a figure so far: as many as `figures` holds, or
    // as the temporary file of a spilled study does.
    std::size_t taken = 0;
    // Samples whose vehicle does not stop (the stop's speed stops falling, or
    // it runs away down a gradient): their figure is figureOfNoStop.
    std::size_t notStopping = 0;
    // The mean, the standard deviation and the histogram of the samples
    // that stop; the quantiles (as quantileOf defines them) and the share
    // beyond the limit of all of `figures`.
    Extended mean = 0;
    Extended standardDeviation = 0;
    Quantiles quantiles;
    std::optional<Limit> limit;
    std::size_t beyondLimit = 0;
    Extended shareBeyondLimit = 0;  // of the samples, 0 to 1
    Histogram histogram;
    // The sheet's own figure or the first sample (in order) whose figure
    // failed otherwise than by not stopping: the study ends there, without
    // statistics.
    std::optional<SampleFailure> failure;
    bool stopped = false;  // asked to stop: the figures so far, no statistics
};

// What the caller hears while the study runs, on its own thread.
struct StudyWatch {
    // The samples finished so far.
    std::function<void(std::size_t finished, std::size_t samples)> progress;
    // Asked after each sample but the last: true ends the study there.
    std::function<bool()> stopRequested;
    // Each sample that has a figure, in the samples' order, as it is taken
    // (index from 0): what it drew and its figure. A caller writes it out
    // as it comes, so that no more of the study is kept than its figures.
    std::function<void(std::size_t index, const SampleDraw& draw, Extended figure)> sample;
    // The samples are computed off the calling thread even with one job, and
    // `progress` and `stopRequested` are also called while the caller waits
    // long for a sample, so that it answers (a window's Esc) while one
    // sample takes long; a stop being computed then ends within a stretch of
    // steps.
    bool callerStaysFree = false;
};

// What the samples finished ahead of the one the study takes may hold at
// most, while they wait for it (for a writer slower than the threads).
std::size_t monteCarloWaitingBytes();

// The figures a spilled study keeps in memory at once to find a quantile
// among them.
inline constexpr std::size_t kMostKeptForQuantiles = std::size_t{1} << 22;

// The samples are computed on up to `setup.jobs` threads.
MonteCarloResult monteCarlo(const SheetNumbers& sheet, const Figure& figure,
                            const MonteCarloSetup& setup, const StudyWatch& watch = {});

// The study whose samples' figures were computed before, in parts that
// together hold them all in their order (a study run in shards): the same
// result as monteCarlo gives for the sheet, the figure and the setup, bit
// for bit. A sample whose figure is not finite is one whose vehicle does
// not stop. `figures` holds setup.samples figures of the figure's
// precision.
MonteCarloResult monteCarloOfFigures(const SheetNumbers& sheet, const Figure& figure,
                                     const MonteCarloSetup& setup, FigureColumn figures);

// The same from figures too many for memory, read again in their order by
// `scan` as often as the statistics need (setup.samples of them, of the
// figure's precision): the statistics of a spilled study, bit for bit;
// `figures` stays empty. A scan that throws a WelkorError fails the study.
MonteCarloResult monteCarloOfScan(const SheetNumbers& sheet, const Figure& figure,
                                  const MonteCarloSetup& setup, const FigureScan& scan);

// Why a figure is not one a study of that kind gives: not a number, an
// infinity other than that of a vehicle that does not stop, a distance not
// above 0, a negative adhesion demand.
enum class FigureFault : std::uint8_t { NotANumber, Infinite, NotPositive, Negative };
std::optional<FigureFault> figureFault(FigureKind kind, Extended value);

// The sheet of a sample: the sheet with the drawn values set.
SheetNumbers sampleSheet(const SheetNumbers& sheet, const MonteCarloSetup& setup,
                         const SampleDraw& draw);

}  // namespace welkor
