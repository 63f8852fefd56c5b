#pragma once
// The main window's title while it shows the model's state:
// "Welkor 0.1  t: 40,22; v: -0,01; l: 648,92; p: 0,01; s: 3,80"
// (elapsed time s, speed km/h, distance m, brake pipe and cylinder bar).

#include <optional>
#include <string>

#include "brakingmodel.h"

namespace welkor {

// The five values of the status line as it writes them, without their
// names: elapsed time s, speed km/h, distance m, brake pipe and brake
// cylinder pressure bar.
struct StatusValues {
    std::string timeS;
    std::string speedKmh;
    std::string distanceM;
    std::string pipeBar;
    std::string cylinderBar;
};

// The state the title shows before any run: a stop about to start from
// 100 km/h (the single nearest 27.777779 m/s).
inline constexpr float kInitialTitleSpeedMs = 27.777779f;
inline constexpr float kInitialTitlePipeBar = 5.0f;

// Composes the title from the five single values; the speed is shown in
// km/h. Nothing is clamped: a speed just below zero shows its minus sign.
std::string statusLine(float timeS, float speedMs, float distanceM, float pipeBar,
                       float cylinderBar, char decimalSeparator);

// The same of a model state.
std::string statusLine(const ModelState& state, char decimalSeparator);

// The five values as the status line writes them.
StatusValues statusValues(float timeS, float speedMs, float distanceM, float pipeBar,
                          float cylinderBar, char decimalSeparator);

StatusValues statusValues(const ModelState& state, char decimalSeparator);

// The five values read back from a status line as composed above (a title
// that is not one gives nothing): what a window or a record showed last,
// for those who spell it out.
std::optional<StatusValues> readStatusLine(const std::string& line);

// The title at start-up, and the state it shows.
std::string initialStatusLine(char decimalSeparator);
ModelState initialTitleState();

}  // namespace welkor
