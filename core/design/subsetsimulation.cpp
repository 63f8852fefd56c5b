#include "subsetsimulation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <utility>

#include "designfield.h"
#include "draws.h"

#include "orderedresults.h"

namespace welkor {

namespace {

// The σ of a candidate's step from the chain's current coordinate, in the
// standard normal space. Narrower steps are kept more often but leave each
// level's chains nearer their seeds, so that the levels hang together more
// and the estimate scatters more from seed to seed (on N/Q at 1e-6: twice
// as much at 0.5 as at 1); wider ones are rarely kept beyond the threshold.
// Steps of the seeds' own standard deviation times a λ adapted after each
// tenth of the chains towards 44 % of the steps taken (Papaioannou et al.,
// 2015) did worse on N/Q: a scatter of 0.47 against 0.29 at 1e-6 with p0
// 0.1, and at 1e-21 with p0 0.3 0.013 times the exact value (5 seeds).
constexpr Extended kProposalSpread = 1;

// The coordinates' words are keyed by the level (16 bits), the chain (24;
// level 0: the sample's number) and the step along it (24): every level,
// chain and step has words of its own, with room for kMostLevelSamples.
std::uint64_t wordsKey(std::size_t level, std::size_t chain, std::size_t step) {
    return (static_cast<std::uint64_t>(level) << 48) | (static_cast<std::uint64_t>(chain) << 24) |
           static_cast<std::uint64_t>(step);
}

// The samples of level 0 go to the threads this many at a time.
constexpr std::size_t kLevelZeroBatch = 16;

// No coordinate goes further out than this: the tail beyond holds less than
// 1e-300 and its quantile would leave the range where it is accurate.
constexpr Extended kFarthestCoordinate = 37;

// One input that scatters: a tolerance of a non-zero half-width, or the
// friction factor. A standard normal coordinate z maps to the value whose
// share of the input's distribution (within its physical range) below it is
// Φ(z), computed from the small side of each tail.
struct Input {
    int tolerance = -1;  // index into the tolerances; -1: the friction factor
    bool normal = false;
    Extended nominal = 0;
    Extended sigma = 0;  // normal
    PhysicalRange range;
    // Uniform: the band within the physical range. Normal: the shares of
    // the normal distribution below and above the physical range, cut off.
    Extended low = 0;
    Extended high = 0;
    Extended lowShare = 0;
    Extended highShare = 0;

    Extended value(Extended z) const {
        z = std::clamp(z, -kFarthestCoordinate, kFarthestCoordinate);
        Extended v = 0;
        if (!normal) {
            const Extended width = high - low;
            v = z <= 0 ? low + normalTail(-z) * width : high - normalTail(z) * width;
        } else if (lowShare == 0 && highShare == 0) {
            v = nominal + sigma * z;
        } else {
            const Extended kept = 1 - lowShare - highShare;
            const Extended w = z <= 0 ? normalQuantile(lowShare + normalTail(-z) * kept)
                                      : -normalQuantile(highShare + normalTail(z) * kept);
            v = nominal + sigma * w;
        }
        // A value rounded onto an open end of its range moves inside.
        for (int i = 0; i < 64 && !range.contains(v); ++i) {
            v = std::nextafter(v, nominal);
        }
        return v;
    }
};

Input normalInput(int tolerance, Extended nominal, Extended sigma, PhysicalRange range) {
    Input input;
    input.tolerance = tolerance;
    input.normal = true;
    input.nominal = nominal;
    input.sigma = sigma;
    input.range = range;
    if (std::isfinite(range.low)) {
        input.lowShare = normalTail((nominal - range.low) / sigma);
    }
    if (std::isfinite(range.high)) {
        input.highShare = normalTail((range.high - nominal) / sigma);
    }
    return input;
}

std::vector<Input> inputsOf(const SheetNumbers& sheet, const Figure& figure,
                            const SubsetSetup& setup) {
    std::vector<Input> inputs;
    for (std::size_t i = 0; i < setup.tolerances.size(); ++i) {
        const FieldTolerance& t = setup.tolerances[i];
        const Extended nominal = quantityNumber(sheet, t.field);
        const Extended half = halfWidth(t, nominal);
        if (!(half > 0)) {
            continue;
        }
        const PhysicalRange range = physicalRange(t.field);
        if (t.spread == Spread::Normal) {
            inputs.push_back(normalInput(static_cast<int>(i), nominal, half / 2, range));
        } else {
            Input input;
            input.tolerance = static_cast<int>(i);
            input.nominal = nominal;
            input.range = range;
            input.low = std::max(nominal - half, range.low);
            input.high = std::min(nominal + half, range.high);
            inputs.push_back(input);
        }
    }
    if (figure.readsFriction && setup.frictionSigma > 0) {
        inputs.push_back(normalInput(-1, 1, setup.frictionSigma, PhysicalRange{0, false}));
    }
    return inputs;
}

// A sample: its coordinates, what they map to, its figure and that figure
// turned so that beyond the limit is above it (+∞ for a vehicle that does
// not stop).
struct Point {
    std::vector<Extended> z;
    SampleDraw draw;
    Extended figure = 0;
    Extended beyond = 0;
};

// A stretch of a level: samples of level 0 or one chain.
struct Stretch {
    std::vector<Point> points;
    std::size_t evaluations = 0;
    std::size_t notStopping = 0;
    std::optional<std::pair<std::size_t, WelkorError>> failure;  // its point, its error
    bool cancelled = false;
};

std::size_t stretchBytes(const Stretch& stretch) {
    std::size_t bytes = sizeof(Stretch);
    for (const Point& p : stretch.points) {
        bytes += sizeof(Point) + (p.z.capacity() + p.draw.values.capacity()) * sizeof(Extended);
    }
    return bytes;
}

// Computes figures of drawn points on a sheet copied once for the stretch.
class Evaluator {
  public:
    Evaluator(const SheetNumbers& sheet, const Figure& figure, const SubsetSetup& setup,
              const std::vector<Input>& inputs)
        : trial_(sheet), sheet_(sheet), figure_(figure), setup_(setup), inputs_(inputs) {}

    // The point of coordinates z with its draw; its figure is computed by
    // `compute`.
    Point pointOf(std::vector<Extended> z) const {
        Point point;
        point.draw.values.reserve(setup_.tolerances.size());
        for (const FieldTolerance& t : setup_.tolerances) {
            point.draw.values.push_back(quantityNumber(sheet_, t.field));
        }
        for (std::size_t k = 0; k < inputs_.size(); ++k) {
            const Extended v = inputs_[k].value(z[k]);
            if (inputs_[k].tolerance < 0) {
                point.draw.frictionFactor = v;
            } else {
                point.draw.values[static_cast<std::size_t>(inputs_[k].tolerance)] = v;
            }
        }
        point.z = std::move(z);
        return point;
    }

    // Sets the point's figure; false with the error for a figure that fails
    // otherwise than by the vehicle not stopping.
    bool compute(Point& point, Stretch& stretch) {
        for (std::size_t i = 0; i < setup_.tolerances.size(); ++i) {
            setQuantityNumber(trial_, setup_.tolerances[i].field, point.draw.values[i]);
        }
        ++stretch.evaluations;
        try {
            point.figure = figure_(trial_, point.draw.frictionFactor);
            point.beyond = setup_.limit.side == LimitSide::Above ? point.figure : -point.figure;
            return true;
        } catch (const WelkorError& e) {
            if (StopCancellation::requested()) {
                stretch.cancelled = true;
                return false;
            }
            if (!doesNotStop(e)) {
                stretch.failure.emplace(stretch.points.size(), e);
                return false;
            }
        }
        ++stretch.notStopping;
        point.figure = figureOfNoStop(figure_.kind);
        point.beyond = HUGE_VALL;
        return true;
    }

  private:
    SheetNumbers trial_;
    const SheetNumbers& sheet_;
    const Figure& figure_;
    const SubsetSetup& setup_;
    const std::vector<Input>& inputs_;
};

// A chain of a level, as the level is cut into chains.
struct Chain {
    std::size_t seed = 0;    // the seed's place in the level before
    std::size_t length = 0;  // samples, the seed included
};

// The coefficient of variation of a level's share beyond `threshold`
// (Au and Beck, 2001): that of independent samples, (1 − P) / (P N),
// times 1 + γ, where γ sums the correlation of the indicators along the
// chains at each lag k, weighted by the share of the level's samples that
// have a partner k steps further along their chain (1 − k Nc / N when the
// chains are equally long; chains one sample longer than others, where N is
// not a multiple of the seeds, weigh as they are). Samples of level 0 are
// chains of one.
Extended levelVariation(const std::vector<Point>& points, const std::vector<std::size_t>& starts,
                        Extended threshold, Extended share) {
    if (share == 0) {
        return HUGE_VALL;
    }
    if (share == 1) {
        return 0;
    }
    const auto n = static_cast<Extended>(points.size());
    std::size_t longest = 0;
    for (std::size_t c = 0; c < starts.size(); ++c) {
        const std::size_t end = c + 1 < starts.size() ? starts[c + 1] : points.size();
        longest = std::max(longest, end - starts[c]);
    }
    const Extended r0 = share * (1 - share);
    Extended gamma = 0;
    for (std::size_t k = 1; k < longest; ++k) {
        std::size_t pairs = 0;
        std::size_t both = 0;
        for (std::size_t c = 0; c < starts.size(); ++c) {
            const std::size_t end = c + 1 < starts.size() ? starts[c + 1] : points.size();
            for (std::size_t i = starts[c]; i + k < end; ++i) {
                ++pairs;
                both += points[i].beyond > threshold && points[i + k].beyond > threshold ? 1 : 0;
            }
        }
        if (pairs == 0) {
            break;
        }
        const Extended rk =
            static_cast<Extended>(both) / static_cast<Extended>(pairs) - share * share;
        gamma += 2 * static_cast<Extended>(pairs) / n * rk / r0;
    }
    return std::sqrt((1 - share) / (share * n) * (1 + gamma));
}

}  // namespace

std::size_t seedsOf(std::size_t samples, Extended levelProbability) {
    return static_cast<std::size_t>(
        std::floor(static_cast<Extended>(samples) * levelProbability + 0.5L));
}

std::optional<SubsetProblem> checkSubsetSetup(const SubsetSetup& setup) {
    if (!(setup.levelProbability >= kLeastLevelProbability &&
          setup.levelProbability <= kMostLevelProbability)) {
        return SubsetProblem::LevelProbabilityNotValid;
    }
    if (setup.levelSamples > kMostLevelSamples) {
        return SubsetProblem::TooManyLevelSamples;
    }
    if (seedsOf(setup.levelSamples, setup.levelProbability) < kLeastSeeds) {
        return SubsetProblem::TooFewLevelSamples;
    }
    return std::nullopt;
}

SubsetResult subsetSimulation(const SheetNumbers& sheet, const Figure& figure,
                              const SubsetSetup& setup, const SubsetWatch& watch) {
    SubsetResult result;
    result.seed = setup.seed;
    result.limit = setup.limit;
    result.problem = checkTolerances(sheet, setup.tolerances);
    if (!result.problem && (!std::isfinite(setup.frictionSigma) || setup.frictionSigma < 0)) {
        result.problem = MarginsInputProblem{MarginsProblem::FrictionSpreadNotValid, std::nullopt};
    }
    if (!result.problem && setup.frictionSigma > kMaxFrictionSigma) {
        result.problem = MarginsInputProblem{MarginsProblem::FrictionSpreadTooWide, std::nullopt};
    }
    if (!result.problem) {
        result.setupProblem = checkSubsetSetup(setup);
    }
    if (result.problem || result.setupProblem) {
        return result;
    }
    try {
        result.nominalFigure = figure(sheet);
    } catch (const WelkorError& e) {
        result.failure = SampleFailure{std::nullopt, SampleDraw{}, e};
        return result;
    }

    const std::vector<Input> inputs = inputsOf(sheet, figure, setup);
    const std::size_t dimensions = inputs.size();
    const std::size_t n = setup.levelSamples;
    const std::size_t wantedSeeds = seedsOf(n, setup.levelProbability);
    const Extended limit =
        setup.limit.side == LimitSide::Above ? setup.limit.value : -setup.limit.value;
    const auto figureOfBeyond = [&setup](Extended beyond) {
        return setup.limit.side == LimitSide::Above ? beyond : -beyond;
    };

    std::vector<Point> points;             // the level's, chain after chain
    std::vector<std::size_t> chainStarts;  // where each chain begins in `points`
    std::vector<Chain> chains;             // the next level's
    Extended threshold = -HUGE_VALL;       // of the level before, turned as `beyond`
    Extended product = 1;                  // of the levels' probabilities so far
    Extended variance = 0;                 // the sum of the levels' squared variations
    Extended variationSum = 0;             // and of the variations

    for (std::size_t level = 0;; ++level) {
        // The level's stretches: batches of independent samples at level 0,
        // a chain from each seed above.
        const std::size_t pieces =
            level == 0 ? (n + kLevelZeroBatch - 1) / kLevelZeroBatch : chains.size();
        std::vector<Point> next;
        next.reserve(n);
        std::vector<std::size_t> nextStarts;
        nextStarts.reserve(level == 0 ? n : chains.size());
        std::size_t levelEvaluations = 0;

        OrderedWatch ordered;
        if (watch.progress) {
            ordered.progress = [&watch, level, n](std::size_t finished, std::size_t count) {
                watch.progress(level * n + finished * n / std::max<std::size_t>(count, 1),
                               (level + 1) * n);
            };
        }
        if (watch.callerStaysFree) {
            ordered.stopRequested = watch.stopRequested;
        }
        ordered.callerStaysFree = watch.callerStaysFree;

        const bool finished = forEachInOrder<Stretch>(
            pieces, setup.jobs,
            [&](std::size_t piece, const std::atomic<bool>& cancelled) {
                const StopCancellation cancellation(cancelled);
                Evaluator evaluator(sheet, figure, setup, inputs);
                Stretch stretch;
                if (level == 0) {
                    const std::size_t first = piece * kLevelZeroBatch;
                    const std::size_t end = std::min(n, first + kLevelZeroBatch);
                    for (std::size_t s = first; s < end && !cancelled; ++s) {
                        SampleWords words(setup.seed, wordsKey(0, s, 0));
                        std::vector<Extended> z(dimensions);
                        for (Extended& coordinate : z) {
                            coordinate = normalQuantile(unitInterval(words.next()));
                        }
                        Point point = evaluator.pointOf(std::move(z));
                        if (!evaluator.compute(point, stretch)) {
                            stretch.points.push_back(std::move(point));
                            return stretch;
                        }
                        stretch.points.push_back(std::move(point));
                    }
                    stretch.cancelled = stretch.cancelled || cancelled;
                    return stretch;
                }
                // The modified Metropolis chain from its seed: each
                // coordinate's candidate kept with the chance
                // min(1, φ(ξ)/φ(x)), decided as log u < (x² − ξ²)/2; the
                // candidate point taken if its figure lies beyond the
                // level's threshold, the current one repeated otherwise.
                const Chain& chain = chains[piece];
                stretch.points.reserve(chain.length);
                stretch.points.push_back(points[chain.seed]);
                for (std::size_t step = 1; step < chain.length; ++step) {
                    if (cancelled) {
                        stretch.cancelled = true;
                        return stretch;
                    }
                    const Point& current = stretch.points.back();
                    SampleWords words(setup.seed, wordsKey(level, piece, step));
                    std::vector<Extended> z = current.z;
                    bool moved = false;
                    for (Extended& coordinate : z) {
                        const Extended candidate =
                            coordinate +
                            kProposalSpread * normalQuantile(unitInterval(words.next()));
                        const Extended u = unitInterval(words.next());
                        if (naturalLog(u) < (coordinate * coordinate - candidate * candidate) / 2) {
                            coordinate = candidate;
                            moved = true;
                        }
                    }
                    if (!moved) {
                        stretch.points.push_back(current);
                        continue;
                    }
                    Point point = evaluator.pointOf(std::move(z));
                    if (!evaluator.compute(point, stretch)) {
                        stretch.points.push_back(std::move(point));
                        return stretch;
                    }
                    if (point.beyond > threshold) {
                        stretch.points.push_back(std::move(point));
                    } else {
                        stretch.points.push_back(stretch.points.back());
                    }
                }
                return stretch;
            },
            [&](std::size_t piece, Stretch&& stretch) {
                const std::size_t levelBefore = level * n;
                if (stretch.cancelled) {
                    result.stopped = true;
                    return false;
                }
                levelEvaluations += stretch.evaluations;
                result.notStopping += stretch.notStopping;
                if (stretch.failure) {
                    const Point& failed = stretch.points[stretch.failure->first];
                    result.failure =
                        SampleFailure{levelBefore + next.size() + stretch.failure->first,
                                      failed.draw, stretch.failure->second};
                    return false;
                }
                if (level == 0) {
                    for (std::size_t i = 0; i < stretch.points.size(); ++i) {
                        nextStarts.push_back(next.size() + i);
                    }
                } else {
                    nextStarts.push_back(next.size());
                }
                for (std::size_t i = 0; i < stretch.points.size(); ++i) {
                    Point& point = stretch.points[i];
                    if (watch.sample) {
                        watch.sample(SubsetSample{level,
                                                  level == 0 ? piece * kLevelZeroBatch + i : piece,
                                                  level == 0 ? 0 : i, &point.draw, point.figure});
                    }
                    next.push_back(std::move(point));
                }
                if (watch.stopRequested && piece + 1 < pieces && watch.stopRequested()) {
                    result.stopped = true;
                    return false;
                }
                return true;
            },
            ordered, stretchBytes);
        result.evaluations += levelEvaluations;
        result.samplesDone = level * n + next.size();
        result.stopped = result.stopped || !finished;
        if (result.failure || result.stopped) {
            return result;
        }
        points = std::move(next);
        chainStarts = std::move(nextStarts);

        // The level's threshold: midway between the last of its seeds and
        // the first sample after them, its samples ranked from the farthest
        // beyond (the earlier of equal ones first).
        std::vector<std::size_t> ranked(points.size());
        std::iota(ranked.begin(), ranked.end(), std::size_t{0});
        std::stable_sort(ranked.begin(), ranked.end(), [&points](std::size_t a, std::size_t b) {
            return points[a].beyond > points[b].beyond;
        });
        const Extended lastSeed = points[ranked[wantedSeeds - 1]].beyond;
        const Extended firstOther = points[ranked[wantedSeeds]].beyond;
        Extended levelThreshold = lastSeed == firstOther ? firstOther : (lastSeed + firstOther) / 2;

        SubsetLevel summary;
        summary.evaluations = levelEvaluations;
        if (levelThreshold >= limit) {
            // The limit is within reach: the last level's share beyond it.
            std::size_t beyond = 0;
            for (const Point& point : points) {
                beyond += point.beyond > limit ? 1 : 0;
            }
            summary.threshold = setup.limit.value;
            summary.probability = static_cast<Extended>(beyond) / static_cast<Extended>(n);
            summary.coefficientOfVariation =
                levelVariation(points, chainStarts, limit, summary.probability);
            result.levels.push_back(summary);
            result.limitReached = true;
            result.beyondLimit = beyond;
            result.probability = product * summary.probability;
            variance += summary.coefficientOfVariation * summary.coefficientOfVariation;
            variationSum += summary.coefficientOfVariation;
            result.coefficientOfVariation = variationSum;
            result.variationIndependent = std::sqrt(variance);
            if (beyond > 0) {
                result.meanBeyondLimit.values.assign(setup.tolerances.size(), 0);
                result.meanBeyondLimit.frictionFactor = 0;
                for (const Point& point : points) {
                    if (point.beyond > limit) {
                        for (std::size_t i = 0; i < setup.tolerances.size(); ++i) {
                            result.meanBeyondLimit.values[i] += point.draw.values[i];
                        }
                        result.meanBeyondLimit.frictionFactor += point.draw.frictionFactor;
                    }
                }
                for (Extended& value : result.meanBeyondLimit.values) {
                    value /= static_cast<Extended>(beyond);
                }
                result.meanBeyondLimit.frictionFactor /= static_cast<Extended>(beyond);
            }
            return result;
        }
        std::vector<std::size_t> seeds;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i].beyond > levelThreshold) {
                seeds.push_back(i);
            }
        }
        summary.threshold = figureOfBeyond(levelThreshold);
        summary.probability = static_cast<Extended>(seeds.size()) / static_cast<Extended>(n);
        summary.coefficientOfVariation =
            levelVariation(points, chainStarts, levelThreshold, summary.probability);
        result.levels.push_back(summary);
        if (seeds.empty()) {
            // No sample got past the level's threshold: the figure is flat
            // there and comes no nearer the limit.
            result.bound = product;
            result.coefficientOfVariation = HUGE_VALL;
            result.variationIndependent = HUGE_VALL;
            return result;
        }
        product *= summary.probability;
        variance += summary.coefficientOfVariation * summary.coefficientOfVariation;
        variationSum += summary.coefficientOfVariation;
        if (product < kLeastProbability) {
            result.bound = product;
            result.coefficientOfVariation = HUGE_VALL;
            result.variationIndependent = HUGE_VALL;
            return result;
        }
        // The next level: n samples in chains from the seeds, as long as
        // they can be made equal, the longer ones first.
        chains.clear();
        for (std::size_t j = 0; j < seeds.size(); ++j) {
            chains.push_back(Chain{seeds[j], n / seeds.size() + (j < n % seeds.size() ? 1 : 0)});
        }
        threshold = levelThreshold;
    }
}

}  // namespace welkor
