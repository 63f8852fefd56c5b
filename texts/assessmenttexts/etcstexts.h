#pragma once
// What an ETCS onboard unit makes of the vehicle, as the window, the tool's
// text and the report show it, with the separator in force: the train as
// the unit is told it, the deceleration steps of each brake, the build-up
// times, and the model's stopping distances beside the simulated ones.

#include <string>
#include <vector>

#include "assessmenttexts.h"
#include "etcscomparison.h"

namespace welkor {

// Speeds of the steps with two decimals ("120,95"), decelerations with
// four ("0,8260"), times with two ("5,02"), distances with one ("606,5").
std::string etcsSpeedText(Extended kmh, char decimalSeparator);
std::string etcsDecelerationText(Extended ms2, char decimalSeparator);
std::string etcsTimeText(Extended seconds, char decimalSeparator);
std::string etcsDistanceText(Extended metres, char decimalSeparator);

// "Pociąg pasażerski, 400 m, nastawienie P; λ pojazdu 100,0% (najmniejszy
// w ocenie, przy 120 km/h)".
std::string etcsTrainLine(const EtcsComparison& comparison, int lambdaSpeedKmh,
                          char decimalSeparator);

// The lines of the figures: V_lim and λ0 of each brake and the build-up
// times.
std::vector<std::string> etcsFigureLines(const EtcsComparison& comparison, char decimalSeparator);

// The steps of one brake: from, to ("powyżej" above the last band),
// deceleration.
TextTable etcsStepsTable(const BrakeSteps& steps, char decimalSeparator);

// At each assessed speed the stopping distance: the model's ("ETCS"), the
// simulated one ("Symulacja"), and how much longer the model's is
// (negative: shorter).
TextTable etcsDistanceTable(const EtcsComparison& comparison, char decimalSeparator);

// The refusal of a train outside the model, as the error box shows it; a λ
// beyond the model's range is followed by the vehicle's own ("… mniejszy
// niż 30 % (λ pojazdu 27,4%, najmniejszy w ocenie, przy 120 km/h)"), with
// as many decimals as tell it from the limit.
std::string etcsRefusalText(const ConversionLimitError& error, const VehicleAssessment& assessment,
                            char decimalSeparator);

// A short note where the constants come from, for the window and the report.
const char* etcsSourceNote();

}  // namespace welkor
