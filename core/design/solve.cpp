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
// The bounds are scanned in this many equal steps, at one value more.
constexpr int kScanSteps = 32;
// Around one turn of the figure, at most this many values more: each
// narrows the stretch that holds the turn to at most three quarters.
constexpr int kTurnSteps = 16;
// The most significant digits of a value the scan tries.
constexpr int kShortestDigitsNear = 15;

// Where a figure lies against the target and its tolerance.
enum class Side { Below, Within, Above };

// Unwinds the search once the result says why it ended.
struct Finished {};

// A value tried, with its place among the values: the number read back for
// a continuous field, the index for whole numbers and table sizes.
struct Tried {
    Extended position = 0;
    SolvePoint point;
    Side side = Side::Within;
};

// What one crossing of the target gave: a value that meets it, or the
// values on either side of it and the nearer of them.
struct Crossing {
    SolvePoint answer;
    bool meets = false;
    std::optional<SolvePoint> below;
    std::optional<SolvePoint> above;
};

// The field whose text did not convert: the varied field holds a number,
// so it is another one, whose kept error is the one raised.
std::optional<SheetField> fieldOfConversion(const SheetNumbers& sheet, const WelkorError& error) {
    if (error.kind() != ErrorKind::Conversion) {
        return std::nullopt;
    }
    for (const SheetFieldInfo& info : sheetFields()) {
        const WelkorError* kept = sheet.reading(info.field).error();
        if (kept != nullptr && kept->subject() == error.subject() &&
            std::string_view(kept->what()) == error.what()) {
            return info.field;
        }
    }
    return std::nullopt;
}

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
            result_.failure = SolveFailure{value, e, fieldOfConversion(trial_, e)};
            throw Finished{};
        }
        computed_.push_back({value, figure});
        return computed_.back();
    }

    Tried tried(Extended position, const FieldValue& value) {
        const SolvePoint p = point(value);
        return {position, p, side(p.figure)};
    }

    Side side(Extended figure) const {
        if (std::fabs(figure - request_.target) <= request_.figure.tolerance) {
            return Side::Within;
        }
        return figure < request_.target ? Side::Below : Side::Above;
    }

    // How far a figure lies from the target.
    Extended miss(Extended figure) const { return std::fabs(figure - request_.target); }

    // The one of two points whose figure lies nearer the target; `a` when
    // both lie as near.
    const SolvePoint& nearer(const SolvePoint& a, const SolvePoint& b) const {
        return miss(b.figure) < miss(a.figure) ? b : a;
    }

    // Two values whose figures lie on either side of the target: both as
    // below and above, the nearer as the answer.
    Crossing neighbours(const SolvePoint& a, const SolvePoint& b) const {
        Crossing c;
        const bool aBelow = a.figure < b.figure;
        c.below = aBelow ? a : b;
        c.above = aBelow ? b : a;
        c.answer = nearer(a, b);
        c.meets = side(c.answer.figure) == Side::Within;
        return c;
    }

    [[noreturn]] void finish(SolveStatus status) {
        result_.status = status;
        throw Finished{};
    }

    SolveResult& result() { return result_; }

  private:
    const SolveRequest& request_;
    SheetNumbers trial_;
    SolveResult& result_;
    std::vector<SolvePoint> computed_;
};

// 10^n for n ≥ 0 by squaring, exact up to 10^27 (5^27 fits the 64-bit
// mantissa) and the same on every processor beyond: no power function of the
// processor or the C library, whose last bit differs between processors.
Extended powerOfTen(int n) {
    Extended result = 1, base = 10;
    for (unsigned bits = static_cast<unsigned>(n); bits != 0; bits >>= 1) {
        if (bits & 1U) {
            result *= base;
        }
        base *= base;
    }
    return result;
}

// x on the grid of 10^exponent: x / 10^exponent, for a negative exponent
// x × 10^-exponent, each one rounding of exact operands.
Extended onGridOfTen(Extended x, int exponent) {
    return exponent >= 0 ? x / powerOfTen(exponent) : x * powerOfTen(-exponent);
}

// Whether x < 10^n, for any whole n.
bool belowPowerOfTen(Extended x, int n) {
    return n >= 0 ? x < powerOfTen(n) : x * powerOfTen(-n) < 1;
}

// The number of decimal digits before the point of a positive finite x: t
// with 10^(t−1) ≤ x < 10^t, found by comparisons, never by a logarithm.
int decimalDigitsBeforePoint(Extended x) {
    int binary = 0;
    std::frexp(x, &binary);             // 2^(binary−1) ≤ x < 2^binary
    int t = (binary * 30103) / 100000;  // about binary × log10 2
    while (!belowPowerOfTen(x, t)) {
        ++t;
    }
    while (belowPowerOfTen(x, t - 1)) {
        --t;
    }
    return t;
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
std::optional<FieldValue> numberWithDigits(const Bracket& bracket, int digits, Quantity field) {
    const Extended a = bracket.a.value.value, b = bracket.b.value.value;
    const Extended middle = a / 2 + b / 2;
    const Extended largest = std::max(std::fabs(a), std::fabs(b));
    const Extended smallest = (a <= 0 && b >= 0) ? 0 : std::min(std::fabs(a), std::fabs(b));
    const long long limit = static_cast<long long>(powerOfTen(digits)) - 1;
    const int top = largest > 0 ? decimalDigitsBeforePoint(largest) : 0;
    for (int decade = top; decade >= top - kDecadesTried; --decade) {
        if (smallest > 0 && !belowPowerOfTen(smallest, decade + 1)) {
            break;  // the bracket holds no number this small
        }
        const int exponent = decade - digits + 1;
        const auto at = [&](long long k) {
            const Extended x = exponent >= 0 ? k * powerOfTen(exponent)
                                             : k / powerOfTen(-exponent);  // correctly rounded
            return fieldValueOf(field, x);
        };
        const Extended q = onGridOfTen(middle, exponent);
        long long k =
            q >= limit ? limit : (q <= -limit ? -limit : static_cast<long long>(std::llround(q)));
        // q is rounded once, and near a half of the grid that rounding can
        // decide the side: the grid numbers themselves, against the middle,
        // decide it (differences of near numbers are exact).
        FieldValue nearest = at(k);
        for (const long long neighbour : {k - 1, k + 1}) {
            if (neighbour >= -limit && neighbour <= limit) {
                const FieldValue candidate = at(neighbour);
                if (std::fabs(candidate.value - middle) < std::fabs(nearest.value - middle)) {
                    k = neighbour;
                    nearest = candidate;
                }
            }
        }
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

// The number with the fewest significant digits (the nearest to `centre`
// of those) within `halfWidth` of `centre`, as the field's text: the
// values a scan tries read as a person would type them.
FieldValue shortValueNear(Quantity field, Extended centre, Extended halfWidth) {
    const Bracket around{{{std::string(), centre - halfWidth}, 0},
                         false,
                         {{std::string(), centre + halfWidth}, 0},
                         false};
    for (int digits = 1; digits <= kShortestDigitsNear; ++digits) {
        if (const std::optional<FieldValue> v = numberWithDigits(around, digits, field)) {
            return *v;
        }
    }
    return fieldValueOf(field, centre);
}

// The values a field takes between the bounds, by place: a continuous
// field's numbers (a place is the number), or whole numbers and table sizes
// by index.
struct Values {
    bool continuous = true;
    Extended first = 0;
    Extended last = 0;
    // The value at a place from `first` to `last`: a continuous field's
    // shortest text within `halfWidth` of the number, or the value of an
    // index.
    std::function<FieldValue(Extended place, Extended halfWidth)> at;

    Extended positionOf(Extended place, const FieldValue& value) const {
        return continuous ? value.value : place;
    }

    // A value strictly between two places, about halfway; none when there
    // is no such value (neighbouring indices, or numbers so close that no
    // text lies between them).
    std::optional<std::pair<Extended, FieldValue>> between(Extended a, Extended b) const {
        if (continuous) {
            const FieldValue v = at(a / 2 + b / 2, (b - a) / 4);
            if (v.value > a && v.value < b) {
                return std::pair{v.value, v};
            }
            return std::nullopt;
        }
        if (b - a < 2) {
            return std::nullopt;
        }
        const Extended m = std::floor(a / 2 + b / 2);
        return std::pair{m, at(m, 0)};
    }
};

// The scan: the values at equal steps from bound to bound (every value of a
// whole-number or table field no more numerous than the scan), in order.
std::vector<Tried> scan(Search& search, const Values& values) {
    std::vector<Tried> list;
    const Extended span = values.last - values.first;
    const bool everyValue = !values.continuous && span <= kScanSteps;
    const int steps = everyValue ? static_cast<int>(span) : kScanSteps;
    for (int k = 0; k <= steps; ++k) {
        Extended place = k == steps ? values.last : values.first + span * k / steps;
        if (!values.continuous) {
            place = std::floor(place);
        }
        const FieldValue value = values.at(place, span / steps / 4);
        const Extended position = values.positionOf(place, value);
        // A step too small for a text of its own adds nothing.
        if (!list.empty() && !(position > list.back().position)) {
            continue;
        }
        if (k < steps && !(position < values.last)) {
            continue;
        }
        list.push_back(search.tried(position, value));
    }
    return list;
}

// Where three neighbouring values show the figure turning back away from
// the target (a dip whose three figures all lie above it, a peak whose
// three lie below), the turn may reach the target between them: values
// are tried between the three, each in the wider of the two stretches and
// keeping the three that hold the turn, until one reaches the target or
// crosses it, or the stretch holds no value more. Adds what it tried.
void refineTurns(Search& search, const Values& values, std::vector<Tried>& list) {
    std::vector<Tried> added;
    for (std::size_t i = 1; i + 1 < list.size(); ++i) {
        Tried a = list[i - 1], b = list[i], c = list[i + 1];
        const Extended fa = a.point.figure, fb = b.point.figure, fc = c.point.figure;
        const bool dip = (fb < fa && fb <= fc) || (fb <= fa && fb < fc);
        const bool peak = (fb > fa && fb >= fc) || (fb >= fa && fb > fc);
        const Side away = dip ? Side::Above : Side::Below;
        if (!(dip || peak) || a.side != away || b.side != away || c.side != away) {
            continue;
        }
        for (int step = 0; step < kTurnSteps; ++step) {
            const bool left = b.position - a.position >= c.position - b.position;
            const auto inside = left ? values.between(a.position, b.position)
                                     : values.between(b.position, c.position);
            if (!inside) {
                break;
            }
            const Tried t = search.tried(inside->first, inside->second);
            added.push_back(t);
            if (t.side != away) {
                break;
            }
            const bool further =
                dip ? t.point.figure < b.point.figure : t.point.figure > b.point.figure;
            if (left) {
                if (further) {
                    c = b;
                    b = t;
                } else {
                    a = t;
                }
            } else if (further) {
                a = b;
                b = t;
            } else {
                c = t;
            }
        }
    }
    list.insert(list.end(), added.begin(), added.end());
    std::sort(list.begin(), list.end(),
              [](const Tried& x, const Tried& y) { return x.position < y.position; });
    // Two turns side by side may have tried the same value.
    list.erase(std::unique(list.begin(), list.end(),
                           [](const Tried& x, const Tried& y) { return x.position == y.position; }),
               list.end());
}

// A stretch of the tried values that crosses the target: the values from
// `from` to `to` (indices into the list), all inside meeting it; the ends
// meet it too or lie on either side of it.
struct Region {
    std::size_t from = 0;
    std::size_t to = 0;
};

std::vector<Region> regionsOf(const std::vector<Tried>& list) {
    std::vector<Region> regions;
    const std::size_t n = list.size();
    std::size_t i = 0;
    while (i < n) {
        if (list[i].side == Side::Within) {
            const std::size_t first = i;
            while (i < n && list[i].side == Side::Within) {
                ++i;
            }
            regions.push_back({first > 0 ? first - 1 : first, i < n ? i : i - 1});
        } else {
            if (i + 1 < n && list[i + 1].side != Side::Within && list[i + 1].side != list[i].side) {
                regions.push_back({i, i + 1});
            }
            ++i;
        }
    }
    return regions;
}

// One stretch between two neighbouring tried values of a crossing, as the
// search narrows it: an end that meets the target is kept in it (it may be
// the answer), an end that misses is not.
struct Stretch {
    Bracket bracket;
    Side aSide = Side::Within;
    Side bSide = Side::Within;
};

// The text with the fewest digits that meets the target within a crossing
// of a continuous field: each stretch of it halved on candidate texts,
// keeping a part whose ends still lie on either side of the target (or one
// of which meets it). A crossing no text of six digits meets gives the
// tried value that meets it, or the two values on either side of the
// target that the halving left.
Crossing searchContinuous(Search& search, const std::vector<Tried>& list, const Region& region,
                          Quantity field) {
    std::vector<Stretch> stretches;
    for (std::size_t k = region.from; k < region.to; ++k) {
        const Tried& a = list[k];
        const Tried& b = list[k + 1];
        stretches.push_back(
            {{a.point, a.side != Side::Within, b.point, b.side != Side::Within}, a.side, b.side});
    }
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        for (Stretch& s : stretches) {
            while (const std::optional<FieldValue> candidate =
                       numberWithDigits(s.bracket, digits, field)) {
                const SolvePoint p = search.point(*candidate);
                const Side side = search.side(p.figure);
                if (side == Side::Within) {
                    return {p, true, std::nullopt, std::nullopt};
                }
                if (side != s.aSide) {
                    s.bracket.b = p;
                    s.bracket.bOpen = true;
                    s.bSide = side;
                } else {
                    s.bracket.a = p;
                    s.bracket.aOpen = true;
                    s.aSide = side;
                }
            }
        }
    }
    // A tried value with more digits than the search tries may meet it.
    std::optional<SolvePoint> meeting;
    for (std::size_t k = region.from; k <= region.to; ++k) {
        if (list[k].side == Side::Within) {
            meeting = meeting ? search.nearer(*meeting, list[k].point) : list[k].point;
        }
    }
    if (meeting) {
        return {*meeting, true, std::nullopt, std::nullopt};
    }
    return search.neighbours(stretches.front().bracket.a, stretches.front().bracket.b);
}

// Which way a figure lies from the target, without its tolerance.
int signOf(Extended figure, Extended target) {
    return figure < target ? -1 : (figure > target ? 1 : 0);
}

// A crossing of a whole-number or table field: each pair of neighbouring
// tried values whose figures lie on either side of the target halved to
// two neighbouring values; the value nearest the target is the answer,
// with the pair around the target it belongs to as below and above (or
// itself on its side of the target, when no pair holds it).
Crossing searchDiscrete(Search& search, const Values& values, const std::vector<Tried>& list,
                        const Region& region, Extended target) {
    std::vector<Tried> points(list.begin() + static_cast<std::ptrdiff_t>(region.from),
                              list.begin() + static_cast<std::ptrdiff_t>(region.to) + 1);
    std::vector<std::pair<SolvePoint, SolvePoint>> pairs;
    for (std::size_t k = region.from; k < region.to; ++k) {
        Tried a = list[k], b = list[k + 1];
        const int sa = signOf(a.point.figure, target), sb = signOf(b.point.figure, target);
        if (sa == 0 || sb == 0 || sa == sb) {
            continue;
        }
        bool exact = false;
        while (const auto inside = values.between(a.position, b.position)) {
            const Tried t = search.tried(inside->first, inside->second);
            points.push_back(t);
            const int st = signOf(t.point.figure, target);
            if (st == 0) {
                exact = true;
                break;
            }
            (st == sa ? a : b) = t;
        }
        if (!exact) {
            pairs.emplace_back(a.point, b.point);
        }
    }
    const SolvePoint* best = &points.front().point;
    for (const Tried& t : points) {
        best = &search.nearer(*best, t.point);
    }
    for (const auto& [a, b] : pairs) {
        if (a.value.text == best->value.text || b.value.text == best->value.text) {
            return search.neighbours(a, b);
        }
    }
    Crossing c{*best, search.side(best->figure) == Side::Within, std::nullopt, std::nullopt};
    (best->figure < target ? c.below : c.above) = *best;
    return c;
}

// The scan, its turns, every crossing of the target and the answer.
void solveOver(Search& search, const Values& values, Quantity field, Extended target,
               std::optional<Extended> sheetValue) {
    std::vector<Tried> list = scan(search, values);
    SolveResult& result = search.result();
    result.low = list.front().point;
    result.high = list.back().point;
    if (std::all_of(list.begin(), list.end(),
                    [&](const Tried& t) { return t.point.figure == list.front().point.figure; })) {
        search.finish(SolveStatus::DoesNotMove);
    }
    refineTurns(search, values, list);
    const std::vector<Region> regions = regionsOf(list);
    if (regions.empty()) {
        const SolvePoint* best = &list.front().point;
        for (const Tried& t : list) {
            best = &search.nearer(*best, t.point);
        }
        result.answer = *best;
        search.finish(best->figure > target ? SolveStatus::TargetBelowReach
                                            : SolveStatus::TargetAboveReach);
    }
    std::vector<Crossing> crossings;
    for (const Region& region : regions) {
        crossings.push_back(values.continuous
                                ? searchContinuous(search, list, region, field)
                                : searchDiscrete(search, values, list, region, target));
    }
    // Nearest the sheet's value: one that meets the target first, then the
    // nearer value; the lower of two as near.
    const auto distance = [&](const Crossing& c) {
        return sheetValue ? std::fabs(c.answer.value.value - *sheetValue) : Extended{0};
    };
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        const Crossing& c = crossings[i];
        const Crossing& best = crossings[chosen];
        if ((c.meets && !best.meets) || (c.meets == best.meets && distance(c) < distance(best))) {
            chosen = i;
        }
    }
    const Crossing& answer = crossings[chosen];
    result.answer = answer.answer;
    result.below = answer.below;
    result.above = answer.above;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const SolvePoint& other = crossings[i].answer;
        const bool named =
            other.value.text == answer.answer.value.text ||
            std::any_of(result.others.begin(), result.others.end(),
                        [&](const SolvePoint& p) { return p.value.text == other.value.text; });
        if (i != chosen && !named) {
            result.others.push_back(other);
        }
    }
    search.finish(answer.meets ? SolveStatus::Reached : SolveStatus::BetweenValues);
}

// The sheet's own value of the field, where it is a number that the sheet's
// calculations read.
std::optional<Extended> sheetValueOf(const SheetNumbers& sheet, Quantity field) {
    if (field == SheetField::Diameter) {
        for (const TableSize& size : tableSizesByArea()) {
            if (size.key == sheet.diameterText) {
                return static_cast<Extended>(size.inches);
            }
        }
        return std::nullopt;
    }
    if (!sheetReads(sheet, field)) {
        return std::nullopt;
    }
    const Result<Extended> reading = quantityReading(sheet, field);
    return reading.ok() ? std::optional<Extended>(reading.value()) : std::nullopt;
}

}  // namespace

SolveResult solve(const SheetNumbers& sheet, const SolveRequest& request) {
    SolveResult result;
    result.field = request.field;
    result.notRead = !sheetReads(sheet, request.field);
    result.target = request.target;
    result.tolerance = request.figure.tolerance;
    Search search(sheet, request, result);
    const DesignField* range = findDesignField(request.field);
    const bool bothBounds = (request.low || range != nullptr) && (request.high || range != nullptr);
    const Extended low = request.low ? *request.low : (range != nullptr ? range->low : 0);
    const Extended high = request.high ? *request.high : (range != nullptr ? range->high : 0);
    const std::optional<Extended> sheetValue = sheetValueOf(sheet, request.field);
    try {
        if (!bothBounds || !std::isfinite(low) || !std::isfinite(high)) {
            search.finish(SolveStatus::InvalidBounds);
        }
        const PhysicalRange physical = physicalRange(request.field);
        SolveBounds bounds{low, high};
        // A bound the field cannot take is clipped to the end of its range.
        if (!physical.contains(bounds.low) && !(bounds.low > physical.low)) {
            bounds.low = physical.low;
            bounds.lowClipped = bounds.low != low || !physical.lowIncluded;
        }
        if (!physical.contains(bounds.high) && !(bounds.high < physical.high)) {
            bounds.high = physical.high;
            bounds.highClipped = bounds.high != high || !physical.highIncluded;
        }
        // An end the field cannot take (a mass of 0 t) is not tried: the
        // search starts a step of a thousandth of the span inside it, at the
        // shortest number there.
        const Extended inside = (bounds.high - bounds.low) / 1024;
        const bool stepLow = !physical.lowIncluded && bounds.low == physical.low;
        const bool stepHigh = !physical.highIncluded && bounds.high == physical.high;
        if (stepLow && std::isfinite(inside)) {
            bounds.low = shortValueNear(request.field, bounds.low + inside, inside / 2).value;
        }
        if (stepHigh && std::isfinite(inside)) {
            bounds.high = shortValueNear(request.field, bounds.high - inside, inside / 2).value;
        }
        result.bounds = bounds;
        if (!(low < high) || !(bounds.low < bounds.high)) {
            search.finish(SolveStatus::InvalidBounds);
        }
        switch (fieldValues(request.field)) {
            case FieldValues::Continuous: {
                const FieldValue lowValue = fieldValueOf(request.field, bounds.low);
                const FieldValue highValue = fieldValueOf(request.field, bounds.high);
                if (!(lowValue.value < highValue.value)) {
                    search.finish(SolveStatus::InvalidBounds);
                }
                const Values values{true, lowValue.value, highValue.value,
                                    [&](Extended x, Extended halfWidth) {
                                        if (x == lowValue.value) {
                                            return lowValue;
                                        }
                                        if (x == highValue.value) {
                                            return highValue;
                                        }
                                        return shortValueNear(request.field, x, halfWidth);
                                    }};
                solveOver(search, values, request.field, request.target, sheetValue);
                break;
            }
            case FieldValues::WholeNumbers: {
                const Extended first = std::ceil(bounds.low), lastValue = std::floor(bounds.high);
                if (!(std::fabs(first) <= kLargestWholeBound &&
                      std::fabs(lastValue) <= kLargestWholeBound) ||
                    !(lastValue > first)) {
                    search.finish(SolveStatus::InvalidBounds);
                }
                const Values values{false, 0, lastValue - first, [&](Extended i, Extended) {
                                        return fieldValueOf(request.field, first + i);
                                    }};
                solveOver(search, values, request.field, request.target, sheetValue);
                break;
            }
            case FieldValues::TableSizes: {
                std::vector<TableSize> sizes;
                for (const TableSize& size : tableSizesByArea()) {
                    if (size.inches >= bounds.low && size.inches <= bounds.high) {
                        sizes.push_back(size);
                    }
                }
                if (sizes.size() < 2) {
                    search.finish(SolveStatus::InvalidBounds);
                }
                const Values values{
                    false, 0, static_cast<Extended>(sizes.size() - 1), [&](Extended i, Extended) {
                        return fieldValueOf(request.field,
                                            sizes[static_cast<std::size_t>(i)].inches);
                    }};
                solveOver(search, values, request.field, request.target, sheetValue);
                break;
            }
        }
    } catch (const Finished&) {
    }
    return result;
}

}  // namespace welkor
