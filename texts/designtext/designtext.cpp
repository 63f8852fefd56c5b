/*
 * Builds the Polish texts for the design studies: names and units of the figure of interest, field
 * values with their units, the one-line outcome of a solve, the reading of a typed friction
 * spread, messages for rejected margin inputs and failed samples, and multi-line summaries of
 * tornado, Monte Carlo and subset simulation runs. Numbers pass through formatGeneral or
 * formatFixed with the caller's separator, while field values keep the text the study stored, with
 * only the separator changed. Small helpers such as declinedFigureName, fieldIs and pointText
 * supply the grammatical pieces that the outcome texts join. Nothing here computes a study; each
 * function reads a finished SolveStudy or MarginsStudy.
 */
#include "designtext.h"

#include <cmath>

#include "designfield.h"
#include "errors.h"
#include "numberformat.h"
#include "numberreader.h"

namespace welkor {

namespace {

std::string general(Extended value, char separator) {
    return formatGeneral(value, separator);
}

// "Ciśnienie = 4,23 bar".
std::string fieldIs(Quantity field, const std::string& text) {
    // The text is used as given, so callers must already have put the separator into it, usually
    // through fieldText.
    return std::string(quantityInfo(field).label) + " = " + fieldValueText(field, text);
}

// "4,23 bar (N/Q 70,0%)": a value and its figure.
std::string pointText(const SolveStudy& study, const SolvePoint& point, char separator) {
    // Uses the figure's nominative name and figureText with its unit, giving one "value (figure)"
    // piece for the neighbour and bracket texts.
    return fieldValueText(study.request.field, fieldText(point.value, separator)) + " (" +
           figureName(study.figure, separator) + " " +
           figureText(study.figure.kind, point.figure, separator) + ")";
}

// That bounds were moved into the field's physical range, or nothing.
std::string clippedText(const SolveStudy& study, char separator) {
    const std::optional<SolveBounds>& bounds = study.result.bounds;
    // An absent bounds record, or bounds that kept both ends, yields an empty string, which
    // callers test before appending.
    if (!bounds || !(bounds->lowClipped || bounds->highClipped)) {
        return {};
    }
    return "granice przycięte do możliwych wartości pola: " +
           physicalRangeText(study.request.field, separator);
}

// Why a solve had no bracket to search.
std::string invalidBoundsReason(const SolveStudy& study, char separator) {
    const SolveRequest& r = study.request;
    // A field without a DesignField entry has no default bracket, so both bounds must be given;
    // otherwise a missing end falls back to that field's range. The checks run in this order, and
    // the first failing one gives the reason.
    const DesignField* range = findDesignField(r.field);
    if (range == nullptr && (!r.low || !r.high)) {
        return "pole nie ma własnego zakresu doboru: podaj obie granice";
    }
    const Extended low = r.low ? *r.low : range->low;
    const Extended high = r.high ? *r.high : range->high;
    // NaN and infinity are caught here, before the order check, so the next message speaks only of
    // bounds in the wrong order or equal bounds.
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return "granica nie jest liczbą skończoną";
    }
    if (!(low < high)) {
        return "dolna granica musi być mniejsza od górnej";
    }
    const std::optional<SolveBounds>& bounds = study.result.bounds;
    // Bounds present but empty after being clipped into the field's physical range.
    if (bounds && !(bounds->low < bounds->high)) {
        return "między granicami nie ma możliwych wartości pola, które leżą " +
               physicalRangeText(r.field, separator);
    }
    // Reached only when every earlier check passed; the remaining reason is worded by the kind of
    // values the field takes, either table sizes or integers.
    return fieldValues(r.field) == FieldValues::TableSizes
               ? "między granicami leży mniej niż dwa rozmiary z tabeli średnic"
               : "między granicami leży mniej niż dwie liczby całkowite";
}

// "; inne rozwiązania: 35 bar (700,12 m)", or nothing.
std::string othersText(const SolveStudy& study, char separator) {
    const SolveResult& r = study.result;
    std::string text;
    // The first other crossing brings the "; inne rozwiązania: " prefix and later ones a comma, so
    // no others gives an empty string.
    for (const SolvePoint& other : r.others) {
        text += (text.empty() ? "; inne rozwiązania: " : ", ") +
                fieldValueText(study.request.field, fieldText(other.value, separator)) + " (" +
                figureText(study.figure.kind, other.figure, separator) + ")";
    }
    return text;
}

// Why the sheet's calculations do not read a constant of a law.
std::string notReadReason(Quantity quantity) {
    // Only three wordings exist. GFillTime names the G setting, ConstantMu names the constant
    // material, and any other law quantity, or none, is worded as read only by the parametric
    // material through kMaterialItems.
    const std::optional<LawQuantity> law = quantity.lawQuantity();
    if (law == LawQuantity::GFillTime) {
        return "tę wartość czyta tylko nastawienie G, a arkusz ma nastawienie P";
    }
    const auto material =
        law == LawQuantity::ConstantMu ? BlockMaterial::Constant : BlockMaterial::Parametric;
    return std::string("tę wartość czyta tylko materiał „") +
           kMaterialItems[static_cast<std::size_t>(material)] + "”, a arkusz ma inny";
}

// A message without its closing full stop, which the edge adds.
std::string withoutFullStop(std::string message) {
    // At most one trailing full stop is removed, and an empty message stays empty.
    if (!message.empty() && message.back() == '.') {
        message.pop_back();
    }
    return message;
}

}  // namespace

namespace {

// The figure's name in the nominative or, after "obliczyć", in the
// genitive; the symbols N/Q, λ and τ do not decline, the words around them
// do.
std::string declinedFigureName(const FigureChoice& choice, char separator, bool genitive) {
    // Distance, N/Q and τ return at once, so the "(pociąg)" suffix is only ever added to the two λ
    // kinds, the same ones FigureChoice::hasCurve names. Only the distance and the lowest λ change
    // form in the genitive.
    std::string name;
    const std::string speed = general(choice.speedKmh, separator) + " km/h";
    switch (choice.kind) {
        case FigureKind::BrakingRatio:
            return "N/Q";
        case FigureKind::StoppingDistance:
            return (genitive ? "drogi hamowania z " : "droga hamowania z ") + speed;
        case FigureKind::Lambda:
            name = "λ przy " + speed;
            break;
        case FigureKind::LambdaMinimum:
            name = genitive ? "najniższego λ" : "najniższe λ";
            break;
        case FigureKind::AdhesionDemand:
            return "τ max z " + speed;
    }
    return choice.curve == LambdaCurve::Train ? name + " (pociąg)" : name;
}

// "drogi hamowania z 100 km/h", as in "nie można obliczyć drogi hamowania".
std::string figureGenitive(const FigureChoice& choice, char separator) {
    return declinedFigureName(choice, separator, true);
}

// Shared opening of the failure texts, for example "Nie można obliczyć drogi hamowania z 100
// km/h".
std::string cannotComputeText(const FigureChoice& choice, char separator) {
    return "Nie można obliczyć " + figureGenitive(choice, separator);
}

}  // namespace

std::string figureName(const FigureChoice& choice, char separator) {
    return declinedFigureName(choice, separator, false);
}

std::string figureUnit(FigureKind kind) {
    // τ is a bare ratio with no unit; N/Q and both λ figures are percentages.
    switch (kind) {
        case FigureKind::StoppingDistance:
            return "m";
        case FigureKind::AdhesionDemand:
            return "";
        default:
            return "%";
    }
}

std::string figureCaption(const FigureChoice& choice, char separator) {
    const std::string unit = figureUnit(choice.kind);
    // A kind without a unit gets no brackets, so τ's caption is the bare name while a distance
    // reads "… [m]".
    return figureName(choice, separator) + (unit.empty() ? "" : " [" + unit + "]");
}

std::string figureNumber(FigureKind kind, Extended value, char separator) {
    // Infinities of either sign skip the number formatting and show as a signed ∞.
    if (std::isinf(value)) {
        return value > 0 ? "+∞" : "−∞";
    }
    // Decimals by kind: two for a distance, three for τ, and one for the percentage figures, each
    // with 5 as the precision.
    switch (kind) {
        case FigureKind::StoppingDistance:
            // As the results log writes a distance.
            return formatFixed(value, 5, 2, separator);
        case FigureKind::AdhesionDemand:
            return formatFixed(value, 5, 3, separator);
        default:
            // As the sheet writes N/Q.
            return formatFixed(value, 5, 1, separator);
    }
}

std::string figureText(FigureKind kind, Extended value, char separator) {
    const std::string number = figureNumber(kind, value, separator);
    // An infinite value gets no unit, so "+∞" stands alone even for a distance.
    if (std::isinf(value)) {
        return number;
    }
    switch (kind) {
        case FigureKind::StoppingDistance:
            return number + " m";
        case FigureKind::AdhesionDemand:
            return number;
        default:
            return number + "%";
    }
}

std::string toleranceOfFigureText(FigureKind kind, char separator) {
    const std::string unit = figureUnit(kind);
    // Only a distance names its unit after the tolerance; the percentage figures and τ show the
    // bare number.
    return "± " + general(figureTolerance(kind), separator) + (unit == "m" ? " m" : "");
}

std::string fieldCaption(Quantity field) {
    const QuantityInfo& info = quantityInfo(field);
    const std::string unit = info.unit;
    // Inch sizes ("cal") and unitless quantities get no bracket, matching fieldValueText, which
    // leaves such texts bare.
    return std::string(info.label) + (unit.empty() || unit == "cal" ? "" : " [" + unit + "]");
}

std::string fieldText(const FieldValue& value, char separator) {
    // The stored text is reused rather than reformatted, with only its decimal separator replaced.
    return withDecimalSeparator(value.text, separator);
}

std::string fieldValueText(Quantity field, const std::string& text) {
    const std::string unit = quantityInfo(field).unit;
    if (unit.empty() || unit == "cal") {
        return text;  // a count, a ratio, or a size that carries its inch mark
    }
    // A percent sign attaches without a space and other units follow one, so "70%" but "4,23 bar".
    return unit == "%" ? text + "%" : text + " " + unit;
}

std::string toleranceText(const FieldTolerance& tolerance, char separator) {
    const std::string amount = general(tolerance.amount, separator);
    // A percent tolerance is relative and shows "%", while an absolute one carries the field's
    // unit. For example, 0,2 on a pressure field in bar reads "± 0,2 bar". Only a normal spread is
    // named; any other spread adds nothing.
    std::string text =
        tolerance.percent ? "± " + amount + "%" : "± " + fieldValueText(tolerance.field, amount);
    if (tolerance.spread == Spread::Normal) {
        text += ", rozkład normalny";
    }
    return text;
}

std::string solveTargetText(const SolveStudy& study, char separator) {
    const FigureKind kind = study.figure.kind;
    const std::string unit = figureUnit(kind);
    // Target and unit join as "…m" for a distance and as "70%" for percent kinds, with nothing for
    // τ, followed by the fixed tolerance of that kind.
    return figureName(study.figure, separator) + " " + general(study.request.target, separator) +
           (unit == "m" ? " m" : unit) + " " + toleranceOfFigureText(kind, separator);
}

std::string solveOutcomeText(const SolveStudy& study, char separator) {
    const SolveResult& r = study.result;
    const Quantity field = study.request.field;
    const std::string label = quantityInfo(field).label;
    const std::string name = figureName(study.figure, separator);
    const std::string target = solveTargetText(study, separator);
    const auto figure = [&](Extended value) {
        return figureText(study.figure.kind, value, separator);
    };
    // "4,23 bar", and "Ciśnienie = 4,23 bar".
    const auto valueText = [&](const FieldValue& value) {
        return fieldValueText(field, fieldText(value, separator));
    };
    const auto fieldIsValue = [&](const FieldValue& value) {
        return fieldIs(field, fieldText(value, separator));
    };
    // Computed once and used both by after() and by the out-of-reach text, which puts it in
    // parentheses instead of after a semicolon.
    const std::string clipped = clippedText(study, separator);
    // What follows an answer: the other crossings, and bounds clipped.
    const auto after = [&] {
        return othersText(study, separator) + (clipped.empty() ? "" : "; " + clipped);
    };
    switch (r.status) {
        case SolveStatus::Reached: {
            std::string text = fieldIsValue(r.answer->value) + ": " + name + " " +
                               figure(r.answer->figure) + " (cel: " + target + ")";
            // Neighbours are compared by their stored text; when the answer is the below point the
            // neighbour is above, otherwise below, and identical below and above add nothing.
            if (r.below && r.above && r.below->value.text != r.above->value.text) {
                const SolvePoint& other =
                    r.below->value.text == r.answer->value.text ? *r.above : *r.below;
                text += "; sąsiednia wartość " + pointText(study, other, separator);
            }
            return text + after();
        }
        // Relies on below, above and answer all being set, and names the answer as the nearer of
        // the two to the target.
        case SolveStatus::BetweenValues:
            return "Cel „" + target + "” leży między " + pointText(study, *r.below, separator) +
                   " a " + pointText(study, *r.above, separator) +
                   "; bliżej celu: " + fieldIsValue(r.answer->value) + after();
        // Reports the extreme figure found between the field's ends and any clipping, but not
        // other crossings; "najwyżej" is used when the target lies above what the field can reach.
        case SolveStatus::TargetAboveReach:
        case SolveStatus::TargetBelowReach:
            return "Cel „" + target + "” jest poza zasięgiem: " + name + " wynosi co " +
                   (r.status == SolveStatus::TargetAboveReach ? "najwyżej " : "najmniej ") +
                   figure(r.answer->figure) + " (przy " + valueText(r.answer->value) +
                   ") w granicach pola " + label + " od " + valueText(r.low->value) + " do " +
                   valueText(r.high->value) + (clipped.empty() ? "" : " (" + clipped + ")");
        // Only the low end's figure is quoted, since both ends gave it; notRead adds why the sheet
        // never reads this field.
        case SolveStatus::DoesNotMove:
            return label + " nie zmienia wartości " + figureGenitive(study.figure, separator) +
                   ": przy " + valueText(r.low->value) + " i przy " + valueText(r.high->value) +
                   " wynosi ona " + figure(r.low->figure) +
                   (r.notRead ? " (" + notReadReason(field) + ")" : "");
        case SolveStatus::FigureFailed: {
            // The message loses its full stop, because text continues after it here.
            const std::string message = withoutFullStop(r.failure->error.what());
            if (r.failure->field) {
                // Not the varied value: another field's text stands in the way.
                return std::string(sheetFieldInfo(*r.failure->field).label) + ": " + message;
            }
            return "Przy " + fieldIsValue(r.failure->value) + " nie można obliczyć " +
                   figureGenitive(study.figure, separator) + ": " + message;
        }
        case SolveStatus::InvalidBounds:
            return "Granice doboru pola " + label + ": " + invalidBoundsReason(study, separator);
    }
    // Reached only for a status the switch does not list.
    return {};
}

// Trims spaces, keeps the trimmed text for messages, strips one trailing "%", then reads with
// whichever separator appears. Checks stop at the first problem, except AboveBound, which still
// stores sigma. For example, "15%" gives 0,15, "0,15" gives 0,15, and "15" is refused as
// BareAboveOne, whose message asks whether "15%" was meant.
FrictionSigmaReading readFrictionSigma(std::string_view typed) {
    FrictionSigmaReading reading;
    const std::size_t first = typed.find_first_not_of(' ');
    const std::size_t last = typed.find_last_not_of(' ');
    // Empty or all-space input leaves typed empty; last is then also npos, so testing first is
    // enough.
    reading.typed = first == std::string_view::npos
                        ? std::string()
                        : std::string(typed.substr(first, last - first + 1));
    std::string number = reading.typed;
    const bool percent = !number.empty() && number.back() == '%';
    if (percent) {
        number.pop_back();
    }
    // Either separator; a text with both reads as no number.
    const char separator = number.find(',') != std::string::npos ? ',' : '.';
    Extended value = 0;
    try {
        value = readNumber(number, separator);
    } catch (const WelkorError&) {
        reading.problem = FrictionSigmaProblem::NotANumber;
        return reading;
    }
    // NaN and infinity share the Negative problem, whose message asks for a finite non-negative
    // number.
    if (!std::isfinite(value) || value < 0) {
        reading.problem = FrictionSigmaProblem::Negative;
        return reading;
    }
    if (!percent && value > 1) {
        reading.problem = FrictionSigmaProblem::BareAboveOne;
        return reading;
    }
    reading.sigma = percent ? value / 100 : value;
    if (reading.sigma > kMaxFrictionSigma) {
        reading.problem = FrictionSigmaProblem::AboveBound;
    }
    return reading;
}

std::string frictionSigmaProblemText(const FrictionSigmaReading& reading, char separator) {
    const std::string what = "Rozrzut tarcia " + reading.typed;
    const std::string bound = general(kMaxFrictionSigma * 100, separator) + "%";
    // No problem gives an empty string, which callers can test.
    if (!reading.problem) {
        return {};
    }
    switch (*reading.problem) {
        case FrictionSigmaProblem::NotANumber:
            return "Rozrzut tarcia „" + reading.typed +
                   "” nie jest liczbą: podaj go w procentach (10%) albo jako ułamek (" +
                   withDecimalSeparator("0,1", separator) + ")";
        case FrictionSigmaProblem::Negative:
            return what + " musi być skończoną liczbą nieujemną";
        case FrictionSigmaProblem::BareAboveOne:
            return what + ": czy chodziło o " + reading.typed + "%?";
        case FrictionSigmaProblem::AboveBound:
            return what + " przekracza najwyższy dopuszczalny rozrzut " + bound;
    }
    return {};
}

// Each finite end adds a clause with an included or excluded sign, joined by " i "; for a unitless
// field excluding 0 and including 1 this reads "> 0 i ≤ 1". With no finite end the text is
// "dowolna wartość".
std::string physicalRangeText(Quantity field, char separator) {
    const PhysicalRange range = physicalRange(field);
    const auto value = [&](Extended v) { return fieldValueText(field, general(v, separator)); };
    std::string text;
    if (std::isfinite(range.low)) {
        text = (range.lowIncluded ? "≥ " : "> ") + value(range.low);
    }
    if (std::isfinite(range.high)) {
        text += (text.empty() ? "" : " i ") + std::string(range.highIncluded ? "≤ " : "< ") +
                value(range.high);
    }
    return text.empty() ? "dowolna wartość" : text;
}

// The G fill-time range inside is always written with a comma, whatever separator the caller uses.
std::string drawingRuleText() {
    return "Próbki to wyłącznie pojazdy fizyczne: wartość pola wylosowana poza jego zakresem "
           "fizycznym (masy, ciśnienie i przekładnia większe od 0, sprawność większa od 0 i "
           "najwyżej 1, siły sprężyny i nastawiacza co najmniej 0, współczynniki k1, k3 i k5 "
           "prawa parametrycznego większe od 0, stałe μ większe od 0 i najwyżej 1, k2 i k4 co "
           "najmniej 0, czas "
           "napełniania w nastawieniu G od " +
           general(kGFillTimeRangeS.low, ',') + " do " + general(kGFillTimeRangeS.high, ',') +
           " s) i współczynnik tarcia nie "
           "większy od 0 losuje się ponownie z kolejnych liczb tej samej próbki, a niczego "
           "więcej się nie obcina, więc ogony rozkładów zostają nietknięte; próbkę, w której "
           "pojazd się nie zatrzymuje, liczy się jako leżącą poza każdą granicą.";
}

// Every text here uses a comma separator. The field prefix is empty when the problem names no
// field, while FieldOutOfRange, QuantityNotRead and ToleranceBeyondRange dereference the field, so
// it must be set for them.
std::string marginsProblemText(const MarginsInputProblem& problem) {
    const std::string label =
        problem.field ? std::string(quantityInfo(*problem.field).label) + ": " : std::string();
    switch (problem.kind) {
        case MarginsProblem::FieldTakesNoTolerance:
            // A field without table sizes is worded as a count of pieces.
            return label +
                   (problem.field && fieldValues(*problem.field) == FieldValues::TableSizes
                        ? "rozmiar z tabeli średnic nie ma tolerancji"
                        : "liczba sztuk nie ma tolerancji") +
                   "; tolerancję mają pola o wartościach ciągłych";
        case MarginsProblem::FieldTwice:
            return label + "tolerancję podano dwa razy";
        case MarginsProblem::ToleranceNotValid:
            return label + "tolerancja musi być skończoną liczbą nieujemną";
        case MarginsProblem::FieldNotANumber:
            return label +
                   "tekst pola nie jest liczbą, więc nie ma wartości, wokół której "
                   "rozrzucać";
        case MarginsProblem::NoSamples:
            return "Liczba próbek musi być większa od zera";
        case MarginsProblem::FrictionSpreadNotValid:
            return "Odchylenie standardowe współczynnika tarcia musi być skończoną liczbą "
                   "nieujemną";
        case MarginsProblem::FrictionSpreadTooWide:
            return "Odchylenie standardowe współczynnika tarcia może wynosić najwyżej " +
                   general(kMaxFrictionSigma * 100, ',') + "%";
        case MarginsProblem::FieldOutOfRange:
            return label + "wartość arkusza leży poza zakresem fizycznym pola (" +
                   physicalRangeText(*problem.field, ',') +
                   "), więc nie ma pojazdu, wokół którego rozrzucać";
        case MarginsProblem::QuantityNotRead:
            return label + notReadReason(*problem.field) + ", więc jej rozrzut niczego nie zmienia";
        case MarginsProblem::ToleranceBeyondRange:
            return label + "tolerancja sięga tak daleko poza zakres fizyczny pola (" +
                   physicalRangeText(*problem.field, ',') + "), że mniej niż " +
                   shareText(kLeastPhysicalShare, ',') + " jej pasma to wartości fizyczne";
    }
    return {};
}

std::string tornadoFailureText(const TornadoFailure& failure, const FigureChoice& figure,
                               char separator) {
    // The physical-range wording needs both the field and the value; otherwise the place is either
    // that field value or " arkusza" for the sheet's own values.
    if (failure.outsidePhysicalRange && failure.field && failure.value) {
        return "Koniec pasma tolerancji " +
               fieldIs(*failure.field, fieldText(*failure.value, separator)) +
               " leży poza zakresem fizycznym pola (" +
               physicalRangeText(*failure.field, separator) +
               "), więc pasma nie można obliczyć: zmniejsz tolerancję tego pola";
    }
    const std::string where =
        failure.field && failure.value
            ? " przy " + fieldIs(*failure.field, fieldText(*failure.value, separator))
            : " arkusza";
    return cannotComputeText(figure, separator) + where + ": " +
           errorBoxMessage(failure.error.what());
}

std::string sampleFailureText(const SampleFailure& failure, const MarginsStudy& study,
                              char separator) {
    const std::string cannot = cannotComputeText(study.figure, separator);
    // No index means the nominal sheet itself failed, not a drawn sample.
    if (!failure.index) {
        return cannot + " arkusza: " + errorBoxMessage(failure.error.what());
    }
    std::string drawn;
    // Drawn values pair with tolerances by position, up to the shorter list, and the friction
    // factor is listed only when it differs from 1.
    for (std::size_t i = 0; i < failure.draw.values.size() && i < study.tolerances.size(); ++i) {
        drawn += (i > 0 ? ", " : "") + fieldIs(study.tolerances[i].field,
                                               formatGeneral(failure.draw.values[i], separator, 6));
    }
    if (failure.draw.frictionFactor != 1) {
        drawn += std::string(drawn.empty() ? "" : ", ") + "współczynnik tarcia × " +
                 formatGeneral(failure.draw.frictionFactor, separator, 6);
    }
    // The index is zero-based, so index 0 is shown as "nr 1".
    return cannot + " w próbce nr " + std::to_string(*failure.index + 1) +
           (drawn.empty() ? "" : " (" + drawn + ")") + ": " + errorBoxMessage(failure.error.what());
}

std::string quantileLabel(int index, char separator) {
    // The order matches p5, p50, p95 and p999 in marginsSummaryText; "99,9%" is written with a
    // comma and converted to the caller's separator.
    static const char* const kLabels[] = {"5%", "50%", "95%", "99,9%"};
    return withDecimalSeparator(kLabels[index], separator);
}

std::string shareText(Extended share, char separator) {
    // A fraction becomes a percentage with one decimal, so 0,0123 reads "1,2%".
    return formatFixed(share * 100, 5, 1, separator) + "%";
}

std::string marginsSummaryText(const MarginsStudy& study, char sep) {
    const FigureKind kind = study.figure.kind;
    const auto fig = [&](Extended v) { return figureText(kind, v, sep); };
    std::string text = "Figura: " + figureCaption(study.figure, sep) + "\n";
    // The nominal figure comes from the tornado when present, otherwise from Monte Carlo.
    if (study.tornado || study.monteCarlo) {
        text +=
            "Wartość arkusza: " +
            fig(study.tornado ? study.tornado->nominalFigure : study.monteCarlo->nominalFigure) +
            "\n";
    }
    if (study.tornado && !study.tornado->rows.empty()) {
        text += "Pasmo tolerancji:\n";
        for (const TornadoRow& row : study.tornado->rows) {
            text += "  " + std::string(quantityInfo(row.tolerance.field).label) + " " +
                    toleranceText(row.tolerance, sep) + ": " +
                    fieldValueText(row.tolerance.field, fieldText(row.low.value, sep)) + " → " +
                    fig(row.low.figure) + ", " +
                    fieldValueText(row.tolerance.field, fieldText(row.high.value, sep)) + " → " +
                    fig(row.high.figure) + "\n";
        }
    }
    // The Monte Carlo section is omitted when there is no result, nothing was drawn, the run was
    // stopped, or it failed.
    if (!study.monteCarlo || (study.monteCarlo->figures.empty() && study.monteCarlo->taken == 0) ||
        study.monteCarlo->stopped || study.monteCarlo->failure) {
        return text;
    }
    const MonteCarloResult& mc = *study.monteCarlo;
    text += "Monte Carlo, próbek: " + std::to_string(mc.samples) + ", ziarno " +
            std::to_string(mc.seed) +
            (study.setup && study.figure.kind != FigureKind::BrakingRatio
                 ? ", współczynnik tarcia σ " + shareText(study.setup->frictionSigma, sep)
                 : std::string()) +
            "\n";
    // When some samples did not stop, the mean and deviation are marked as taken over the stopping
    // samples only.
    const std::string ofStopping = mc.notStopping > 0 ? " (próbek, które się zatrzymują)" : "";
    text += "  Średnia" + ofStopping + ": " + fig(mc.mean) + "\n";
    text += "  Odchylenie standardowe" + ofStopping + ": " + fig(mc.standardDeviation) + "\n";
    const Extended values[] = {mc.quantiles.p5, mc.quantiles.p50, mc.quantiles.p95,
                               mc.quantiles.p999};
    for (int i = 0; i < 4; ++i) {
        text += "  Kwantyl " + quantileLabel(i, sep) + ": " + fig(values[i]) + "\n";
    }
    if (mc.notStopping > 0) {
        text += "  Nie zatrzymuje się: " + std::to_string(mc.notStopping) + " z " +
                std::to_string(mc.samples) + " próbek (poza każdą granicą)\n";
    }
    if (mc.limit) {
        text += std::string("  ") + (mc.limit->side == LimitSide::Above ? "Powyżej " : "Poniżej ") +
                fig(mc.limit->value) + ": " + shareText(mc.shareBeyondLimit, sep) + " (" +
                std::to_string(mc.beyondLimit) + " z " + std::to_string(mc.samples) + ")\n";
    }
    return text;
}

namespace {

// Whole megabytes, rounded up.
std::string megabytes(std::size_t bytes) {
    // Whole megabytes, rounded up: 1 byte gives 1 MB, exactly 2^20 gives 1 MB, and one byte more
    // gives 2 MB.
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    return std::to_string(bytes / kMegabyte + (bytes % kMegabyte != 0 ? 1 : 0)) + " MB";
}

}  // namespace

std::string memoryShortfallText(const MemoryShortfall& shortfall) {
    // processLimit decides whether the room is named as the process limit or as the system's
    // available memory.
    return "Badanie " + std::to_string(shortfall.samples) + " próbek potrzebuje około " +
           megabytes(shortfall.neededBytes) + " pamięci, a " +
           (shortfall.room.processLimit ? "limit pamięci procesu (ulimit -v) pozostawia mu "
                                        : "system ma dostępne ") +
           megabytes(shortfall.room.bytes) + "; zmniejsz liczbę próbek";
}

std::string probabilityText(Extended probability, char separator) {
    // Passes 3 as formatGeneral's precision for these probabilities.
    return formatGeneral(probability, separator, 3);
}

std::string subsetProblemText(SubsetProblem problem, const SubsetSetup& setup, char sep) {
    switch (problem) {
        case SubsetProblem::LevelProbabilityNotValid:
            return "prawdopodobieństwo poziomu " + general(setup.levelProbability, sep) +
                   " leży poza zakresem od " + general(kLeastLevelProbability, sep) + " do " +
                   general(kMostLevelProbability, sep) +
                   ", w którym sprawdzono, że wynik zgadza się ze ścisłym, a jego "
                   "współczynnik zmienności obejmuje rozrzut od ziarna do ziarna; przy większym "
                   "poziomów jest wiele, a ich krótkie łańcuchy są ze sobą tak powiązane, że "
                   "wynik rozrzuca się bardziej, niż mówi jego współczynnik zmienności";
        case SubsetProblem::TooFewLevelSamples:
            // The shown seed count comes from seedsOf for the setup's samples and level
            // probability, so the message states how far it falls short.
            return "próbek na poziom " + std::to_string(setup.levelSamples) +
                   ": poziom potrzebuje co najmniej " + std::to_string(kLeastSeeds) +
                   " ziaren, czyli próbek razy prawdopodobieństwo poziomu (tu " +
                   std::to_string(seedsOf(setup.levelSamples, setup.levelProbability)) + ")";
        case SubsetProblem::TooManyLevelSamples:
            return "próbek na poziom może być najwyżej " + std::to_string(kMostLevelSamples) +
                   ", nie " + std::to_string(setup.levelSamples);
    }
    return {};
}

std::string subsetSummaryText(const MarginsStudy& study, char sep) {
    std::string text = marginsSummaryText(study, sep);
    // Starts from the margins summary and adds the subset section only with both setup and result,
    // a run neither stopped nor failed, and at least one level.
    if (!study.subset || !study.subsetSetup || study.subset->stopped || study.subset->failure ||
        study.subset->levels.empty()) {
        return text;
    }
    const SubsetSetup& setup = *study.subsetSetup;
    const SubsetResult& r = *study.subset;
    const FigureKind kind = study.figure.kind;
    const auto fig = [&](Extended v) { return figureText(kind, v, sep); };
    const std::string side = r.limit.side == LimitSide::Above ? "powyżej " : "poniżej ";
    const auto variation = [&](Extended delta) {
        // A non-finite coefficient of variation reads "nieokreślony" rather than a number.
        return std::isfinite(delta) ? shareText(delta, sep) : std::string("nieokreślony");
    };
    text += "Symulacja podzbiorów, próbek na poziom: " + std::to_string(setup.levelSamples) +
            ", prawdopodobieństwo poziomu " + general(setup.levelProbability, sep) + ", ziarno " +
            std::to_string(r.seed) +
            (kind != FigureKind::BrakingRatio
                 ? ", współczynnik tarcia σ " + shareText(setup.frictionSigma, sep)
                 : std::string()) +
            "\n";
    for (std::size_t i = 0; i < r.levels.size(); ++i) {
        const SubsetLevel& level = r.levels[i];
        // Only the final level, and only when the limit was reached, is marked as the limit.
        const bool last = r.limitReached && i + 1 == r.levels.size();
        text += "  Poziom " + std::to_string(i + 1) + ": " + side + fig(level.threshold) +
                (last ? " (granica)" : "") + ": " + shareText(level.probability, sep) +
                " próbek, współczynnik zmienności " + variation(level.coefficientOfVariation) +
                "\n";
    }
    if (r.limitReached) {
        text += "  Prawdopodobieństwo " + side + fig(r.limit.value) + ": " +
                probabilityText(r.probability, sep) + ", współczynnik zmienności " +
                variation(r.coefficientOfVariation) +
                " (poziomy wzięte jako w pełni skorelowane; jako niezależne " +
                variation(r.variationIndependent) + ")\n";
    } else {
        const SubsetLevel& last = r.levels.back();
        const std::string bound = probabilityText(r.bound, sep);
        // A zero share at the last level states an upper bound on the probability when r.bound is
        // below 1; otherwise the figure is said not to approach the limit.
        if (last.probability == 0) {
            text += "  Granicy " + fig(r.limit.value) + " nie osiągnięto: żadna próbka poziomu " +
                    std::to_string(r.levels.size()) + " nie wyszła " + side + fig(last.threshold) +
                    (r.bound < 1 ? ", więc prawdopodobieństwo jest mniejsze niż " + bound
                                 : std::string(": figura nie zbliża się do granicy")) +
                    "\n";
        } else {
            text += "  Granicy " + fig(r.limit.value) + " nie osiągnięto: prawdopodobieństwo " +
                    side + fig(last.threshold) + " spadło do " + bound + "\n";
        }
    }
    text += "  Obliczeń figury: " + std::to_string(r.evaluations) + "\n";
    if (r.notStopping > 0) {
        text += "  Nie zatrzymuje się: " + std::to_string(r.notStopping) + " z " +
                std::to_string(r.evaluations) + " obliczeń (poza każdą granicą)\n";
    }
    if (r.beyondLimit > 0) {
        std::string means;
        for (std::size_t i = 0; i < study.tolerances.size(); ++i) {
            // r.meanBeyondLimit.values is indexed by the tolerances' positions, so the two must
            // line up.
            means +=
                (i > 0 ? ", " : "") + fieldIs(study.tolerances[i].field,
                                              formatGeneral(r.meanBeyondLimit.values[i], sep, 4));
        }
        // The friction factor mean is listed only for kinds other than N/Q and when a friction
        // spread was drawn.
        if (kind != FigureKind::BrakingRatio && setup.frictionSigma > 0) {
            means += std::string(means.empty() ? "" : ", ") + "współczynnik tarcia × " +
                     formatGeneral(r.meanBeyondLimit.frictionFactor, sep, 4);
        }
        text += "  Średnie " + std::to_string(r.beyondLimit) + " próbek " + side +
                "granicy: " + means + "\n";
    }
    return text;
}

}  // namespace welkor
