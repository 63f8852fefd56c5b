#pragma once
// The probability that a figure lies beyond a limit when it is too small for
// brute force (one in a million and less), by subset simulation (Au and
// Beck, 2001): the way out to the limit is cut into levels, each of which a
// share p0 of its samples passes, so that the probability is the product of
// the levels' shares and every level needs only some hundreds of samples.
//
// Level 0 draws its samples as a Monte Carlo study does. Each later level
// starts from the samples of the level before that lie beyond its
// threshold (the seeds) and grows a chain from each of them by the modified
// Metropolis algorithm, component by component on the inputs' standard
// normal space: a candidate for each coordinate, kept with the chance
// φ(candidate)/φ(current), and the new point taken only when its figure
// still lies beyond the threshold. The levels go on until the threshold
// reaches the limit.
//
// A sample's coordinates map to its fields and friction factor as a Monte
// Carlo study draws them: the same tolerances, the same σ, the same
// physical ranges (a value outside its range has no probability at all, as
// the Monte Carlo study draws it again). A vehicle that does not stop lies
// beyond every limit.
//
// Every random number is a counter-based word keyed by the seed, the level,
// the chain and the step (draws.h), made with exact operations only; the
// chains of a level run side by side and are taken in their order: the
// result depends on the seed alone, never on the number of threads or the
// processor.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "extended.h"
#include "figure.h"
#include "montecarlo.h"
#include "sheetnumbers.h"
#include "statistics.h"
#include "tolerance.h"

namespace welkor {

// How a margin study finds the share beyond its limit: by drawing samples
// (Monte Carlo), or by subset simulation for small probabilities.
enum class MarginsMethod : std::uint8_t { MonteCarlo, Subset };

struct SubsetSetup {
    std::vector<FieldTolerance> tolerances;
    Extended frictionSigma = 0.1L;  // as MonteCarloSetup's
    Limit limit;
    // The samples of each level, and the share of them that passes to the
    // next (the level's conditional probability p0).
    std::size_t levelSamples = 1000;
    Extended levelProbability = 0.1L;
    std::uint64_t seed = 1;
    int jobs = 1;
};

// The level probabilities a study takes, as far as they were measured on
// N/Q and on a figure of two inputs whose limit is a circle
// (bench/subset_scatter.cpp, 40 seeds each): within them the mean of the
// estimates lies within 10 % of the exact probability and the coefficient
// of variation given is 0.8 to 1.6 times the scatter seen. At 0.3 the
// levels are many and their chains short (1/p0 samples): the mean of N/Q's
// estimates fell 15 % short and their scatter outgrew the figure given.
inline constexpr Extended kLeastLevelProbability = 0.05L;
inline constexpr Extended kMostLevelProbability = 0.2L;
// The fewest seeds a level may have (its samples × p0): fewer chains give no
// usable estimate of their correlation.
inline constexpr std::size_t kLeastSeeds = 10;
// The most samples of a level: the level is held in memory.
inline constexpr std::size_t kMostLevelSamples = 1000000;
// The levels end, the limit unreached, once the probability of the last
// threshold is below this: the figure does not come near the limit.
inline constexpr Extended kLeastProbability = 1e-30L;

enum class SubsetProblem : std::uint8_t {
    LevelProbabilityNotValid,  // outside kLeastLevelProbability to kMostLevelProbability
    TooFewLevelSamples,        // fewer seeds than kLeastSeeds
    TooManyLevelSamples,       // above kMostLevelSamples
};

// The problem of the setup's level samples and probability, if any.
std::optional<SubsetProblem> checkSubsetSetup(const SubsetSetup& setup);

// The seeds of a level of `samples` samples with level probability p0:
// samples × p0, rounded to the nearest.
std::size_t seedsOf(std::size_t samples, Extended levelProbability);

struct SubsetLevel {
    // The figure beyond which the level's seeds lie (the last level: the
    // limit), in the figure's unit.
    Extended threshold = 0;
    // The share of the level's samples beyond it, and that share's own
    // coefficient of variation (with the chains' correlation).
    Extended probability = 0;
    Extended coefficientOfVariation = 0;
    std::size_t evaluations = 0;  // figures computed in the level
};

struct SubsetResult {
    std::optional<MarginsInputProblem> problem;  // of the tolerances: nothing computed
    std::optional<SubsetProblem> setupProblem;   // of the levels: nothing computed
    std::uint64_t seed = 0;
    Limit limit;
    Extended nominalFigure = 0;  // of the sheet as it is
    // The probability beyond the limit, the product of the levels'; its
    // coefficient of variation δ from the levels' δi (+∞ for a probability
    // of 0), the levels taken as fully correlated: δ = Σ δi. Each level's
    // estimate hangs together with the one before (its chains grow from that
    // level's samples, and a chain of a few steps does not forget its seed),
    // which the chains' own correlation does not show. Au and Beck's δ² =
    // Σ δi², the levels taken as independent, is `variationIndependent`:
    // on N/Q and on a limit of two inputs at 1e-6 (bench/subset_scatter.cpp)
    // the scatter from seed to seed was 1.4 to 3.3 times that, and 0.8 to
    // 1.2 times Σ δi.
    Extended probability = 0;
    Extended coefficientOfVariation = 0;
    Extended variationIndependent = 0;
    // False when the thresholds stopped short of the limit: no sample of a
    // level got past the one before (the figure is flat there), or their
    // probability fell below kLeastProbability. `probability` is then 0 and
    // `bound`, the probability of the farthest threshold a sample passed,
    // bounds it from above.
    bool limitReached = false;
    Extended bound = 1;
    std::vector<SubsetLevel> levels;
    std::size_t evaluations = 0;  // figures computed, stops or static calculations
    std::size_t notStopping = 0;  // of them, vehicles that did not stop
    // The last level's samples beyond the limit, and the mean of what they
    // drew (for each tolerance in the order given, and the friction factor):
    // where the failures come from.
    std::size_t beyondLimit = 0;
    SampleDraw meanBeyondLimit;
    std::optional<SampleFailure> failure;  // index: the sample's place in the study, from 0
    bool stopped = false;
    std::size_t samplesDone = 0;  // the samples taken when it stopped
};

// A sample as the study takes it, for a caller that writes them out: its
// level, chain (level 0: its number) and step along the chain (the seed
// is step 0), what it drew and its figure.
struct SubsetSample {
    std::size_t level = 0;
    std::size_t chain = 0;
    std::size_t step = 0;
    const SampleDraw* draw = nullptr;
    Extended figure = 0;
};

struct SubsetWatch {
    // The samples taken so far and those of the levels begun.
    std::function<void(std::size_t finished, std::size_t samples)> progress;
    std::function<bool()> stopRequested;
    // Each sample of each level, in order (a seed again as its chain's step 0).
    std::function<void(const SubsetSample& sample)> sample;
    bool callerStaysFree = false;  // as StudyWatch's
};

// The chains of a level run on up to `setup.jobs` threads.
SubsetResult subsetSimulation(const SheetNumbers& sheet, const Figure& figure,
                              const SubsetSetup& setup, const SubsetWatch& watch = {});

}  // namespace welkor
