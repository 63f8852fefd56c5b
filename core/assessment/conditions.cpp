/*
 * Names each condition for the edges and checks the conditions of an assessment. assessedSpeedsKmh
 * turns the chosen speeds, or the permitted speed when none are chosen, into the curve speeds to
 * assess. checkConditions runs it first, then checks the gradient, adhesion limit and train length
 * in that order, and the first that fails throws. Every failure goes through fail, which records
 * the condition in `failed` before throwing, so the caller learns which field to point at.
 */
#include "conditions.h"

#include <algorithm>
#include <string>

#include "errors.h"
#include "numberformat.h"

namespace welkor {

namespace {

// Kept in the order of Condition, because conditionInfo indexes this table by the enumeration's
// value.
const std::array<ConditionInfo, 7> kConditions = {{
    {Condition::Speeds, "Prędkości oceny", "speeds", "km/h", ""},
    {Condition::PermittedSpeed, "Prędkość maksymalna", "max-speed", "km/h", "120"},
    {Condition::Gradient, "Pochylenie", "gradient", "‰", "0"},
    {Condition::AdhesionLimit, "Granica przyczepności", "adhesion-limit", "", "0,15"},
    {Condition::Curve, "Krzywa oceny", "curve", "", "single"},
    {Condition::TrainLength, "Długość pociągu", "train-length", "m", "400"},
    {Condition::Category, "Rodzaj pociągu", "category", "", "passenger"},
}};

// `failed` is set before the throw so the caller still sees which condition failed after
// unwinding.
[[noreturn]] void fail(Condition condition, std::optional<Condition>* failed,
                       const std::string& message) {
    if (failed != nullptr) {
        *failed = condition;
    }
    throw WelkorError(message);
}

}  // namespace

const std::array<ConditionInfo, 7>& conditionFields() {
    return kConditions;
}

const ConditionInfo& conditionInfo(Condition condition) {
    return kConditions[static_cast<std::size_t>(condition)];
}

std::vector<int> assessedSpeedsKmh(const AssessmentConditions& conditions,
                                   std::optional<Condition>* failed) {
    if (failed != nullptr) {
        // Cleared first, so a call that succeeds leaves it empty even if an earlier call had
        // failed.
        failed->reset();
    }
    std::vector<int> speeds;
    if (!conditions.speedsKmh.empty()) {
        for (int speed : conditions.speedsKmh) {
            // Each chosen speed must be a curve row: for example, 130 fails here.
            if (lambdaCurveRow(speed) == nullptr) {
                fail(Condition::Speeds, failed,
                     "Prędkość oceny " + std::to_string(speed) +
                         " km/h nie leży na krzywej oceny: wybierz 100, 120, 140 lub 160 km/h");
            }
            speeds.push_back(speed);
        }
        // Sorted and deduplicated: chosen {140, 100, 140} becomes {100, 140}.
        std::sort(speeds.begin(), speeds.end());
        speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
        return speeds;
    }
    // Rows are ascending, so the result is too: a permitted speed of 130 gives {100, 120}.
    for (const LambdaCurveRow& row : lambdaCurveRows()) {
        if (row.speedKmh <= conditions.permittedSpeedKmh) {
            speeds.push_back(row.speedKmh);
        }
    }
    if (speeds.empty()) {
        fail(Condition::PermittedSpeed, failed,
             "Prędkość maksymalna jest mniejsza niż 100 km/h, więc żadnej prędkości krzywej oceny "
             "nie można ocenić: podaj większą prędkość maksymalną albo wybierz prędkości oceny");
    }
    return speeds;
}

void checkConditions(const AssessmentConditions& conditions, std::optional<Condition>* failed) {
    // The speeds are checked first, so a bad speed is reported ahead of any other condition.
    assessedSpeedsKmh(conditions, failed);
    const Extended gradient = conditions.gradientPerMille;
    // Written as a negated range test so that a NaN gradient fails as well.
    if (!(gradient >= -kGradientRangePerMille && gradient <= kGradientRangePerMille)) {
        fail(Condition::Gradient, failed,
             "Pochylenie " + formatGeneral(gradient, ',') + " ‰ leży poza zakresem od " +
                 formatGeneral(-kGradientRangePerMille, ',') + " do " +
                 formatGeneral(kGradientRangePerMille, ',') +
                 " ‰: podaj pochylenie z tego zakresu");
    }
    // The negated comparisons here and below also reject NaN.
    if (!(conditions.adhesionLimit > 0)) {
        fail(Condition::AdhesionLimit, failed, "Granica przyczepności musi być większa od zera");
    }
    if (!(conditions.trainLengthM > 0)) {
        fail(Condition::TrainLength, failed, "Długość pociągu musi być większa od zera");
    }
}

}  // namespace welkor
