#include "solve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace welkor {

namespace {

// The most significant digits of a continuous field's answer.
constexpr int kMostDigits = 6;
// Below the decade of the bracket's largest magnitude, the search tries at
// most this many decades for numbers of few digits (a bracket from 1e-30 to
// 1 is no design range).
constexpr int kDecadesTried = 40;
// Whole-number bounds beyond this are no counts of a vehicle.
constexpr Extended kLargestWholeBound = 1e15L;

// Which way a figure misses the target, with the field's values running up:
// Short, the value that meets it lies above; Over, below.
enum class Side { Short, Within, Over };

// Unwinds the search once the result says why it ended.
struct Finished {};

class Search {
  public:
    Search(const SheetNumbers& sheet, const SolveRequest& request, SolveResult& result)
        : request_(request), trial_(sheet), result_(result) {}

    // The figure of the sheet with the field at `value`, computed once per
    // value; a figure that fails ends the search.
    SolvePoint point(const FieldValue& value) {
        for (const SolvePoint& known : computed_) {
            if (known.value.value == value.value && known.value.text == value.text) {
                return known;
            }
        }
        setFieldValue(trial_, request_.field, value);
        ++result_.evaluations;
        Extended figure = 0;
        try {
            figure = request_.figure(trial_);
        } catch (const WelkorError& e) {
            result_.status = SolveStatus::FigureFailed;
            result_.failure = SolveFailure{value, e};
            throw Finished{};
        }
        computed_.push_back({value, figure});
        return computed_.back();
    }

    // The ends of the bracket and a value between them: their figures, and
    // the way the figure runs. Ends the search when the figure does not
    // move, or does not move one way across the three.
    void ends(const FieldValue& low, const FieldValue& middle, const FieldValue& high) {
        result_.low = point(low);
        result_.high = point(high);
        const SolvePoint m = point(middle);
        const Extended fl = result_.low->figure, fm = m.figure, fh = result_.high->figure;
        if (fl == fh && fm == fl) {
            finish(SolveStatus::DoesNotMove);
        }
        if (!((fl <= fm && fm <= fh) || (fh <= fm && fm <= fl)) || fl == fh) {
            result_.turn = {*result_.low, m, *result_.high};
            finish(SolveStatus::NotMonotonic);
        }
        rising_ = fh > fl;
    }

    // Where the figure lies against the target; its distance counted in the
    // direction the figure runs with the values.
    Extended signedMiss(Extended figure) const {
        const Extended miss = figure - request_.target;
        return rising_ ? miss : -miss;
    }
    Side side(Extended figure) const {
        if (std::fabs(figure - request_.target) <= request_.figure.tolerance) {
            return Side::Within;
        }
        return signedMiss(figure) < 0 ? Side::Short : Side::Over;
    }

    // `inner` lies between the values of `a` and `b`: its figure must too.
    void checkOneWay(const SolvePoint& a, const SolvePoint& inner, const SolvePoint& b) {
        const Extended fa = signedMiss(a.figure), f = signedMiss(inner.figure),
                       fb = signedMiss(b.figure);
        if (!(fa <= f && f <= fb)) {
            result_.turn = {a, inner, b};
            finish(SolveStatus::NotMonotonic);
        }
    }

    // No value within the bounds reaches the target: the end nearest it.
    [[noreturn]] void outOfReach(const SolvePoint& end) {
        result_.answer = end;
        finish(end.figure > request_.target ? SolveStatus::TargetBelowReach
                                            : SolveStatus::TargetAboveReach);
    }

    [[noreturn]] void reached(const SolvePoint& p) {
        result_.answer = p;
        finish(SolveStatus::Reached);
    }

    // An end of a whole-number or table field that meets the target though
    // the target lies beyond it: the answer, and the neighbour on its side.
    [[noreturn]] void endMeets(const SolvePoint& end) {
        (end.figure < request_.target ? result_.below : result_.above) = end;
        reached(end);
    }

    // Two neighbouring values whose figures lie on either side of the
    // target (`a` the lower value): both as below and above, the nearer as
    // the answer.
    [[noreturn]] void neighbours(const SolvePoint& a, const SolvePoint& b) {
        const bool aBelow = a.figure < b.figure;
        result_.below = aBelow ? a : b;
        result_.above = aBelow ? b : a;
        const Extended missA = std::fabs(a.figure - request_.target);
        const Extended missB = std::fabs(b.figure - request_.target);
        result_.answer = missB < missA ? b : a;
        finish(side(result_.answer->figure) == Side::Within ? SolveStatus::Reached
                                                            : SolveStatus::BetweenValues);
    }

    [[noreturn]] void finish(SolveStatus status) {
        result_.status = status;
        throw Finished{};
    }

    bool rising() const { return rising_; }

  private:
    const SolveRequest& request_;
    SheetNumbers trial_;
    SolveResult& result_;
    std::vector<SolvePoint> computed_;
    bool rising_ = true;
};

Extended powerOfTen(int exponent) {
    return std::pow(static_cast<Extended>(10), static_cast<Extended>(exponent));
}

// What is left of a continuous field's bracket: between `a` and `b`, each
// included or not.
struct Bracket {
    SolvePoint a;
    bool aOpen = false;
    SolvePoint b;
    bool bOpen = false;

    bool contains(Extended v) const {
        return (aOpen ? v > a.value.value : v >= a.value.value) &&
               (bOpen ? v < b.value.value : v <= b.value.value);
    }
};

// A number of at most `digits` significant digits inside the bracket, the
// nearest such number to its middle on the coarsest grid that has one; none
// when the bracket holds no such number. The numbers of a grid 10^n with
// magnitudes below 10^(n + digits) have at most `digits` significant
// digits; the grids are tried from the decade of the bracket's largest
// magnitude downwards, as far as the bracket reaches towards zero.
std::optional<FieldValue> numberWithDigits(const Bracket& bracket, int digits, SheetField field,
                                           char separator) {
    const Extended a = bracket.a.value.value, b = bracket.b.value.value;
    const Extended middle = a / 2 + b / 2;
    const Extended largest = std::max(std::fabs(a), std::fabs(b));
    const Extended smallest = (a <= 0 && b >= 0) ? 0 : std::min(std::fabs(a), std::fabs(b));
    const long long limit = static_cast<long long>(powerOfTen(digits)) - 1;
    const int top = largest > 0 ? static_cast<int>(std::floor(std::log10(largest))) + 1 : 0;
    for (int decade = top; decade >= top - kDecadesTried; --decade) {
        if (smallest > 0 && !(smallest < powerOfTen(decade + 1))) {
            break;  // the bracket holds no number this small
        }
        const int exponent = decade - digits + 1;
        const auto at = [&](long long k) {
            const Extended x = exponent >= 0 ? k * powerOfTen(exponent)
                                             : k / powerOfTen(-exponent);  // correctly rounded
            return fieldValueOf(field, x, separator);
        };
        const Extended q = middle / powerOfTen(exponent);
        const long long k =
            q >= limit ? limit : (q <= -limit ? -limit : static_cast<long long>(std::llround(q)));
        const FieldValue nearest = at(k);
        if (bracket.contains(nearest.value)) {
            return nearest;
        }
        // The nearest grid number to the middle lies outside: only its
        // neighbour on the middle's side can lie inside.
        const long long next = nearest.value < middle ? k + 1 : k - 1;
        if (next >= -limit && next <= limit) {
            const FieldValue other = at(next);
            if (bracket.contains(other.value)) {
                return other;
            }
        }
    }
    return std::nullopt;
}

void solveContinuous(Search& search, SheetField field, Extended low, Extended high,
                     char separator) {
    const FieldValue lowValue = fieldValueOf(field, low, separator);
    const FieldValue highValue = fieldValueOf(field, high, separator);
    if (!(lowValue.value < highValue.value)) {
        search.finish(SolveStatus::InvalidBounds);
    }
    // The value strictly between them with the fewest digits, nearest the
    // middle: often the first the search tries.
    const Bracket inside{{lowValue, 0}, true, {highValue, 0}, true};
    std::optional<FieldValue> middle;
    for (int digits = 1; digits <= kMostDigits && !middle; ++digits) {
        middle = numberWithDigits(inside, digits, field, separator);
    }
    search.ends(lowValue, middle.value_or(lowValue), highValue);
    const SolvePoint lowPoint = search.point(lowValue);
    const SolvePoint highPoint = search.point(highValue);
    const Side lowSide = search.side(lowPoint.figure);
    const Side highSide = search.side(highPoint.figure);
    if (lowSide == Side::Over) {
        search.outOfReach(lowPoint);
    }
    if (highSide == Side::Short) {
        search.outOfReach(highPoint);
    }
    Bracket bracket{lowPoint, lowSide == Side::Short, highPoint, highSide == Side::Over};
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        while (const std::optional<FieldValue> candidate =
                   numberWithDigits(bracket, digits, field, separator)) {
            const SolvePoint p = search.point(*candidate);
            search.checkOneWay(bracket.a, p, bracket.b);
            switch (search.side(p.figure)) {
                case Side::Within:
                    search.reached(p);
                case Side::Short:
                    bracket.a = p;
                    bracket.aOpen = true;
                    break;
                case Side::Over:
                    bracket.b = p;
                    bracket.bOpen = true;
                    break;
            }
        }
    }
    // A bound with more digits than the search tries may meet the target.
    if (lowSide == Side::Within) {
        search.reached(lowPoint);
    }
    if (highSide == Side::Within) {
        search.reached(highPoint);
    }
    search.neighbours(bracket.a, bracket.b);
}

// The values of a whole-number or table field within the bounds, by index,
// the figure running one way with the index.
struct Discrete {
    long long count = 0;
    std::function<FieldValue(long long)> at;
};

void solveDiscrete(Search& search, const Discrete& values) {
    if (values.count < 2) {
        search.finish(SolveStatus::InvalidBounds);
    }
    const long long last = values.count - 1;
    // The middle is the first value the halving tries.
    search.ends(values.at(0), values.at(last / 2), values.at(last));
    SolvePoint a = search.point(values.at(0));
    SolvePoint b = search.point(values.at(last));
    // Past an end the figure only moves further from the target.
    if (search.signedMiss(a.figure) > 0) {
        if (search.side(a.figure) != Side::Within) {
            search.outOfReach(a);
        }
        search.endMeets(a);
    }
    if (search.signedMiss(b.figure) < 0) {
        if (search.side(b.figure) != Side::Within) {
            search.outOfReach(b);
        }
        search.endMeets(b);
    }
    long long ia = 0, ib = last;
    while (ib - ia > 1) {
        const long long im = ia + (ib - ia) / 2;
        const SolvePoint m = search.point(values.at(im));
        search.checkOneWay(a, m, b);
        if (search.signedMiss(m.figure) <= 0) {
            ia = im;
            a = m;
        } else {
            ib = im;
            b = m;
        }
    }
    search.neighbours(a, b);
}

}  // namespace

SolveResult solve(const SheetNumbers& sheet, const SolveRequest& request) {
    SolveResult result;
    result.field = request.field;
    result.target = request.target;
    result.tolerance = request.figure.tolerance;
    Search search(sheet, request, result);
    const DesignField* range = findDesignField(request.field);
    const std::optional<Extended> low = request.low ? request.low
                                        : range     ? range->low
                                                    : std::optional<Extended>{};
    const std::optional<Extended> high = request.high ? request.high
                                         : range      ? range->high
                                                      : std::optional<Extended>{};
    const char separator = request.decimalSeparator;
    try {
        if (!low || !high || !std::isfinite(*low) || !std::isfinite(*high)) {
            search.finish(SolveStatus::InvalidBounds);
        }
        switch (fieldValues(request.field)) {
            case FieldValues::Continuous:
                solveContinuous(search, request.field, *low, *high, separator);
                break;
            case FieldValues::WholeNumbers: {
                const Extended first = std::ceil(*low), lastValue = std::floor(*high);
                if (!(std::fabs(first) <= kLargestWholeBound &&
                      std::fabs(lastValue) <= kLargestWholeBound)) {
                    search.finish(SolveStatus::InvalidBounds);
                }
                const long long from = static_cast<long long>(first);
                const long long to = static_cast<long long>(lastValue);
                solveDiscrete(search, {to - from + 1, [&](long long i) {
                                           return fieldValueOf(request.field,
                                                               static_cast<Extended>(from + i),
                                                               separator);
                                       }});
                break;
            }
            case FieldValues::TableSizes: {
                std::vector<TableSize> sizes;
                for (const TableSize& size : tableSizesByArea()) {
                    if (size.inches >= *low && size.inches <= *high) {
                        sizes.push_back(size);
                    }
                }
                solveDiscrete(search, {static_cast<long long>(sizes.size()), [&](long long i) {
                                           return fieldValueOf(
                                               request.field,
                                               sizes[static_cast<std::size_t>(i)].inches,
                                               separator);
                                       }});
                break;
            }
        }
    } catch (const Finished&) {
    }
    return result;
}

}  // namespace welkor
