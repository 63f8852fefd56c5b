#pragma once
// A design study as it is typed: the design window's edits and the tool's
// options fill the same texts, and this one reader gives every text one
// meaning. Numbers are read with the separator in force, as the sheet's
// fields are; a tolerance ending in "%" is in per cent of the field's
// value, otherwise in the field's unit; σ of the friction factor is read by
// readFrictionSigma ("10%" and "0,1" both ten per cent); a figure's speed
// is positive; an empty bound or limit is none.
//
// An input that does not read throws a WelkorError naming it by the name
// the edge gives it (the window's caption, the tool's option), so that the
// message points at the place where the text was typed.

#include <optional>
#include <string>
#include <vector>

#include "designstudy.h"
#include "designtext.h"
#include "solve.h"
#include "tolerance.h"

namespace welkor {

struct StudyTexts {
    FigureKind figure = FigureKind::BrakingRatio;
    std::string speed;                 // the figure's stop; not read where it has none
    std::optional<LambdaCurve> curve;  // none: the curve of the conditions
    // A solve.
    Quantity vary = SheetField::Pressure;
    std::string target;
    std::string low;   // empty: the field's own range
    std::string high;  // empty: the field's own range
    // A margin study.
    struct Tolerance {
        Quantity field = SheetField::Pressure;
        std::string amount;  // "0,1" in the field's unit or "5%"
        Spread spread = Spread::Uniform;
    };
    std::vector<Tolerance> tolerances;
    std::optional<std::string> frictionSigma;  // none: 10 %; an empty text does not read
    std::string limit;                         // empty: none
};

// What each input is called in the messages of the edge that reads it.
struct StudyInputNames {
    std::string speed;
    std::string target;
    std::string low;
    std::string high;
    std::string limit;
};

// σ of the friction factor that readFrictionSigma refuses; the reading says
// why, for the edge's own words (what() is the Polish sentence).
class FrictionSigmaRefusal : public WelkorError {
  public:
    FrictionSigmaRefusal(FrictionSigmaReading reading, char decimalSeparator);
    const FrictionSigmaReading& reading() const { return reading_; }

  private:
    FrictionSigmaReading reading_;
};

// One number of the study's input called `name`, read as every input is
// (the separator in force, the spaces around it left out); a text that does
// not read names the input.
Extended readStudyNumber(const std::string& name, const std::string& text, char decimalSeparator);

// The figure with its speed; the study's own curve over `conditionsCurve`.
FigureChoice readFigureChoice(const StudyTexts& texts, LambdaCurve conditionsCurve,
                              const StudyInputNames& names, char decimalSeparator);

// The solve of `figure` (the figure of the choice under the conditions).
SolveRequest readSolveRequest(const StudyTexts& texts, const Figure& figure,
                              const StudyInputNames& names, char decimalSeparator);

// The tolerances in the order typed; a tolerance whose amount is empty is
// none (the window's empty rows).
std::vector<FieldTolerance> readTolerances(const StudyTexts& texts, char decimalSeparator);

// The tolerances, σ and the limit of a Monte Carlo study of a figure of
// `kind`; the samples, seed and jobs are the caller's.
MonteCarloSetup readMonteCarloSetup(const StudyTexts& texts, FigureKind kind,
                                    const StudyInputNames& names, char decimalSeparator);

}  // namespace welkor
