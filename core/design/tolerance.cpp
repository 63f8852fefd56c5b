/*
 * Checks a margin study's tolerances against a sheet and works out the band each one spans.
 * checkTolerances takes the tolerances in order and stops at the first problem, using halfWidth
 * and physicalShare on the sheet's reading of each field.
 */
#include "tolerance.h"

#include <algorithm>
#include <cmath>

#include "designfield.h"

namespace welkor {

bool takesTolerance(Quantity field) {
    return fieldValues(field) == FieldValues::Continuous;
}

Extended halfWidth(const FieldTolerance& tolerance, Extended nominal) {
    // Taking the magnitude keeps the half-width positive for a negative value: nominal −200 at 5 %
    // gives 10.
    return tolerance.percent ? std::fabs(nominal) * tolerance.amount / 100 : tolerance.amount;
}

Extended physicalShare(Quantity field, Extended nominal, Extended half) {
    // A half-width that is not above 0 returns 1 before the division by 2 × half.
    if (!(half > 0)) {
        return 1;
    }
    const PhysicalRange range = physicalRange(field);
    const Extended low = std::max(nominal - half, range.low);
    const Extended high = std::min(nominal + half, range.high);
    // Nominal 1, half 2 and range 0 to 10 give low 0 and high 3, so the share is 3 / 4 = 0.75.
    return high > low ? (high - low) / (2 * half) : 0;
}

std::optional<MarginsInputProblem> checkTolerances(const SheetNumbers& sheet,
                                                   const std::vector<FieldTolerance>& tolerances) {
    for (std::size_t i = 0; i < tolerances.size(); ++i) {
        const FieldTolerance& t = tolerances[i];
        if (!takesTolerance(t.field)) {
            return MarginsInputProblem{MarginsProblem::FieldTakesNoTolerance, t.field};
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (tolerances[j].field == t.field) {
                return MarginsInputProblem{MarginsProblem::FieldTwice, t.field};
            }
        }
        if (!std::isfinite(t.amount) || t.amount < 0) {
            return MarginsInputProblem{MarginsProblem::ToleranceNotValid, t.field};
        }
        if (!sheetReads(sheet, t.field)) {
            return MarginsInputProblem{MarginsProblem::QuantityNotRead, t.field};
        }
        const Result<Extended> reading = quantityReading(sheet, t.field);
        if (!reading.ok()) {
            return MarginsInputProblem{MarginsProblem::FieldNotANumber, t.field};
        }
        const Extended nominal = reading.value();
        const Extended half = halfWidth(t, nominal);
        // A zero half-width never moves off the nominal, so an out-of-range sheet value is not
        // flagged then.
        if (half > 0 && !physicalRange(t.field).contains(nominal)) {
            return MarginsInputProblem{MarginsProblem::FieldOutOfRange, t.field};
        }
        // The negated test also rejects a share that is not a number.
        if (!(physicalShare(t.field, nominal, half) >= kLeastPhysicalShare)) {
            return MarginsInputProblem{MarginsProblem::ToleranceBeyondRange, t.field};
        }
    }
    return std::nullopt;
}

}  // namespace welkor
