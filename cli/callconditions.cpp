/*
 * The call's condition texts are built by laying each given option over a base set, and are then
 * read into assessment conditions; a reading failure becomes a usage error that names the failed
 * condition.
 */
#include "callconditions.h"

namespace welkor::cli {

ConditionTexts callConditionTexts(const Invocation& call, const ConditionTexts& base) {
    ConditionTexts texts = base;
    const ConditionEdits& edits = call.conditionEdits;
    // An unset edit keeps the base text; a set one replaces it, even when it is empty.
    if (edits.speedsKmh) {
        texts.speedsKmh = *edits.speedsKmh;
    }
    if (edits.permittedSpeed) {
        texts.permittedSpeed = *edits.permittedSpeed;
    }
    if (edits.gradient) {
        texts.gradient = *edits.gradient;
    }
    if (edits.adhesionLimit) {
        texts.adhesionLimit = *edits.adhesionLimit;
    }
    if (edits.curve) {
        texts.curve = *edits.curve;
    }
    return texts;
}

AssessmentConditions readCallConditions(const ConditionTexts& texts, char decimalSeparator) {
    // Passed to readConditions so that the error text can name the condition it stopped at.
    std::optional<Condition> failed;
    try {
        return readConditions(texts, decimalSeparator, &failed);
    } catch (const WelkorError& e) {
        throw UsageError(QString::fromStdString(assessmentErrorText(e, failed, std::nullopt)));
    }
}

}  // namespace welkor::cli
