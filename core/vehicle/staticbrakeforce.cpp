#include "staticbrakeforce.h"

#include "errors.h"
#include "numberformat.h"

namespace welkor {

namespace {

// 1 / 9.81 with 9.81 taken as a double, rounded to extended.
constexpr Extended kReciprocalOfGravity = 0.10193679918450560136L;

using A = CheckedArithmetic;

StaticResult fallback(std::optional<SheetField> field, WelkorError error) {
    StaticResult result;
    result.failure = StaticFailure{field, std::move(error)};
    return result;
}

}  // namespace

StaticResult computeStaticBrakeForce(const SheetNumbers& sheet) {
    // The field a conversion error or an arithmetic fault belongs to: the
    // one read just before the failing operation. The force's total belongs
    // to no single field.
    std::optional<SheetField> current;
    const auto read = [&](SheetField field) {
        current = field;
        return sheet.number(field);
    };
    const std::string& diameter = sheet.diameterText;
    const float areaDm2 = sheet.cylinderAreaDm2;
    try {
        if (areaDm2 == 0) {
            // No such cylinder: fails like a division by zero, before any
            // field is converted.
            return fallback(SheetField::Diameter,
                            WelkorError(quotedText(diameter, MessageLanguage::Polish, "'", "'") +
                                            " nie ma w tabeli średnic siłowników",
                                        ErrorKind::Other, diameter));
        }
        const Extended efficiency = read(SheetField::Efficiency);
        const Extended pistonKn = A::mul(read(SheetField::Pressure), areaDm2);
        const Extended netPistonKn = A::sub(pistonKn, read(SheetField::Spring));
        const Extended riggedKn = A::mul(read(SheetField::RiggingRatio), netPistonKn);
        const Extended cylindersKn = A::mul(read(SheetField::Cylinders), riggedKn);
        const Extended adjusterShareKn = A::mul(read(SheetField::Adjuster), 0.5L);
        const Extended adjusterPerAxleKn = A::mul(read(SheetField::BlocksPerAxle), adjusterShareKn);
        const Extended adjusterAllKn = A::mul(read(SheetField::Axles), adjusterPerAxleKn);
        current.reset();
        const float forceKn = A::store(A::mul(A::sub(cylindersKn, adjusterAllKn), efficiency));

        StaticResult result;
        const Extended massT = read(SheetField::Mass);
        const Extended ratioPercent =
            A::mul(A::div(A::mul(forceKn, 100.0L), massT), kReciprocalOfGravity);
        result.highlight = ratioPercent > kHighlightRatioPercent;
        result.forceKn = forceKn;
        result.ratioPercent = ratioPercent;
        return result;
    } catch (const WelkorError& e) {
        return fallback(current, e);
    }
}

}  // namespace welkor
