#pragma once
// The conditions of a brake assessment as the user gives them: the curve
// speeds chosen (whole km/h), the permitted speed, the gradient and the
// adhesion limit as typed, and the curve. The texts are read as the sheet's
// fields are read, with the separator in force, so that "0,15" typed in the
// window, given to the tool or kept in a vehicle file is the same value
// everywhere. The window keeps them in its session, vehicle files keep them,
// the tool's options set them.

#include <optional>
#include <string>
#include <vector>

#include "conditions.h"
#include "errors.h"
#include "sheet.h"

namespace welkor {

struct ConditionTexts {
    // Curve speeds chosen, ascending; empty: every curve speed up to the
    // permitted speed.
    std::vector<int> speedsKmh;
    std::string permittedSpeed;  // "Prędkość maksymalna", km/h
    std::string gradient;        // "Pochylenie", ‰, positive uphill
    std::string adhesionLimit;   // "Granica przyczepności"
    LambdaCurve curve = LambdaCurve::SingleVehicle;
    std::string trainLength;  // "Długość pociągu", m
    TrainCategory category = TrainCategory::Passenger;

    bool operator==(const ConditionTexts&) const = default;
};

// The defaults of the conditions, their numbers written with the separator
// ("120", "0", "0,15" or "0.15", "400"), the single-vehicle curve, a
// passenger train, no speed chosen.
ConditionTexts defaultConditionTexts(char decimalSeparator);

// The conditions the texts say, checked as an assessment checks them
// (checkConditions). Throws a WelkorError: the conversion error of a text,
// or the condition that does not hold; `failed`, if given, names the
// condition.
AssessmentConditions readConditions(const ConditionTexts& texts, char decimalSeparator,
                                    std::optional<Condition>* failed = nullptr);

// Conditions given over others: by the tool's options over a vehicle
// file's, by a figure's own curve, by the fields a window shows. An edit
// that is not given leaves the condition beneath it.
struct ConditionEdits {
    std::optional<std::vector<int>> speedsKmh;
    std::optional<std::string> permittedSpeed;
    std::optional<std::string> gradient;
    std::optional<std::string> adhesionLimit;
    std::optional<LambdaCurve> curve;
    std::optional<std::string> trainLength;
    std::optional<TrainCategory> category;
};

// The texts of `base` (a vehicle file's conditions, the session's, or the
// defaults) with each edit given over them.
ConditionTexts conditionTextsOver(const ConditionTexts& base, const ConditionEdits& edits);

// The one reading of the conditions that every command and window uses:
// those `base` holds with the edits over them, read and checked as
// readConditions reads them (and throwing as it does).
AssessmentConditions readConditionsOver(const ConditionTexts& base, const ConditionEdits& edits,
                                        char decimalSeparator,
                                        std::optional<Condition>* failed = nullptr);

// A list of speeds as an option gives it: whole numbers separated by commas
// or spaces ("100,120", "100 120"), each at most once, in any order; the
// result ascending. Throws a WelkorError naming the item that is not a
// whole number. Whether each is a curve speed is the assessment's check.
std::vector<int> readSpeedList(const std::string& text);

// "100, 120" for the speeds; "" for none.
std::string speedListText(const std::vector<int>& speedsKmh);

// An error of an assessment as the window's error box and the tool show it
// (the full stop added): a number that does not read or a floating-point
// fault, which do not say where they came from, after the caption of the
// condition or the field they came from ("Pochylenie: 'x' is not a valid
// floating point value.", "Masa: Floating point division by zero."); a
// fault under a condition's value is said in Polish ("Pochylenie: przy tej
// wartości obliczenie hamowania wychodzi poza zakres liczb.").
std::string assessmentErrorText(const WelkorError& error, std::optional<Condition> condition,
                                std::optional<SheetField> field);

}  // namespace welkor
