#include "brakingmodel.h"

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <cstring>

#include "numberformat.h"
#include "units.h"

namespace welkor {

namespace {

// Constants in the formats the formulas use them in: a double constant
// enters the arithmetic with its double value, an extended one with its
// extended value.
constexpr Extended kPipeStartBar = 5.0f;
constexpr double kPipeVentingFloorBar = 0.01;
constexpr Extended kRModeSpeedKmh = 50.0f;
constexpr Extended kHalf = 0.5f;  // fill delay (s), half limit, bleed rate, adjuster share
constexpr Extended kFillTargetFactor = 2.53;  // double
constexpr Extended kFillRateBarPerS = 1.2;    // double
constexpr double kRModeFloorBar = 2.1;
constexpr Extended kHundred = 100.0f;
constexpr Extended kPercent = 0.01L;  // extended
// Friction of "P10 Bg" (doubles, and 112 single).
constexpr Extended kBgSpeed = 0.64, kBgSpeedDen = 3.8, kBgScale = 0.52, kBgForce = 0.083,
                   kBgForceBase = 13.08, kBgForceDen = 0.285, kBgForceDenBase = 12.94;
constexpr Extended kBgSpeedDenBase = 112.0f;
// Friction of "P10 Bgu" (18, 3, 4.5 single; the rest doubles).
constexpr Extended kBguSpeedDen = 18.0f, kBguTime = 3.0f, kBguTimeDen = 4.5f;
constexpr Extended kBguScale = 0.52, kBguForce = 0.013, kBguForceBase = 11.33, kBguForceDen = 0.28,
                   kBguTimeBase = 24.288, kBguTimeDenBase = 18.4;
// Cast iron after Karwatzki: 0.6 (1.6 F + 100)/(8 F + 100) (V + 100)/(5 V + 100),
// F kN on one block, V km/h (doubles; 8, 5 and 100 are exact either way).
constexpr Extended kKwScale = 0.6, kKwForce = 1.6, kKwForceDen = 8.0, kKwSpeedDen = 5.0;
// Running resistance.
constexpr Extended kPerMille = 0.001L;  // extended
constexpr Extended kAxleResistance = 0.15, kSquareResistance = 0.028, kLinearResistance = 0.0015;
constexpr Extended kTenthKmh = 0.1L;  // extended: speed in units of 10 km/h
constexpr Extended kGravity = 9.81;   // the double 9.81 as extended
constexpr Extended kThousand = 1000;  // per mille

// The block materials the step knows; any other index keeps the friction
// coefficient as it was.
constexpr int kBg = static_cast<int>(BlockMaterial::P10Bg);
constexpr int kBgu = static_cast<int>(BlockMaterial::P10Bgu);
constexpr int kKarwatzki = static_cast<int>(BlockMaterial::Karwatzki);
constexpr int kParametric = static_cast<int>(BlockMaterial::Parametric);
constexpr int kTable = static_cast<int>(BlockMaterial::Table);
constexpr int kConstant = static_cast<int>(BlockMaterial::Constant);
constexpr int kOtherMaterial = -1;

// The laws beyond the P10 formulas are asked only where the blocks press
// (a law need not hold at a negative force), and their μ is checked there.
constexpr bool lawOfItsOwn(int material) {
    return material >= kKarwatzki;
}

// The most points of a table whose value is found by a walk from its first
// point rather than by halves.
constexpr std::size_t kWalkedTablePoints = 16;

// A table's value at x: linear between its points, flat beyond both ends.
template <class A>
[[gnu::always_inline]] inline Extended tableValue(const std::vector<LawPoint>& points, Extended x) {
    const LawPoint* p = points.data();
    const std::size_t n = points.size();
    if (!(x > p[0].x)) {
        return p[0].value;
    }
    if (!(x < p[n - 1].x)) {
        return p[n - 1].value;
    }
    // The first point beyond x, which lies below the last. Each step asks
    // once: the few points a supplier usually states are walked from the
    // first (a branch or two that the falling speed keeps predictable, less
    // than a search costs), a long table is searched by halves (walked, a
    // table of 68 000 points made a stop some fifty times as long).
    const LawPoint* above = p + 1;
    if (n <= kWalkedTablePoints) {
        while (!(x < above->x)) {
            ++above;
        }
    } else {
        above = std::upper_bound(p + 1, p + n - 1, x,
                                 [](Extended at, const LawPoint& point) { return at < point.x; });
    }
    const LawPoint& lo = above[-1];
    const LawPoint& hi = *above;
    return A::add(lo.value,
                  A::div(A::mul(A::sub(hi.value, lo.value), A::sub(x, lo.x)), A::sub(hi.x, lo.x)));
}

// The friction coefficient of the block material from the speed (m/s) and
// time at the start of the step and this step's block force.
template <class A, int Material>
[[gnu::always_inline]] inline Extended materialFriction(Extended v, Extended t, Extended force,
                                                        const FrictionLaw* law) {
    if constexpr (Material == kBg) {
        const Extended speedTerm =
            A::div(A::add(A::mul(A::mul(kBgSpeed, v), kMsToKmh), kHundred),
                   A::add(A::mul(A::mul(kBgSpeedDen, v), kMsToKmh), kBgSpeedDenBase));
        const Extended scaled = A::mul(speedTerm, kBgScale);
        const Extended forceTerm = A::div(A::sub(kBgForceBase, A::mul(kBgForce, force)),
                                          A::add(A::mul(kBgForceDen, force), kBgForceDenBase));
        return A::mul(scaled, forceTerm);
    } else if constexpr (Material == kBgu) {
        const Extended speedTerm = A::div(A::add(A::mul(kMsToKmh, v), kHundred),
                                          A::add(A::mul(kBguSpeedDen, v), kHundred));
        Extended mu = A::mul(speedTerm, kBguScale);
        mu = A::mul(mu, A::div(A::sub(kBguForceBase, A::mul(kBguForce, force)),
                               A::add(A::mul(kBguForceDen, force), kBguForceBase)));
        mu = A::mul(mu, A::div(A::add(A::mul(kBguTime, t), kBguTimeBase),
                               A::add(A::mul(kBguTimeDen, t), kBguTimeDenBase)));
        return mu;
    } else if constexpr (Material == kKarwatzki) {
        const Extended kmh = A::mul(v, kMsToKmh);
        const Extended forceTerm = A::div(A::add(A::mul(kKwForce, force), kHundred),
                                          A::add(A::mul(kKwForceDen, force), kHundred));
        const Extended speedTerm =
            A::div(A::add(kmh, kHundred), A::add(A::mul(kKwSpeedDen, kmh), kHundred));
        return A::mul(A::mul(kKwScale, forceTerm), speedTerm);
    } else if constexpr (Material == kParametric) {
        const std::array<Extended, 5>& k = law->coefficients;
        const Extended kmh = A::mul(v, kMsToKmh);
        const Extended forceTerm = A::div(A::add(force, k[1]), A::add(force, k[2]));
        const Extended speedTerm = A::div(A::add(kmh, k[3]), A::add(kmh, k[4]));
        return A::mul(A::mul(k[0], forceTerm), speedTerm);
    } else if constexpr (Material == kTable) {
        const Extended mu = tableValue<A>(law->speedTable, A::mul(v, kMsToKmh));
        return law->forceTable.empty() ? mu : A::mul(mu, tableValue<A>(law->forceTable, force));
    } else if constexpr (Material == kConstant) {
        return law->constantMu;
    } else {
        return 0;
    }
}

// The faults the plain steps may have met: the x87 and SSE flags are sticky,
// so one look after a stretch of steps tells whether any step faulted.
constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

template <class A>
float advanceTime(float timeS, float timeStepS) {
    return A::store(A::add(timeS, timeStepS));
}

// The friction coefficient of the formula, scaled by a factor where the
// conditions set one (a block's friction scattering around the formula's):
// the product is what is stored.
template <class A, bool Conditions>
[[gnu::always_inline]] inline Extended scaledFriction(Extended mu, const StepInputs& in) {
    if constexpr (Conditions) {
        return A::mul(mu, in.frictionFactor);
    } else {
        return mu;
    }
}

// One step, made once for each block material and R mode, so that a
// stretch of steps runs without those choices. Inlined into the stretch
// loops.
template <class A, int Material, bool RMode, bool Conditions>
[[gnu::always_inline]] inline ModelState advance(const ModelState& before, const FixedQuantities& q,
                                                 const StepInputs& in, Extended bearingFactor) {
    ModelState s = before;
    const Extended v = before.speedMs;  // speed at the start of the step
    const Extended t = before.timeS;    // time at the start of the step
    const Extended dt = before.timeStepS;

    // 1. The distance advances with the speed at the start of the step.
    s.distanceM = A::store(A::add(A::mul(v, dt), s.distanceM));

    // 2. The brake pipe vents until it first reaches 0.01 bar or less.
    if (s.pipeBar > kPipeVentingFloorBar) {
        s.pipeBar = A::store(A::mul(A::sub(1.0L, dt), s.pipeBar));
    }

    // 3. Cylinder filling, 1.2 bar/s after the 0.5 s delay, towards a target
    // that follows the pipe's fall and up to the pressure limit. In R mode at
    // 50 km/h or less it fills only below half the limit. Without R mode the
    // condition always holds and nothing in it can fault. In G the cylinder
    // fills as in P up to the first stage, then at the slow rate.
    const Extended kmh = A::mul(v, kMsToKmh);
    if (!RMode || kmh > kRModeSpeedKmh || A::mul(q.pressureLimitBar, kHalf) > s.cylinderBar) {
        const Extended delayOver = t > kHalf ? 1 : 0;
        const Extended target =
            A::mul(A::mul(A::sub(kPipeStartBar, s.pipeBar), kFillTargetFactor), delayOver);
        if (target > s.cylinderBar && s.cylinderBar < q.pressureLimitBar) {
            const Extended rate = in.gPosition && !(s.cylinderBar < kGStageBar)
                                      ? in.gSlowRateBarPerS
                                      : kFillRateBarPerS;
            const Extended filled = A::add(A::mul(dt, rate), s.cylinderBar);
            // In G the step that would pass the limit lands on it, however
            // quick the filling time makes the slow stage. P fills in whole
            // steps of 1.2 bar/s: its last step passes the limit by less
            // than one of them, and every figure in P rests on that.
            s.cylinderBar =
                A::store(in.gPosition && filled > q.pressureLimitBar ? Extended{q.pressureLimitBar}
                                                                     : filled);
        }
    }

    // 4. R mode below 50 km/h bleeds a cylinder above 2.1 bar at 0.5 bar/s.
    if (RMode && kmh < kRModeSpeedKmh && s.cylinderBar > kRModeFloorBar) {
        s.cylinderBar = A::store(A::sub(s.cylinderBar, A::mul(dt, kHalf)));
    }

    // 5. Force on one block: the net piston force through the rigging,
    // shared among the blocks, less half the slack adjuster force. The
    // efficiency scales the rigging term only.
    {
        Extended f = A::mul(s.cylinderBar, q.cylinderAreaDm2);
        f = A::sub(f, in.springKn);
        f = A::mul(f, in.cylinders);
        f = A::mul(in.riggingRatio, f);
        f = A::mul(in.efficiency, f);
        f = A::div(f, q.blocksPerAxle);
        f = A::div(f, q.axles);
        s.blockForceKn = A::store(A::sub(f, A::mul(in.adjusterKn, kHalf)));
    }
    const Extended force = s.blockForceKn;

    // 6. Friction coefficient of the block material, from the speed and time
    // at the start of the step and this step's block force; a law of its
    // own only where the blocks press.
    if constexpr (Material == kBg || Material == kBgu) {
        s.friction = A::store(
            scaledFriction<A, Conditions>(materialFriction<A, Material>(v, t, force, nullptr), in));
    } else if constexpr (lawOfItsOwn(Material)) {
        if (s.blockForceKn > 0) {
            s.friction = A::store(scaledFriction<A, Conditions>(
                materialFriction<A, Material>(v, t, force, in.law.get()), in));
        }
    }

    // 7. Braking force of all blocks, when the blocks press at all.
    if (s.blockForceKn > 0) {
        Extended dv = A::mul(A::mul(A::mul(force, q.blocksPerAxle), q.axles), dt);
        dv = A::mul(A::div(dv, q.effectiveMassT), s.friction);
        s.speedMs = A::store(A::sub(s.speedMs, dv));
    }

    // 8. Running resistance in kN: k m/1000 + 0.15 n + 0.028 (V/10)^2
    // + 0.0015 (m/1000)(V/10), with k 6 for roller and 9 for plain bearings.
    {
        const Extended m = q.effectiveMassT;
        const Extended v2 = s.speedMs;
        Extended w =
            A::add(A::mul(A::mul(bearingFactor, m), kPerMille), A::mul(kAxleResistance, q.axles));
        Extended square = A::mul(A::mul(kSquareResistance, v2), kMsToKmh);
        square = A::mul(A::mul(square, kTenthKmh), v2);
        square = A::mul(A::mul(square, kMsToKmh), kTenthKmh);
        w = A::add(w, square);
        Extended linear = A::mul(A::mul(kLinearResistance, m), kPerMille);
        linear = A::mul(A::mul(A::mul(linear, v2), kMsToKmh), kTenthKmh);
        w = A::add(w, linear);
        s.speedMs = A::store(A::sub(v2, A::mul(A::div(w, m), dt)));
    }

    // On a gradient (per mille, positive uphill), the vehicle's weight
    // along the track: g i / 1000 of the vehicle mass, over the effective
    // mass. On the level, with the blocks' own friction, the step is the
    // brake test's, untouched (made without these terms).
    // On the level the term is 0 and leaves the speed as it is (a fault of
    // its division would have come in step 8 already), so it is left out.
    if constexpr (Conditions) {
        if (in.gradientPerMille != 0) {
            Extended d = A::div(A::mul(kGravity, in.gradientPerMille), kThousand);
            d = A::div(A::mul(d, in.vehicleMassT), q.effectiveMassT);
            s.speedMs = A::store(A::sub(s.speedMs, A::mul(d, dt)));
        }
    }

    // 9. Time.
    s.timeS = advanceTime<A>(s.timeS, s.timeStepS);
    return s;
}

// A stored single is finite unless all its exponent bits are set: a look at
// the bits, made into the watched loop, costs a fraction of a call of
// std::isfinite for each quantity.
[[gnu::always_inline]] inline bool finiteSingle(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7f800000u) != 0x7f800000u;
}

[[gnu::always_inline]] inline bool allFinite(const ModelState& s) {
    return finiteSingle(s.pipeBar) && finiteSingle(s.cylinderBar) && finiteSingle(s.speedMs) &&
           finiteSingle(s.distanceM) && finiteSingle(s.timeS) && finiteSingle(s.blockForceKn) &&
           finiteSingle(s.friction);
}

// Whether a law of its own gave a μ the step cannot brake with: 0 or
// below, above kMostBlockFriction, or not a finite one (a NaN fails both
// comparisons, an infinity the second).
template <int Material>
[[gnu::always_inline]] inline bool frictionFails(const ModelState& after) {
    if constexpr (lawOfItsOwn(Material)) {
        return after.blockForceKn > 0 &&
               !(after.friction > 0 && after.friction <= kMostBlockFriction);
    } else {
        return false;
    }
}

// A stretch of steps to take, and where it ended.
struct Stretch {
    ModelState state;
    long long steps = 0;
    long long target = 0;
    const FixedQuantities* vehicle = nullptr;
    const StepInputs* inputs = nullptr;
    Extended bearingFactor = 0;
    BrakingModel::RepeatGuard* guard = nullptr;
    StepWatcher* watcher = nullptr;
    bool repeated = false;  // the last step's state repeats one the stop had
    // Where the stop stood before the step that faulted, when one did.
    ModelState stateAtFault;
    long long stepsAtFault = 0;
};

// A watched step that faulted, taken again operation by operation from
// `before`: raises the error of the first operation that faults, the stop
// standing where it stood before that step. Kept out of the stretch loop:
// made into it, the checked step crowded the loop, and a watched step took
// about 1.6 times as long as a plain one.
template <int Material, bool RMode, bool Conditions>
[[gnu::noinline, gnu::cold, noreturn]] void raiseStepFault(
    Stretch& stretch, const ModelState& before, long long steps, const FixedQuantities& q,
    const StepInputs& in, Extended bearingFactor) {
    stretch.stateAtFault = before;
    stretch.stepsAtFault = steps;
    advance<CheckedArithmetic, Material, RMode, Conditions>(before, q, in, bearingFactor);
    // A flag that no operation of the step raised as a fault cannot leave a
    // stored value non-finite; should one do so all the same, it is an
    // invalid operation.
    throw FloatError(FloatFault::InvalidOperation);
}

// A step whose law gave a μ of 0 or below, above the bound, or not a
// finite one: the stop stands where it stood before that step.
[[gnu::noinline, gnu::cold, noreturn]] void raiseFrictionFault(Stretch& stretch,
                                                               const ModelState& before,
                                                               long long steps,
                                                               const ModelState& after,
                                                               int material) {
    stretch.stateAtFault = before;
    stretch.stepsAtFault = steps;
    throw FrictionLawError(material, before.speedMs, after.blockForceKn, after.friction);
}

// Takes the steps of `stretch` until its target, the end of the stop, or a
// state that repeats, with plain arithmetic: no check per operation, only
// the sticky fault flags looked at once at the end. When a fault was
// flagged, the stretch is stepped again operation by operation, which
// raises the error of the first operation that faults, the state being the
// one before its step. A watcher sees every step; it is shown none that
// faulted, so its steps are checked as they come.
template <int Material, bool RMode, bool Conditions, bool Watched>
void runStretch(Stretch& stretch) {
    using Plain = PlainArithmetic;
    // Copies that nothing else can reach, so that the loop keeps them where
    // they are instead of loading them again after every call it may make.
    const FixedQuantities q = *stretch.vehicle;
    const StepInputs in = *stretch.inputs;
    const Extended bearingFactor = stretch.bearingFactor;
    const long long target = stretch.target;
    // Clearing the flags costs far more than looking at them, and they are
    // clear unless a fault was met before.
    if (std::fetestexcept(kFaultFlags) != 0) [[unlikely]] {
        std::feclearexcept(kFaultFlags);
    }
    const ModelState start = stretch.state;
    const long long startSteps = stretch.steps;
    ModelState s = start;
    long long steps = startSteps;
    bool repeated = false;
    for (;;) {
        // The plain loop, left at a step that did not lower the speed.
        bool rose = false;
        while (steps < target && s.speedMs > 0) {
            const ModelState next =
                advance<Plain, Material, RMode, Conditions>(s, q, in, bearingFactor);
            if (frictionFails<Material>(next)) [[unlikely]] {
                // Copies: the loop's own states never have their address
                // taken.
                const ModelState before = s, after = next;
                raiseFrictionFault(stretch, before, steps, after, Material);
            }
            if constexpr (Watched) {
                // The watcher's copies are the ones looked at: the loop's
                // own states never have their address taken.
                const ModelState before = s, after = next;
                if (!allFinite(after)) [[unlikely]] {
                    raiseStepFault<Material, RMode, Conditions>(stretch, before, steps, q, in,
                                                                bearingFactor);
                }
                stretch.watcher->stepTaken(before, after);
            }
            rose = !(next.speedMs < s.speedMs);
            s = next;
            ++steps;
            if (rose) {
                break;
            }
        }
        if (!rose) {
            break;
        }
        // A copy goes to the guard: the loop's own state never has its
        // address taken, and so stays in registers.
        const ModelState seen = s;
        if (stretch.guard->repeats(seen)) {
            repeated = true;
            break;
        }
    }
    if (std::fetestexcept(kFaultFlags) != 0) [[unlikely]] {
        ModelState checked = start;
        for (long long n = startSteps; n < steps; ++n) {
            stretch.stateAtFault = checked;
            stretch.stepsAtFault = n;
            checked = advance<CheckedArithmetic, Material, RMode, Conditions>(checked, q, in,
                                                                              bearingFactor);
        }
        // A flag that no operation of the stretch raised as a fault (an
        // intermediate that never reached a stored value): the plain figures
        // stand, being the same.
    }
    stretch.state = s;
    stretch.steps = steps;
    stretch.repeated = repeated;
}

using StretchRunner = void (*)(Stretch&);

template <int Material, bool RMode>
StretchRunner stretchRunner(bool conditions, bool watched) {
    if (conditions) {
        return watched ? runStretch<Material, RMode, true, true>
                       : runStretch<Material, RMode, true, false>;
    }
    return watched ? runStretch<Material, RMode, false, true>
                   : runStretch<Material, RMode, false, false>;
}

// The stretch loop made for the step inputs: block material, R mode,
// conditions other than the brake test's; and whether a watcher sees the
// steps.
StretchRunner stretchRunner(const StepInputs& in, bool watched) {
    const bool conditions = in.gradientPerMille != 0 || in.frictionFactor != 1;
    switch (in.materialIndex) {
        case kBg:
            return in.rMode ? stretchRunner<kBg, true>(conditions, watched)
                            : stretchRunner<kBg, false>(conditions, watched);
        case kBgu:
            return in.rMode ? stretchRunner<kBgu, true>(conditions, watched)
                            : stretchRunner<kBgu, false>(conditions, watched);
        case kKarwatzki:
            return in.rMode ? stretchRunner<kKarwatzki, true>(conditions, watched)
                            : stretchRunner<kKarwatzki, false>(conditions, watched);
        case kParametric:
            return in.rMode ? stretchRunner<kParametric, true>(conditions, watched)
                            : stretchRunner<kParametric, false>(conditions, watched);
        case kTable:
            return in.rMode ? stretchRunner<kTable, true>(conditions, watched)
                            : stretchRunner<kTable, false>(conditions, watched);
        case kConstant:
            return in.rMode ? stretchRunner<kConstant, true>(conditions, watched)
                            : stretchRunner<kConstant, false>(conditions, watched);
        default:
            return in.rMode ? stretchRunner<kOtherMaterial, true>(conditions, watched)
                            : stretchRunner<kOtherMaterial, false>(conditions, watched);
    }
}

}  // namespace

FixedQuantities readFixedQuantities(const SheetNumbers& sheet,
                                    std::optional<SheetField>* failedField) {
    using A = CheckedArithmetic;
    const auto read = [&](SheetField field) {
        if (failedField != nullptr) {
            *failedField = field;
        }
        return sheet.number(field);
    };
    FixedQuantities fixed;
    fixed.cylinderAreaDm2 = sheet.cylinderAreaDm2;
    fixed.pressureLimitBar = A::store(read(SheetField::Pressure));
    const Extended massT = read(SheetField::Mass);
    const Extended ownMassT = read(SheetField::OwnMass);
    const Extended rotatingPercent = read(SheetField::RotatingMass);
    // The rotating masses count as a share of the tare on top of the mass.
    fixed.effectiveMassT = A::store(
        A::add(A::mul(A::mul(A::sub(rotatingPercent, kHundred), ownMassT), kPercent), massT));
    fixed.axles = A::store(read(SheetField::Axles));
    fixed.blocksPerAxle = A::store(read(SheetField::BlocksPerAxle));
    if (failedField != nullptr) {
        failedField->reset();
    }
    return fixed;
}

Result<StepInputs> readStepInputs(const SheetNumbers& sheet,
                                  std::optional<SheetField>* failedField) {
    const auto read = [&](SheetField field) {
        if (failedField != nullptr) {
            *failedField = field;
        }
        return sheet.number(field);
    };
    try {
        StepInputs in;
        in.cylinders = read(SheetField::Cylinders);
        in.springKn = read(SheetField::Spring);
        in.riggingRatio = read(SheetField::RiggingRatio);
        in.efficiency = read(SheetField::Efficiency);
        in.adjusterKn = read(SheetField::Adjuster);
        in.rMode = sheet.rMode;
        in.materialIndex = sheet.materialIndex;
        in.bearingIndex = sheet.bearingIndex;
        if (lawOfItsOwn(in.materialIndex)) {
            in.law = std::make_shared<const FrictionLaw>(sheet.law.value());
        }
        if (sheet.position == BrakePosition::G) {
            // From the quick first stage to the limit in what is left of the
            // filling time after the delay and that stage.
            using A = CheckedArithmetic;
            const Extended fillTimeS = sheet.gFillTimeS.value();
            const Extended limitBar = A::store(read(SheetField::Pressure));
            const Extended stageTimeS = A::add(kHalf, A::div(kGStageBar, kFillRateBarPerS));
            in.gPosition = true;
            in.gSlowRateBarPerS =
                A::div(A::sub(limitBar, kGStageBar), A::sub(fillTimeS, stageTimeS));
        }
        if (failedField != nullptr) {
            failedField->reset();
        }
        return in;
    } catch (const WelkorError& e) {
        return e;
    }
}

Extended brakingIntensity(const ModelState& state, const FixedQuantities& fixed, Extended massT) {
    using A = CheckedArithmetic;
    const Extended weightKn = A::mul(massT, kGravity);
    const Extended totalForceKn =
        A::mul(A::mul(A::mul(state.blockForceKn, fixed.blocksPerAxle), fixed.axles), kHundred);
    return A::div(totalForceKn, weightKn);
}

StopDoesNotEndError::StopDoesNotEndError()
    : WelkorError(
          "Hamowanie nie kończy się, bo prędkość przestała maleć: sprawdź masy, ilość osi i "
          "klocków oraz siłę nacisku klocka",
          ErrorKind::StopDoesNotEnd) {}

bool BrakingModel::RepeatGuard::repeats(const ModelState& state) {
    if (hasSaved_ && std::memcmp(&state, &saved_, sizeof state) == 0) {
        return true;
    }
    if (!hasSaved_ || ++count_ == power_) {
        saved_ = state;
        hasSaved_ = true;
        power_ *= 2;
        count_ = 0;
    }
    return false;
}

BrakingModel::BrakingModel(const FixedQuantities& fixed, const Result<StepInputs>& inputs)
    : fixed_(fixed), inputs_(inputs) {}

void BrakingModel::startStop(float startSpeedMs, Carry carry) {
    state_.distanceM = 0;
    state_.timeS = 0;
    state_.pipeBar = kPipeStartBar;
    state_.cylinderBar = 0;
    state_.speedMs = startSpeedMs;
    state_.blockForceKn = carry.blockForceKn;
    state_.friction = carry.friction;
    steps_ = 0;
    guard_ = RepeatGuard{};
}

void BrakingModel::stepUntil(long long stepNumber, StepWatcher* watcher) {
    if (steps_ >= stepNumber || !stopRunning()) {
        return;
    }
    // The first step reads the sheet: a field that did not convert fails
    // here, before the state changes.
    const StepInputs& in = inputs_.value();
    Stretch stretch;
    stretch.state = state_;
    stretch.steps = steps_;
    stretch.target = stepNumber;
    stretch.vehicle = &fixed_;
    stretch.inputs = &in;
    stretch.bearingFactor = 3 * in.bearingIndex + 6;
    stretch.guard = &guard_;
    stretch.watcher = watcher;
    try {
        stretchRunner(in, watcher != nullptr)(stretch);
    } catch (const FloatError&) {
        state_ = stretch.stateAtFault;
        steps_ = stretch.stepsAtFault;
        throw;
    } catch (const FrictionLawError&) {
        state_ = stretch.stateAtFault;
        steps_ = stretch.stepsAtFault;
        throw;
    }
    state_ = stretch.state;
    steps_ = stretch.steps;
    if (stretch.repeated) {
        throw StopDoesNotEndError();
    }
}

FrictionLawError::FrictionLawError(int materialIndex, float speedMs, float forceKn, float friction)
    : WelkorError(std::string("Prawo tarcia „") +
                  (materialIndex >= 0 && materialIndex < static_cast<int>(kMaterialItems.size())
                       ? kMaterialItems[static_cast<std::size_t>(materialIndex)]
                       : "?") +
                  "” daje " +
                  (finiteSingle(friction)
                       ? "współczynnik tarcia " + formatGeneral(friction, ',', 4)
                       : std::string("nieskończony lub nieokreślony współczynnik tarcia")) +
                  " przy prędkości " + formatFixed(kmhOf(speedMs), 15, 2, ',') +
                  " km/h i sile nacisku klocka " + formatFixed(forceKn, 15, 2, ',') + " kN: " +
                  (finiteSingle(friction) && friction > kMostBlockFriction
                       ? "współczynnik tarcia klocka nie może przekraczać " +
                             formatGeneral(kMostBlockFriction, ',')
                       : std::string("współczynnik tarcia musi być dodatni")) +
                  "; sprawdź stałe prawa tarcia") {}

Extended blockFriction(int materialIndex, const FrictionLaw& law, Extended speedMs,
                       Extended forceKn, Extended timeS) {
    using A = CheckedArithmetic;
    switch (materialIndex) {
        case kBg:
            return materialFriction<A, kBg>(speedMs, timeS, forceKn, &law);
        case kBgu:
            return materialFriction<A, kBgu>(speedMs, timeS, forceKn, &law);
        case kKarwatzki:
            return materialFriction<A, kKarwatzki>(speedMs, timeS, forceKn, &law);
        case kParametric:
            return materialFriction<A, kParametric>(speedMs, timeS, forceKn, &law);
        case kTable:
            return materialFriction<A, kTable>(speedMs, timeS, forceKn, &law);
        case kConstant:
            return materialFriction<A, kConstant>(speedMs, timeS, forceKn, &law);
        default:
            return 0;
    }
}

float timeAfterStep(float timeS) {
    return advanceTime<CheckedArithmetic>(timeS, ModelState{}.timeStepS);
}

}  // namespace welkor
