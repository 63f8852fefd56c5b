#pragma once
// The words of design and margins, in Polish, for the window, the tool and
// the report alike: the figure of interest and its unit, a figure written
// as the program shows it, a field's value with its unit, a tolerance, what
// a solve found (or why it found nothing), what makes a margin study's
// input unusable and a figure that failed. Numbers carry the separator in
// force.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "designstudy.h"
#include "studymemory.h"

namespace welkor {

// "N/Q", "droga hamowania z 100 km/h", "λ przy 120 km/h", "najniższe λ",
// "τ max z 100 km/h"; the train curve adds " (pociąg)".
std::string figureName(const FigureChoice& choice, char decimalSeparator);
// "%", "m", or "" for τ.
std::string figureUnit(FigureKind kind);
// The name and the unit in brackets: "droga hamowania z 100 km/h [m]".
std::string figureCaption(const FigureChoice& choice, char decimalSeparator);
// An infinite figure (a vehicle that does not stop) reads "+∞" or "−∞".
// A figure as the program shows it: N/Q and λ with one decimal and "%"
// ("62,3%"), a distance with two and " m" ("648,92 m"), τ with three
// ("0,139"). Within a solve's tolerance of a target, a figure shows as the
// target does.
std::string figureText(FigureKind kind, Extended value, char decimalSeparator);
// The same number without its unit, for a table whose header names it.
std::string figureNumber(FigureKind kind, Extended value, char decimalSeparator);
// A solve's tolerance: "± 0,05", "± 0,5 m", "± 0,0005".
std::string toleranceOfFigureText(FigureKind kind, char decimalSeparator);

// "Ciśnienie [bar]", "Siłowniki".
std::string fieldCaption(Quantity field);
// A value of a field as the text typed into the sheet to give it, with the
// separator in force: "4.23", "14\"".
std::string fieldText(const FieldValue& value, char decimalSeparator);
// A field's text with its unit: "4,23 bar", "73 t", "105%", "2", "14\"".
std::string fieldValueText(Quantity field, const std::string& text);
// "± 0,1 bar", "± 5%", with ", rozkład normalny" for a normal spread.
std::string toleranceText(const FieldTolerance& tolerance, char decimalSeparator);

// The target of a solve: "N/Q 70% ± 0,05".
std::string solveTargetText(const SolveStudy& study, char decimalSeparator);
// What the solve found, in one sentence without its closing full stop
// (the edge that shows it as a message adds it): the answer and its figure,
// the values on either side of a target between two whole numbers or table
// sizes, or why nothing meets it (out of reach, with the figure nearest the
// target and where it lies; the field does not move the figure; a figure
// that failed, naming the field at fault; bounds that hold nothing); the
// other values that meet the target ("inne rozwiązania: …") and bounds
// clipped to the field's possible values.
std::string solveOutcomeText(const SolveStudy& study, char decimalSeparator);

// σ of the friction factor as a user types it, read one way in the window
// and the tool: a per cent ("10%") or a fraction with either separator
// ("0,1", "0.1") both mean 10 %. A bare number above 1 is taken for a per
// cent without its sign and refused, and so is a σ above 50 %
// (kMaxFrictionSigma).
enum class FrictionSigmaProblem : std::uint8_t {
    NotANumber,
    Negative,      // or not finite
    BareAboveOne,  // "10": did you mean 10%?
    AboveBound,    // above 50 %
};
struct FrictionSigmaReading {
    std::string typed;   // without the spaces around it
    Extended sigma = 0;  // the fraction: 0.1 for 10 %
    std::optional<FrictionSigmaProblem> problem;
};
FrictionSigmaReading readFrictionSigma(std::string_view typed);
// The problem in one sentence: "Rozrzut tarcia 10: czy chodziło o 10%?".
std::string frictionSigmaProblemText(const FrictionSigmaReading& reading, char decimalSeparator);

// A field's physical range: "> 0 t", "≥ 0 kN", "> 0 i ≤ 1", "≥ 100%".
std::string physicalRangeText(Quantity field, char decimalSeparator);
// How a Monte Carlo study draws its samples, for the report and the window:
// only physical vehicles, what is drawn again, nothing else cut, and a
// vehicle that does not stop counted as beyond every limit.
std::string drawingRuleText();

// A margin study's input that cannot be used, naming the field.
std::string marginsProblemText(const MarginsInputProblem& problem);
// A figure of a tornado that could not be computed: of the sheet, or at an
// end of a field's band.
std::string tornadoFailureText(const TornadoFailure& failure, const FigureChoice& figure,
                               char decimalSeparator);
// A sample of a Monte Carlo study whose figure could not be computed, with
// what it drew.
std::string sampleFailureText(const SampleFailure& failure, const MarginsStudy& study,
                              char decimalSeparator);
// "5%", "50%", "95%", "99,9%": the quantiles a study gives, in this order.
std::string quantileLabel(int index, char decimalSeparator);
// A share of the samples, 0 to 1, in per cent with one decimal: "27,5%".
std::string shareText(Extended share, char decimalSeparator);

// What a margin study found, a line each: the figure and the sheet's
// figure; each field's band (its tolerance, the values at its ends and
// their figures, the widest first); the Monte Carlo study's samples, seed,
// friction spread, mean, standard deviation, quantiles and the share beyond
// the limit. Only the parts the study ran (a stopped study has no
// statistics). The samples whose vehicle does not stop get a line of their
// own; the mean and the standard deviation are then those of the others,
// and the quantiles they reach read "+∞" (λ: "−∞").
std::string marginsSummaryText(const MarginsStudy& study, char decimalSeparator);

// A study too large for the memory left, without the closing full stop:
// "Badanie 10000000 próbek potrzebuje około 400 MB pamięci, a limit pamięci
// procesu (ulimit -v) pozostawia mu 300 MB; zmniejsz liczbę próbek".
std::string memoryShortfallText(const MemoryShortfall& shortfall);

// A probability as the study of a rare event gives it, to three significant
// digits: "1,02E-6", "0,0312", "0" (formatGeneral).
std::string probabilityText(Extended probability, char decimalSeparator);
// Why the levels of a subset simulation cannot work, without the closing
// full stop: "prawdopodobieństwo poziomu 0,5 leży poza zakresem od 0,1 do
// 0,3, …" with the reason, the seeds a level lacks, or the samples a level
// may have at most.
std::string subsetProblemText(SubsetProblem problem, const SubsetSetup& setup,
                              char decimalSeparator);
// What a subset simulation found, a line each, after the lines of the
// figure and its band: the levels' size, p0, the seed and the friction
// spread; each level's threshold, its share and that share's coefficient of
// variation; the probability beyond the limit with its coefficient of
// variation, or that the levels stopped short of the limit (the figure they
// reached and the bound of the probability); the figures computed and how
// many vehicles of them did not stop; the mean of what the samples beyond
// the limit drew.
std::string subsetSummaryText(const MarginsStudy& study, char decimalSeparator);

}  // namespace welkor
