/*
 * Turns the option texts of `solve` and `margins` into their typed forms, throwing UsageError with
 * the option, the quoted text and the expected syntax when a text cannot be taken. Figures are
 * matched against one table of words, which also drives the reverse lookup, the completion words
 * and the rule on which figures take a speed. Tolerance fields and option keys are matched against
 * the quantities table, filtered by an allowed list. Numbers inside figures and tolerances are
 * kept as text; only wholeOptionNumber reads a number itself.
 */
#include "designparse.h"

#include <algorithm>

#include "designfield.h"

namespace welkor::cli {

namespace {

// The figures as options name them, with whether they take a speed.
struct FigureWord {
    const char* word;
    FigureKind kind;
    bool speed;
};
// Each kind appears once, so figureWordOf finds at most one word. The table's order is the order
// of the completion list built by figureWords.
constexpr FigureWord kFigureWords[] = {
    {"nq", FigureKind::BrakingRatio, false},   {"distance", FigureKind::StoppingDistance, true},
    {"lambda", FigureKind::Lambda, true},      {"lambda-min", FigureKind::LambdaMinimum, false},
    {"tau", FigureKind::AdhesionDemand, true},
};

}  // namespace

const char* figureWordOf(FigureKind kind) {
    for (const FigureWord& word : kFigureWords) {
        if (word.kind == kind) {
            return word.word;
        }
    }
    // A kind missing from the table yields an empty word rather than an error.
    return "";
}

QString figureSyntax(bool target) {
    return target ? QStringLiteral(
                        "nq=N | distance=M@KMH | lambda=L@KMH[:train] | "
                        "lambda-min=L[:train] | tau=T@KMH")
                  : QStringLiteral(
                        "nq | distance@KMH | lambda@KMH[:train] | "
                        "lambda-min[:train] | tau@KMH");
}

QStringList figureWords(bool target) {
    QStringList words;
    for (const FigureWord& word : kFigureWords) {
        // For a target every word gets "=" whatever its speed rule, because the value comes next;
        // for a figure only words that take a speed get "@", e.g. "distance@" but plain "nq".
        words << QString::fromLatin1(word.word) + (target       ? QStringLiteral("=")
                                                   : word.speed ? QStringLiteral("@")
                                                                : QString());
    }
    return words;
}

// "distance=700@100", "lambda@120:train", "nq": the figure's word, then
// its value (a target), its speed and its curve.
FigureAsTyped parseFigure(const QString& option, const QString& given, bool target) {
    const auto bad = [&](const QString& why) {
        return UsageError(QStringLiteral("--%1 %2: %3 (%4)")
                              .arg(option, quotedArgument(given), why, figureSyntax(target)));
    };
    FigureAsTyped typed;
    typed.given = given;
    QString rest = given;
    // The curve suffix is removed first so that "lambda@120:train" leaves the speed text "120",
    // not "120:train"; it counts only at the very end of the text.
    if (rest.endsWith(QLatin1String(":train"))) {
        typed.curve = LambdaCurve::Train;
        rest.chop(6);
    }
    // Splitting at '@' before '=' is what makes "distance=700@100" give speed "100" and value
    // "700". Everything after the first '@', including any further '@', becomes the speed text.
    const qsizetype at = rest.indexOf(u'@');
    if (at >= 0) {
        typed.speedText = rest.mid(at + 1).toStdString();
        rest.truncate(at);
        if (typed.speedText.empty()) {
            throw bad(QStringLiteral("no speed after '@'"));
        }
    }
    const qsizetype equals = rest.indexOf(u'=');
    // For a target the value is everything after the first '=' that remains; "nq" and "nq=" both
    // fail with the same message.
    if (target) {
        if (equals < 0) {
            throw bad(QStringLiteral("no target value after '='"));
        }
        typed.valueText = rest.mid(equals + 1).toStdString();
        rest.truncate(equals);
        if (typed.valueText.empty()) {
            throw bad(QStringLiteral("no target value after '='"));
        }
    } else if (equals >= 0) {
        throw bad(QStringLiteral("a figure takes no value"));
    }
    // The rest must equal a word exactly, so "lambda-min" finds its own entry and not "lambda".
    const auto word =
        std::find_if(std::begin(kFigureWords), std::end(kFigureWords),
                     [&](const FigureWord& w) { return rest == QLatin1String(w.word); });
    if (word == std::end(kFigureWords)) {
        throw bad(QStringLiteral("unknown figure %1").arg(quotedArgument(rest)));
    }
    typed.kind = word->kind;
    // The speed rule is checked only after the word is known: "nq@100" and a bare "distance" are
    // both refused.
    if (!word->speed && !typed.speedText.empty()) {
        throw bad(QStringLiteral("%1 takes no speed").arg(rest));
    }
    if (word->speed && typed.speedText.empty()) {
        throw bad(QStringLiteral("%1 needs a speed after '@'").arg(rest));
    }
    // The ":train" suffix is kept only for lambda and lambda-min; "tau@100:train" is refused.
    if (typed.curve == LambdaCurve::Train && typed.kind != FigureKind::Lambda &&
        typed.kind != FigureKind::LambdaMinimum) {
        throw bad(QStringLiteral("only λ has a train curve"));
    }
    return typed;
}

QStringList designFieldKeys() {
    QStringList keys;
    for (const DesignField& field : designFields()) {
        keys << QString::fromLatin1(quantityInfo(field.field).key);
    }
    return keys;
}

Quantity fieldOfOptionKey(const QString& option, const QString& key, const QStringList& allowed) {
    for (const QuantityInfo& info : quantities()) {
        // The key must both name a quantity and be in `allowed`; a key that is allowed but names
        // no quantity also ends in the error below.
        if (key == QLatin1String(info.key) && allowed.contains(key)) {
            return info.quantity;
        }
    }
    throw UsageError(QStringLiteral("--%1 must be one of %2, not %3")
                         .arg(option, allowed.join(u'|'), quotedArgument(key)));
}

// The fields that take a tolerance, for --help; any field of the sheet is
// read, and the study says why a count or a size takes none.
QStringList toleranceFieldKeys(bool onlyTaking) {
    QStringList keys;
    for (const QuantityInfo& info : quantities()) {
        // With onlyTaking false every quantity is listed, which is how parseTolerance accepts any
        // field of the sheet.
        if (!onlyTaking || takesTolerance(info.quantity)) {
            keys << QString::fromLatin1(info.key);
        }
    }
    return keys;
}

// "mass=5%:normal".
ToleranceAsTyped parseTolerance(const QString& given) {
    const auto bad = [&](const QString& why) {
        return UsageError(QStringLiteral("--tolerance %1: %2 (FIELD=AMOUNT[%][:uniform|:normal])")
                              .arg(quotedArgument(given), why));
    };
    ToleranceAsTyped typed;
    typed.given = given;
    QString rest = given;
    // At most one spread suffix is removed; with no suffix the spread stays Uniform. ":uniform" is
    // still stripped so that it does not end up in the amount.
    if (rest.endsWith(QLatin1String(":normal"))) {
        typed.spread = Spread::Normal;
        rest.chop(7);
    } else if (rest.endsWith(QLatin1String(":uniform"))) {
        rest.chop(8);
    }
    const qsizetype equals = rest.indexOf(u'=');
    if (equals < 0) {
        throw bad(QStringLiteral("no '=' between the field and its tolerance"));
    }
    typed.field =
        fieldOfOptionKey(QStringLiteral("tolerance"), rest.left(equals), toleranceFieldKeys(false));
    const QString amount = rest.mid(equals + 1);
    // "mass=%" is refused here, but an amount such as "mass=abc" is kept as text and checked only
    // later.
    if (amount.isEmpty() || amount == QLatin1String("%")) {
        throw bad(QStringLiteral("no amount after '='"));
    }
    typed.amountText = amount.toStdString();
    return typed;
}

std::size_t wholeOptionNumber(const QString& option, const QString& value, std::uint64_t low) {
    bool ok = false;
    // A text that does not read as an unsigned whole number, or lies outside `low` to 100000000,
    // raises the error. For example, "0" with low 1 is refused.
    const qulonglong number = value.toULongLong(&ok);
    if (!ok || number < low || number > 100000000ULL) {
        throw UsageError(QStringLiteral("--%1 takes a whole number from %2 to 100000000, not %3")
                             .arg(option)
                             .arg(low)
                             .arg(quotedArgument(value)));
    }
    return static_cast<std::size_t>(number);
}

}  // namespace welkor::cli
