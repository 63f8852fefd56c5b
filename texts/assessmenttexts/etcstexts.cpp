/*
 * Turns the ETCS conversion model and its comparison with the simulation into Polish text. It
 * produces fixed-decimal numbers for speeds, decelerations, times and distances, a line describing
 * the train, one line per brake with λ0, V_lim and build-up time, tables of deceleration steps and
 * of stopping distances, and the refusal message for a train outside the model. Every number goes
 * through the numberformat helpers with the caller's decimal separator, so one comparison reads
 * alike wherever it is shown. The refusal text reads the assessment's lowest-λ stop and widens its
 * decimals until it differs from the broken limit.
 */
#include "etcstexts.h"

#include "numberformat.h"

namespace welkor {

namespace {

// As many significant digits as a figure here can need.
constexpr int kPrecision = 12;

// Anything but Emergency reads as the service brake, so the word after "Hamowanie" is one of
// exactly two forms.
std::string brakeName(EtcsBrake brake) {
    return brake == EtcsBrake::Emergency ? "nagłe" : "służbowe";
}

// λ beside a limit it lies beyond: with one decimal, as everywhere, unless
// the limit would read the same ("30,0%" for a λ of 29,96 refused as below
// 30 %); then with as many more as tell them apart.
constexpr int kLambdaMostDecimals = 6;

// Starts at one decimal and adds one while both texts match, stopping at kLambdaMostDecimals. For
// example, 29,96 against 30 reads "30,0" both ways at one decimal, so the loop moves to two and
// returns "29,96". If the texts still match at six decimals, that six-decimal text is returned
// anyway.
std::string lambdaBesideLimit(Extended percent, Extended limit, char separator) {
    int decimals = 1;
    while (decimals < kLambdaMostDecimals &&
           lambdaText(percent, separator, decimals) == lambdaText(limit, separator, decimals)) {
        ++decimals;
    }
    return lambdaText(percent, separator, decimals);
}

}  // namespace

// The four formatters differ only in their decimals and all pass kPrecision as the precision, so
// the step tables, the figure lines and the distance table share one number style.
std::string etcsSpeedText(Extended kmh, char decimalSeparator) {
    return formatFixed(kmh, kPrecision, 2, decimalSeparator);
}

std::string etcsDecelerationText(Extended ms2, char decimalSeparator) {
    return formatFixed(ms2, kPrecision, 4, decimalSeparator);
}

std::string etcsTimeText(Extended seconds, char decimalSeparator) {
    return formatFixed(seconds, kPrecision, 2, decimalSeparator);
}

std::string etcsDistanceText(Extended metres, char decimalSeparator) {
    return formatFixed(metres, kPrecision, 1, decimalSeparator);
}

std::string etcsTrainLine(const EtcsComparison& comparison, int lambdaSpeedKmh,
                          char decimalSeparator) {
    // The λ shown is the model input's lambdaPercent at lambdaText's default decimals, while the
    // speed in parentheses comes from the caller and not from the comparison.
    const ConversionInputs& inputs = comparison.model.inputs;
    return std::string("Pociąg ") + trainCategoryInfo(inputs.category).label + ", " +
           formatGeneral(inputs.trainLengthM, decimalSeparator) + " m, nastawienie " +
           brakePositionInfo(inputs.position).key + "; λ pojazdu " +
           lambdaText(inputs.lambdaPercent, decimalSeparator) + " (najmniejszy w ocenie, przy " +
           std::to_string(lambdaSpeedKmh) + " km/h)";
}

std::vector<std::string> etcsFigureLines(const EtcsComparison& comparison, char decimalSeparator) {
    const ConversionModel& model = comparison.model;
    std::vector<std::string> lines;
    // Emergency is listed first, so the result always holds two lines in that order, and the pairs
    // hold pointers into the model rather than copies of the BrakeSteps.
    for (const auto& [brake, steps] : {std::pair{EtcsBrake::Emergency, &model.emergency},
                                       std::pair{EtcsBrake::Service, &model.service}}) {
        lines.push_back(
            "Hamowanie " + brakeName(brake) + ": λ0 " +
            formatGeneral(steps->lambda0, decimalSeparator, 6) + "%, V_lim " +
            etcsSpeedText(steps->vLimKmh, decimalSeparator) + " km/h, czas narastania " +
            etcsTimeText(brake == EtcsBrake::Emergency ? model.tEmergencyS : model.tServiceS,
                         decimalSeparator) +
            " s");
    }
    return lines;
}

TextTable etcsStepsTable(const BrakeSteps& steps, char decimalSeparator) {
    TextTable table;
    table.headers = {"Od [km/h]", "Do [km/h]", "Opóźnienie [m/s²]"};
    // Rows follow the stored order of the steps, and a step without toKmh is the open top band,
    // shown as "powyżej".
    for (const DecelerationStep& step : steps.steps) {
        table.rows.push_back(
            {etcsSpeedText(step.fromKmh, decimalSeparator),
             step.toKmh ? etcsSpeedText(*step.toKmh, decimalSeparator) : std::string("powyżej"),
             etcsDecelerationText(step.decelerationMs2, decimalSeparator)});
    }
    return table;
}

TextTable etcsDistanceTable(const EtcsComparison& comparison, char decimalSeparator) {
    TextTable table;
    table.headers = {"Prędkość [km/h]", "ETCS [m]", "Symulacja [m]", "Różnica [m]"};
    for (const EtcsStop& stop : comparison.stops) {
        table.rows.push_back(
            {std::to_string(stop.speedKmh), etcsDistanceText(stop.distanceM, decimalSeparator),
             etcsDistanceText(stop.simulatedDistanceM, decimalSeparator),
             etcsDistanceText(stop.distanceM - stop.simulatedDistanceM, decimalSeparator)});
    }
    return table;
}

std::string etcsRefusalText(const ConversionLimitError& error, const VehicleAssessment& assessment,
                            char decimalSeparator) {
    const std::string message = error.what();
    const ConversionLimit limit = error.limit();
    // Only the two λ limits get the vehicle's λ appended; any other limit shows the error's own
    // message in the box format.
    if (limit != ConversionLimit::LambdaBelow && limit != ConversionLimit::LambdaAbove) {
        return errorBoxMessage(message);
    }
    // The quoted λ is the assessment's lowest, with that stop's speed. The bound is whichever end
    // of the model's range was crossed, so lambdaBesideLimit widens the decimals against that very
    // value.
    const AssessedStop& lowest = assessment.lambdaMinStop();
    const Extended bound =
        limit == ConversionLimit::LambdaBelow ? kConversionLambdaMin : kConversionLambdaMax;
    return errorBoxMessage(message + " (λ pojazdu " +
                           lambdaBesideLimit(lowest.lambdaPercent, bound, decimalSeparator) +
                           ", najmniejszy w ocenie, przy " + std::to_string(lowest.speedKmh) +
                           " km/h)");
}

const char* etcsSourceNote() {
    return "Model przeliczeniowy ETCS: opóźnienia i czasy narastania z procentu masy hamującej "
           "według wymagań systemowych ETCS (załącznik o modelach hamowania).";
}

}  // namespace welkor
