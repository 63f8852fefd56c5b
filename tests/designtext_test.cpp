/*
 * Checks the texts the program shows: σ of the friction factor read through readFrictionSigma and
 * its problem messages, the margins summary, messages about physical ranges, and the failure
 * messages that name a figure in the genitive. Expected texts are written out in full with ',' as
 * the separator, so any change in wording or number format shows as a mismatch. CannotCompute
 * passes one FloatError through tornadoFailureText, sampleFailureText and solveOutcomeText, so the
 * three must name the figure alike.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "designtext.h"
#include "sheetfixture.h"

namespace welkor {
namespace {

using testing_support::bits;

struct SigmaCase {
    const char* typed;
    // A fraction, 0.1 for ten per cent. Ignored when a problem is expected.
    Extended sigma;  // when read
    std::optional<FrictionSigmaProblem> problem;
    const char* message;  // with "," as the separator; "" when read
};

class FrictionSigma : public testing::TestWithParam<SigmaCase> {};

TEST_P(FrictionSigma, OneMeaningWhateverTheSeparator) {
    const SigmaCase& c = GetParam();
    // readFrictionSigma takes no separator, so "0,1", "0.1" and "10%" must all read to the same
    // 0.1.
    const FrictionSigmaReading reading = readFrictionSigma(c.typed);
    EXPECT_EQ(reading.problem, c.problem);
    if (!c.problem) {
        EXPECT_EQ(bits(reading.sigma), bits(c.sigma));
    }
    // The message is built with ',', so its numbers show a comma whatever was typed.
    EXPECT_EQ(frictionSigmaProblemText(reading, ','), c.message);
}

// A bare 10 or 12,5 gets BareAboveOne, which asks whether a percentage was meant. A bare 1 gets
// AboveBound instead: read as a fraction it is 100%, beyond the 50% bound. 0.5 and 50% sit on the
// bound and read. "0,1.5" mixes separators and is not a number.
INSTANTIATE_TEST_SUITE_P(
    Texts, FrictionSigma,
    testing::Values(
        SigmaCase{"10%", 0.1L, std::nullopt, ""}, SigmaCase{"0,1", 0.1L, std::nullopt, ""},
        SigmaCase{"0.1", 0.1L, std::nullopt, ""}, SigmaCase{" 2,5% ", 0.025L, std::nullopt, ""},
        SigmaCase{"0", 0, std::nullopt, ""}, SigmaCase{"50%", 0.5L, std::nullopt, ""},
        SigmaCase{"0.5", 0.5L, std::nullopt, ""},
        SigmaCase{"10", 0, FrictionSigmaProblem::BareAboveOne,
                  "Rozrzut tarcia 10: czy chodziło o 10%?"},
        SigmaCase{"12,5", 0, FrictionSigmaProblem::BareAboveOne,
                  "Rozrzut tarcia 12,5: czy chodziło o 12,5%?"},
        SigmaCase{"1", 0, FrictionSigmaProblem::AboveBound,
                  "Rozrzut tarcia 1 przekracza najwyższy dopuszczalny rozrzut 50%"},
        SigmaCase{"50,5%", 0, FrictionSigmaProblem::AboveBound,
                  "Rozrzut tarcia 50,5% przekracza najwyższy dopuszczalny rozrzut 50%"},
        SigmaCase{"-5%", 0, FrictionSigmaProblem::Negative,
                  "Rozrzut tarcia -5% musi być skończoną liczbą nieujemną"},
        SigmaCase{"", 0, FrictionSigmaProblem::NotANumber,
                  "Rozrzut tarcia „” nie jest liczbą: podaj go w procentach (10%) albo jako "
                  "ułamek (0,1)"},
        SigmaCase{"0,1.5", 0, FrictionSigmaProblem::NotANumber,
                  "Rozrzut tarcia „0,1.5” nie jest liczbą: podaj go w procentach (10%) albo "
                  "jako ułamek (0,1)"},
        SigmaCase{"%", 0, FrictionSigmaProblem::NotANumber,
                  "Rozrzut tarcia „%” nie jest liczbą: podaj go w procentach (10%) albo jako "
                  "ułamek (0,1)"}),
    [](const testing::TestParamInfo<SigmaCase>& info) {
        // gtest names allow only letters, digits and '_', so every other character becomes '_'.
        // The index keeps names apart: "0,1" at index 1 gives "t0_1_1" and "0.1" at index 2 gives
        // "t0_1_2". The leading 't' keeps the empty text's name from being only "_" and its index.
        std::string name;
        for (const char* c = info.param.typed; *c != 0; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
        }
        return "t" + name + "_" + std::to_string(info.index);
    });

TEST(MarginsText, AStudyWithSamplesThatDoNotStopSaysHowMany) {
    MarginsStudy study;
    study.figure.kind = FigureKind::StoppingDistance;
    MonteCarloSetup setup;
    // The setup's σ of friction is left at its default, which the summary prints as "σ 10,0%".
    setup.samples = 4;
    study.setup = setup;
    MonteCarloResult mc;
    mc.samples = 4;
    mc.seed = 1;
    mc.nominalFigure = 650;
    // The infinite figure stands for a sample that does not stop. notStopping counts it, and the
    // mean and standard deviation are labelled as taken over stopping samples only.
    mc.figures = {640, 660, HUGE_VALL, 650};
    mc.notStopping = 1;
    mc.mean = 650;
    mc.standardDeviation = 10;
    // The results are set by hand, not computed. The test fixes only how they print: infinite
    // quantiles appear as +∞ and 641,5 with two decimals.
    mc.quantiles = {641.5L, 655, HUGE_VALL, HUGE_VALL};
    mc.limit = Limit{700, LimitSide::Above};
    mc.beyondLimit = 1;
    mc.shareBeyondLimit = 0.25L;
    study.monteCarlo = mc;
    EXPECT_EQ(marginsSummaryText(study, ','),
              "Figura: droga hamowania z 100 km/h [m]\n"
              "Wartość arkusza: 650,00 m\n"
              "Monte Carlo, próbek: 4, ziarno 1, współczynnik tarcia σ 10,0%\n"
              "  Średnia (próbek, które się zatrzymują): 650,00 m\n"
              "  Odchylenie standardowe (próbek, które się zatrzymują): 10,00 m\n"
              "  Kwantyl 5%: 641,50 m\n"
              "  Kwantyl 50%: 655,00 m\n"
              "  Kwantyl 95%: +∞\n"
              "  Kwantyl 99,9%: +∞\n"
              "  Nie zatrzymuje się: 1 z 4 próbek (poza każdą granicą)\n"
              "  Powyżej 700,00 m: 25,0% (1 z 4)\n");
}

// Each message spells out the field's physical range, ≥ 0 kN for the spring and > 0 and ≤ 1 for
// efficiency. The spread message names its 50% cap.
TEST(MarginsText, ProblemsOfPhysicalRangesNameTheRange) {
    EXPECT_EQ(marginsProblemText({MarginsProblem::FieldOutOfRange, SheetField::Spring}),
              "Sprężyna: wartość arkusza leży poza zakresem fizycznym pola (≥ 0 kN), więc nie "
              "ma pojazdu, wokół którego rozrzucać");
    EXPECT_EQ(marginsProblemText({MarginsProblem::ToleranceBeyondRange, SheetField::Efficiency}),
              "Sprawność: tolerancja sięga tak daleko poza zakres fizyczny pola (> 0 i ≤ 1), że "
              "mniej niż 0,1% jej pasma to wartości fizyczne");
    EXPECT_EQ(marginsProblemText({MarginsProblem::FrictionSpreadTooWide, std::nullopt}),
              "Odchylenie standardowe współczynnika tarcia może wynosić najwyżej 50%");
}

// "Nie można obliczyć" takes the figure in the genitive: the words around
// the symbols decline ("drogi hamowania", "najniższego λ"), N/Q, λ and τ do
// not. Every kind of figure, on either λ curve where it has one, in each
// message that says a figure could not be computed or does not move.
struct CannotComputeCase {
    const char* name;
    FigureChoice figure;
    const char* genitive;
};

class CannotCompute : public testing::TestWithParam<CannotComputeCase> {};

TEST_P(CannotCompute, NamesTheFigureInTheGenitive) {
    const CannotComputeCase& c = GetParam();
    const std::string name = c.genitive;
    // One error for every message, so only the figure's name differs between cases. Its text
    // closes each message, with the final period in all but the solve message.
    const FloatError error(FloatFault::DivisionByZero);

    EXPECT_EQ(tornadoFailureText({std::nullopt, std::nullopt, error}, c.figure, ','),
              "Nie można obliczyć " + name + " arkusza: Floating point division by zero.");

    MarginsStudy study;
    study.figure = c.figure;
    EXPECT_EQ(sampleFailureText({std::nullopt, {}, error}, study, ','),
              "Nie można obliczyć " + name + " arkusza: Floating point division by zero.");
    // The sample at index 6 is shown as number 7, since the user counts samples from one.
    EXPECT_EQ(sampleFailureText({std::size_t{6}, {}, error}, study, ','),
              "Nie można obliczyć " + name + " w próbce nr 7: Floating point division by zero.");

    SolveStudy solve;
    solve.figure = c.figure;
    solve.request.field = SheetField::Pressure;
    solve.result.status = SolveStatus::FigureFailed;
    // The value is printed as typed, "4,5", with the field's unit.
    solve.result.failure = SolveFailure{{"4,5", 4.5L}, error, std::nullopt};
    EXPECT_EQ(solveOutcomeText(solve, ','), "Przy Ciśnienie = 4,5 bar nie można obliczyć " + name +
                                                ": Floating point division by zero");

    // "nie zmienia wartości …": the value of the figure, in the genitive too.
    SolveStudy still;
    // Low and high give the same figure, 62.25, so the lever is reported as not moving it. rfind
    // at position 0 checks only that the text starts with the expected sentence.
    still.figure = c.figure;
    still.request.field = SheetField::Lever;
    still.result.status = SolveStatus::DoesNotMove;
    still.result.low = SolvePoint{{"0,1", 0.1L}, 62.25L};
    still.result.high = SolvePoint{{"10", 10.0L}, 62.25L};
    const std::string text = solveOutcomeText(still, ',');
    EXPECT_EQ(text.rfind("Dźwignia nie zmienia wartości " + name + ": przy 0,1 i przy 10", 0), 0u)
        << text;
}

// The curve defaults to SingleVehicle, so only the train cases name a curve.
FigureChoice figureOf(FigureKind kind, Extended speedKmh,
                      LambdaCurve curve = LambdaCurve::SingleVehicle) {
    return {kind, speedKmh, curve};
}

// Speeds print with the ',' separator, as in 87,5. The train curve adds "(pociąg)", and N/Q and
// the τ figure keep symbols that do not decline.
INSTANTIATE_TEST_SUITE_P(
    Figures, CannotCompute,
    testing::Values(
        CannotComputeCase{"ratio", figureOf(FigureKind::BrakingRatio, 100), "N/Q"},
        CannotComputeCase{"distance", figureOf(FigureKind::StoppingDistance, 100),
                          "drogi hamowania z 100 km/h"},
        CannotComputeCase{"distance_decimal_speed", figureOf(FigureKind::StoppingDistance, 87.5L),
                          "drogi hamowania z 87,5 km/h"},
        CannotComputeCase{"lambda", figureOf(FigureKind::Lambda, 120), "λ przy 120 km/h"},
        CannotComputeCase{"lambda_train", figureOf(FigureKind::Lambda, 120, LambdaCurve::Train),
                          "λ przy 120 km/h (pociąg)"},
        CannotComputeCase{"lowest_lambda", figureOf(FigureKind::LambdaMinimum, 100),
                          "najniższego λ"},
        CannotComputeCase{"lowest_lambda_train",
                          figureOf(FigureKind::LambdaMinimum, 100, LambdaCurve::Train),
                          "najniższego λ (pociąg)"},
        CannotComputeCase{"adhesion", figureOf(FigureKind::AdhesionDemand, 100),
                          "τ max z 100 km/h"}),
    [](const testing::TestParamInfo<CannotComputeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace welkor
