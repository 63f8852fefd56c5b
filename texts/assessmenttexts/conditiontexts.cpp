/*
 * Reads, merges and reports the user's assessment conditions. defaultConditionTexts writes the
 * built-in defaults, and conditionTextsOver lays optional edits over a base set of texts.
 * readConditions parses the four numeric texts in a fixed order and then has checkConditions
 * validate the whole set; readConditionsOver simply chains the two. readSpeedList and
 * speedListText convert speed lists between option text and display form. assessmentErrorText
 * turns a WelkorError, with the condition or sheet field it came from, into the error-box line.
 */
#include "conditiontexts.h"

#include <algorithm>
#include <charconv>

#include "numberformat.h"
#include "numberreader.h"

namespace welkor {

ConditionTexts defaultConditionTexts(char decimalSeparator) {
    ConditionTexts texts;
    // Each default text goes through withDecimalSeparator, so it reads back under the same
    // separator that readConditions will be given.
    texts.permittedSpeed = withDecimalSeparator(
        conditionInfo(Condition::PermittedSpeed).defaultText, decimalSeparator);
    texts.gradient =
        withDecimalSeparator(conditionInfo(Condition::Gradient).defaultText, decimalSeparator);
    texts.adhesionLimit =
        withDecimalSeparator(conditionInfo(Condition::AdhesionLimit).defaultText, decimalSeparator);
    texts.trainLength =
        withDecimalSeparator(conditionInfo(Condition::TrainLength).defaultText, decimalSeparator);
    return texts;
}

AssessmentConditions readConditions(const ConditionTexts& texts, char decimalSeparator,
                                    std::optional<Condition>* failed) {
    // Reset first, so a value left from an earlier call cannot name the wrong condition.
    if (failed != nullptr) {
        failed->reset();
    }
    AssessmentConditions conditions;
    conditions.speedsKmh = texts.speedsKmh;
    conditions.curve = texts.curve;
    conditions.category = texts.category;
    // Records which condition's text did not parse, then rethrows the same error so the caller
    // still sees the conversion message.
    const auto read = [&](Condition condition, const std::string& text) {
        try {
            return readNumber(text, decimalSeparator);
        } catch (const WelkorError&) {
            if (failed != nullptr) {
                *failed = condition;
            }
            throw;
        }
    };
    // Reading stops at the first text that fails, so a bad permitted speed hides any fault in the
    // gradient or in later texts.
    conditions.permittedSpeedKmh = read(Condition::PermittedSpeed, texts.permittedSpeed);
    conditions.gradientPerMille = read(Condition::Gradient, texts.gradient);
    conditions.adhesionLimit = read(Condition::AdhesionLimit, texts.adhesionLimit);
    conditions.trainLengthM = read(Condition::TrainLength, texts.trainLength);
    // Checks run only after all four numbers have read; `failed` is passed on so checkConditions
    // can name the condition that does not hold.
    checkConditions(conditions, failed);
    return conditions;
}

ConditionTexts conditionTextsOver(const ConditionTexts& base, const ConditionEdits& edits) {
    ConditionTexts texts = base;
    // Presence, not content, decides: a given empty string or empty speed list still replaces the
    // base value.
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
    if (edits.trainLength) {
        texts.trainLength = *edits.trainLength;
    }
    if (edits.category) {
        texts.category = *edits.category;
    }
    return texts;
}

AssessmentConditions readConditionsOver(const ConditionTexts& base, const ConditionEdits& edits,
                                        char decimalSeparator, std::optional<Condition>* failed) {
    return readConditions(conditionTextsOver(base, edits), decimalSeparator, failed);
}

std::vector<int> readSpeedList(const std::string& text) {
    std::vector<int> speeds;
    std::size_t at = 0;
    while (at < text.size()) {
        // Commas and spaces both end an item, and each separator ends one: "100, 120" yields
        // "100", "" and "120", and the empty item is skipped.
        const std::size_t end = text.find_first_of(", ", at);
        // With no separator left, npos as the count takes the rest of the text.
        const std::string item = text.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (item.empty()) {
            continue;
        }
        int speed = 0;
        // The whole item must be consumed, so "100km" or "1.5" is rejected instead of read as 100
        // or 1; a value out of int range also fails.
        const auto [last, error] = std::from_chars(item.data(), item.data() + item.size(), speed);
        if (error != std::errc() || last != item.data() + item.size()) {
            throw WelkorError("Prędkość oceny " +
                                  quotedText(item, MessageLanguage::Polish, "'", "'") +
                                  " nie jest liczbą całkowitą km/h: podaj na przykład 100,120",
                              ErrorKind::Other, item);
        }
        speeds.push_back(speed);
    }
    // Sorting and then unique drops duplicates: "120 100,120" gives {100, 120}, and an empty or
    // separator-only text gives an empty list.
    std::sort(speeds.begin(), speeds.end());
    speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
    return speeds;
}

std::string speedListText(const std::vector<int>& speedsKmh) {
    std::string text;
    for (int speed : speedsKmh) {
        text += (text.empty() ? "" : ", ") + std::to_string(speed);
    }
    return text;
}

namespace {

// What a floating-point fault did to the stops under a condition's value.
const char* faultUnderCondition(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Overflow:
            return "przy tej wartości obliczenie hamowania wychodzi poza zakres liczb";
        case ErrorKind::DivisionByZero:
            return "przy tej wartości obliczenie hamowania dzieli przez zero";
        default:
            break;
    }
    return "przy tej wartości obliczenie hamowania nie daje określonego wyniku";
}

}  // namespace

std::string assessmentErrorText(const WelkorError& error, std::optional<Condition> condition,
                                std::optional<SheetField> field) {
    if (condition && error.isFloatFault()) {
        // A condition is the assessment's own: its fault is said in Polish.
        return errorBoxMessage(std::string(conditionInfo(*condition).label) + ": " +
                               faultUnderCondition(error.kind()));
    }
    // Conversion errors and float faults do not say where they came from, so only these get a
    // caption; a condition's caption takes precedence over a field's.
    const bool namesNothing = error.kind() == ErrorKind::Conversion || error.isFloatFault();
    const char* label = condition ? conditionInfo(*condition).label
                        : field   ? sheetFieldInfo(*field).label
                                  : nullptr;
    const std::string message = errorBoxMessage(error.what());
    return namesNothing && label != nullptr ? std::string(label) + ": " + message : message;
}

}  // namespace welkor
