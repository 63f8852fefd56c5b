/*
 * Turns the typed texts of a design study into a figure choice, a solve request, tolerances and a
 * Monte Carlo setup. Every number goes through inputNumber, which trims the text, reads it with
 * the separator given and rethrows a failure prefixed by the input's name, keeping the error's
 * kind and subject. A blank bound or limit is left unset and not read. σ of friction goes through
 * readFrictionSigma, and a refusal is thrown as FrictionSigmaRefusal.
 */
#include "studyreader.h"

#include <cmath>

#include "numberreader.h"

namespace welkor {

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // Only spaces and tabs are cut: "  4,2 \t" gives "4,2", and an all-blank text gives an empty
    // string.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool blank(const std::string& text) {
    return trimmed(text).empty();
}

// A number of the input called `name`, without the spaces around it; a
// text that does not read names the input.
Extended inputNumber(const std::string& name, const std::string& text, char separator) {
    try {
        return readNumber(trimmed(text), separator);
    } catch (const WelkorError& e) {
        // The new message is the input's name, a colon and the box text of the original error.
        throw WelkorError(name + ": " + errorBoxMessage(e.what()), e.kind(), e.subject());
    }
}

}  // namespace

Extended readStudyNumber(const std::string& name, const std::string& text, char decimalSeparator) {
    return inputNumber(name, text, decimalSeparator);
}

// The base class is initialised before reading_, so the message is built from the full reading
// before the reading is moved into the member.
FrictionSigmaRefusal::FrictionSigmaRefusal(FrictionSigmaReading reading, char decimalSeparator)
    : WelkorError(frictionSigmaProblemText(reading, decimalSeparator)),
      reading_(std::move(reading)) {}

FigureChoice readFigureChoice(const StudyTexts& texts, LambdaCurve conditionsCurve,
                              const StudyInputNames& names, char decimalSeparator) {
    FigureChoice choice;
    choice.kind = texts.figure;
    // A curve given in the texts wins over the curve of the conditions.
    choice.curve = texts.curve.value_or(conditionsCurve);
    if (choice.hasSpeed()) {
        choice.speedKmh = inputNumber(names.speed, texts.speed, decimalSeparator);
        // Written as !(speed > 0) so that NaN is refused along with zero and negative speeds;
        // infinity is refused by the isfinite test.
        if (!(choice.speedKmh > 0) || !std::isfinite(choice.speedKmh)) {
            throw WelkorError(names.speed + ": podaj prędkość większą od zera");
        }
    }
    return choice;
}

SolveRequest readSolveRequest(const StudyTexts& texts, const Figure& figure,
                              const StudyInputNames& names, char decimalSeparator) {
    SolveRequest request;
    request.field = texts.vary;
    request.figure = figure;
    request.target = inputNumber(names.target, texts.target, decimalSeparator);
    // A blank bound is never read, so request.low stays unset, and the same holds for high.
    if (!blank(texts.low)) {
        request.low = inputNumber(names.low, texts.low, decimalSeparator);
    }
    if (!blank(texts.high)) {
        request.high = inputNumber(names.high, texts.high, decimalSeparator);
    }
    return request;
}

std::vector<FieldTolerance> readTolerances(const StudyTexts& texts, char decimalSeparator) {
    std::vector<FieldTolerance> tolerances;
    for (const StudyTexts::Tolerance& typed : texts.tolerances) {
        std::string amount = trimmed(typed.amount);
        // Rows with a blank amount are skipped, so the result can be shorter than
        // texts.tolerances.
        if (amount.empty()) {
            continue;
        }
        FieldTolerance tolerance;
        tolerance.field = typed.field;
        tolerance.spread = typed.spread;
        // A trailing "%" marks the amount as per cent, and the spaces before it are trimmed as
        // well, so "5 %" reads as 5 per cent.
        if (amount.back() == '%') {
            tolerance.percent = true;
            amount = trimmed(amount.substr(0, amount.size() - 1));
        }
        tolerance.amount =
            inputNumber("Tolerancja pola " + std::string(quantityInfo(typed.field).label), amount,
                        decimalSeparator);
        tolerances.push_back(tolerance);
    }
    return tolerances;
}

MonteCarloSetup readMonteCarloSetup(const StudyTexts& texts, FigureKind kind,
                                    const StudyInputNames& names, char decimalSeparator) {
    MonteCarloSetup setup;
    setup.tolerances = readTolerances(texts, decimalSeparator);
    if (texts.frictionSigma) {
        FrictionSigmaReading sigma = readFrictionSigma(*texts.frictionSigma);
        if (sigma.problem) {
            // The refusal carries the whole reading, so the caller gets the kind of problem as
            // well as the Polish sentence.
            throw FrictionSigmaRefusal(std::move(sigma), decimalSeparator);
        }
        setup.frictionSigma = sigma.sigma;
    }
    if (!blank(texts.limit)) {
        // The side of the limit comes from the figure kind through limitSideOf, not from the text.
        setup.limit =
            Limit{inputNumber(names.limit, texts.limit, decimalSeparator), limitSideOf(kind)};
    }
    return setup;
}

}  // namespace welkor
