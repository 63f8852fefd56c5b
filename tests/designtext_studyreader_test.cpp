/*
 * Checks how the study's typed inputs are read: tolerance rows through readTolerances under either
 * decimal separator, the errors of readFigureChoice, readSolveRequest and readMonteCarloSetup, and
 * the meanings that empty inputs take from the call. Each test builds a StudyTexts, changes only
 * the input it is about, and compares the result bit for bit through bits or compares the error's
 * text. kNames supplies the input names that open the messages.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sheetfixture.h"
#include "studyreader.h"

namespace welkor {
namespace {

using testing_support::bits;

// The expected messages below open with these names: speed's with "Prędkość", the target's with
// "Cel", the high bound's with "Do", the limit's with "Granica".
const StudyInputNames kNames{"Prędkość", "Cel", "Od", "Do", "Granica"};

// One amount of a tolerance as the window's cell or the tool's option gives
// it, and what it means whatever the separator in force.
struct ToleranceCase {
    const char* typed;
    char separator;
    // A blank row such as "  " reads the same as an empty one: readTolerances returns no entry
    // rather than a zero tolerance.
    std::optional<Extended> amount;  // none: the row is empty, no tolerance
    bool percent;
};

class StudyTolerance : public testing::TestWithParam<ToleranceCase> {};

TEST_P(StudyTolerance, OneMeaningForTheWindowAndTheTool) {
    const ToleranceCase& c = GetParam();
    StudyTexts texts;
    texts.tolerances.push_back({SheetField::Mass, c.typed, Spread::Normal});
    const std::vector<FieldTolerance> read = readTolerances(texts, c.separator);
    if (!c.amount) {
        EXPECT_TRUE(read.empty());
        return;
    }
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].field, SheetField::Mass);
    EXPECT_EQ(read[0].spread, Spread::Normal);
    EXPECT_EQ(read[0].percent, c.percent);
    // Bits rather than a tolerance, so "2,5" under ',' and "2.5" under '.' must give exactly the
    // same long double.
    EXPECT_EQ(bits(read[0].amount), bits(*c.amount));
}

// The '%' may stand apart and have spaces around it, as in " 5 % ". The separator passed decides
// which of ',' and '.' is the decimal point.
INSTANTIATE_TEST_SUITE_P(Texts, StudyTolerance,
                         testing::Values(ToleranceCase{"5%", ',', 5, true},
                                         ToleranceCase{" 5 % ", ',', 5, true},
                                         ToleranceCase{"2,5", ',', 2.5L, false},
                                         ToleranceCase{"2.5", '.', 2.5L, false},
                                         ToleranceCase{"0,5%", ',', 0.5L, true},
                                         ToleranceCase{"  ", ',', std::nullopt, false},
                                         ToleranceCase{"", ',', std::nullopt, false}));

// A study whose every input reads: a solve for 70 of the default figure.
StudyTexts aSolveOf70() {
    // Only the target is filled, so every other text is left at its default. Each failing case
    // below then changes one input, and any error can come only from that input.
    StudyTexts texts;
    texts.target = "70";
    return texts;
}

// What does not read names the input where it was typed.
TEST(StudyReader, AnInputThatDoesNotReadIsNamed) {
    // An empty message marks a case whose refusal is checked by its problem instead of its text.
    const struct {
        const char* what;
        StudyTexts texts;
        const char* message;
    } cases[] = {
        {"speed",
         [] {
             StudyTexts t = aSolveOf70();
             t.figure = FigureKind::StoppingDistance;
             t.speed = "0";
             return t;
         }(),
         "Prędkość: podaj prędkość większą od zera."},
        {"target",
         [] {
             StudyTexts t = aSolveOf70();
             t.target = "x";
             return t;
         }(),
         "Cel: 'x' is not a valid floating point value."},
        {"bound",
         [] {
             StudyTexts t = aSolveOf70();
             t.target = "70";
             // A trailing separator makes the whole text fail to read, so the text is not cut
             // short at the second ','.
             t.high = "1,5,";
             return t;
         }(),
         "Do: '1,5,' is not a valid floating point value."},
        {"tolerance",
         [] {
             StudyTexts t = aSolveOf70();
             // The message quotes 'abc' without the '%', so the sign is taken off before the
             // number is read. It names the field rather than an entry of kNames.
             t.tolerances.push_back({SheetField::Pressure, "abc%", Spread::Uniform});
             return t;
         }(),
         "Tolerancja pola Ciśnienie: 'abc' is not a valid floating point value."},
        {"sigma",
         [] {
             StudyTexts t = aSolveOf70();
             // A bare 10 is refused as a likely percentage rather than read as σ = 10.
             t.frictionSigma = "10";
             return t;
         }(),
         "Rozrzut tarcia 10: czy chodziło o 10%?"},
        {"empty sigma",
         [] {
             StudyTexts t = aSolveOf70();
             // An empty σ does not fall back to the default, as an unset one does below. It is
             // refused as not a number.
             t.frictionSigma = "";
             return t;
         }(),
         ""},
        {"limit",
         [] {
             StudyTexts t = aSolveOf70();
             t.limit = "dużo";
             return t;
         }(),
         "Granica: 'dużo' is not a valid floating point value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reaching ADD_FAILURE means none of the three readers threw. The readers run in turn, so
        // a case fails at the first reader that refuses its input.
        try {
            const FigureChoice choice =
                readFigureChoice(c.texts, LambdaCurve::SingleVehicle, kNames, ',');
            readSolveRequest(c.texts, figureOfChoice(choice), kNames, ',');
            readMonteCarloSetup(c.texts, choice.kind, kNames, ',');
            ADD_FAILURE() << "read without an error";
        } catch (const FrictionSigmaRefusal& e) {
            if (*c.message != '\0') {
                EXPECT_STREQ(e.what(), c.message);
            } else {
                EXPECT_EQ(e.reading().problem, FrictionSigmaProblem::NotANumber);
            }
        } catch (const WelkorError& e) {
            // errorBoxMessage turns what() into the text the error box shows, and that text is
            // what the case names.
            EXPECT_EQ(errorBoxMessage(e.what()), c.message);
        }
    }
}

// The study's own curve goes over the conditions'; without one the
// conditions' holds. Bounds left empty are the field's own; σ not given is
// ten per cent; the limit lies on the side of the figure that fails.
TEST(StudyReader, WhatIsNotGivenTakesItsMeaningFromTheCall) {
    StudyTexts texts;
    texts.figure = FigureKind::Lambda;
    texts.speed = " 120 ";
    texts.target = "80";
    texts.low = " ";
    // With no curve in the texts, the curve passed to the call wins. Setting one on the next line
    // then overrides Train.
    EXPECT_EQ(readFigureChoice(texts, LambdaCurve::Train, kNames, ',').curve, LambdaCurve::Train);
    texts.curve = LambdaCurve::SingleVehicle;
    const FigureChoice choice = readFigureChoice(texts, LambdaCurve::Train, kNames, ',');
    EXPECT_EQ(choice.curve, LambdaCurve::SingleVehicle);
    // The spaces around " 120 " are trimmed before the speed is read.
    EXPECT_EQ(bits(choice.speedKmh), bits(Extended{120}));

    const SolveRequest request = readSolveRequest(texts, figureOfChoice(choice), kNames, ',');
    // A blank low bound and an untouched high bound both leave the request without a bound, so the
    // solve uses the field's own range.
    EXPECT_FALSE(request.low);
    EXPECT_FALSE(request.high);
    EXPECT_EQ(bits(request.target), bits(Extended{80}));

    texts.limit = "70";
    const MonteCarloSetup setup = readMonteCarloSetup(texts, choice.kind, kNames, ',');
    // An unset σ reads as 0.1, exactly.
    EXPECT_EQ(bits(setup.frictionSigma), bits(0.1L));
    ASSERT_TRUE(setup.limit);
    EXPECT_EQ(setup.limit->side, limitSideOf(FigureKind::Lambda));
    texts.frictionSigma = "0,2";
    // "0,2" as a fraction and "20%" read to the same bits.
    EXPECT_EQ(bits(readMonteCarloSetup(texts, choice.kind, kNames, ',').frictionSigma),
              bits(readMonteCarloSetup(
                       [&] {
                           StudyTexts percent = texts;
                           percent.frictionSigma = "20%";
                           return percent;
                       }(),
                       choice.kind, kNames, ',')
                       .frictionSigma));
}

}  // namespace
}  // namespace welkor
