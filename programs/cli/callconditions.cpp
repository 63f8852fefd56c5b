/*
 * Turns a call's condition options into assessment conditions. The base texts get the call's edits
 * laid over them and are read into values, and a failure to read becomes a usage error. The
 * conditions are also written as a JSON object.
 */
#include "callconditions.h"

#include "traceexport.h"

namespace welkor::cli {

ConditionTexts callConditionTexts(const Invocation& call, const ConditionTexts& base) {
    return conditionTextsOver(base, call.conditionEdits);
}

AssessmentConditions readCallConditions(const ConditionTexts& base, const ConditionEdits& edits,
                                        char decimalSeparator) {
    // Filled by readConditionsOver with the condition it was reading when it threw, so the message
    // can name that condition.
    std::optional<Condition> failed;
    try {
        return readConditionsOver(base, edits, decimalSeparator, &failed);
    } catch (const WelkorError& e) {
        std::string message = assessmentErrorText(e, failed, std::nullopt);
        const char* caption = conditionInfo(Condition::Gradient).label;
        // Only when the gradient held no value in range, and an option gave it: the option's name
        // goes right after the caption the message starts with. That tells the user which option
        // to change. A failed conversion keeps its message as it is.
        if (failed == Condition::Gradient && edits.gradient && e.kind() != ErrorKind::Conversion &&
            message.starts_with(caption)) {
            // "Pochylenie (--gradient) -1000 ‰ leży poza zakresem …"
            message.insert(std::string(caption).size(),
                           std::string(" (--") + conditionInfo(Condition::Gradient).key + ")");
        }
        throw UsageError(QString::fromStdString(message));
    }
}

void conditionsJson(JsonText& json, const AssessmentConditions& conditions) {
    json.beginObject("conditions");
    json.string("curve", lambdaCurveInfo(conditions.curve).key);
    json.string("curve_label", lambdaCurveInfo(conditions.curve).label);
    json.beginArray("speeds_kmh");
    // The speeds come from assessedSpeedsKmh, not from a stored list, so the JSON lists the speeds
    // the assessment runs.
    for (int speed : assessedSpeedsKmh(conditions)) {
        json.number(nullptr, QByteArray::number(speed));
    }
    json.endArray();
    json.number("max_speed_kmh", extendedNumber(conditions.permittedSpeedKmh));
    json.number("gradient_permille", extendedNumber(conditions.gradientPerMille));
    json.number("adhesion_limit", extendedNumber(conditions.adhesionLimit));
    json.endObject();
}

}  // namespace welkor::cli
