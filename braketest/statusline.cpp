/*
 * Builds the window title line from a stop's time, speed, distance and pipe and cylinder
 * pressures, each formatted with the given decimal separator.
 */
#include "statusline.h"

#include "extended.h"
#include "numberformat.h"
#include "units.h"
#include "version.h"

namespace welkor {

std::string statusLine(float timeS, float speedMs, float distanceM, float pipeBar,
                       float cylinderBar, char decimalSeparator) {
    // Speed alone is converted from m/s to km/h, in extended precision; the other figures are
    // shown in their stored units.
    const Extended speedKmh = static_cast<Extended>(speedMs) * kMsToKmh;
    std::string line = std::string(kProgramTitle) + "  t: ";
    line += formatFixed(timeS, 4, 2, decimalSeparator);
    line += "; v: ";
    line += formatFixed(speedKmh, 5, 2, decimalSeparator);
    line += "; l: ";
    line += formatFixed(distanceM, 5, 2, decimalSeparator);
    line += "; p: ";
    line += formatFixed(pipeBar, 4, 2, decimalSeparator);
    line += "; s: ";
    line += formatFixed(cylinderBar, 4, 2, decimalSeparator);
    return line;
}

std::string initialStatusLine(char decimalSeparator) {
    // Before any run, the title shows fixed start speed and pipe pressure, with zeros elsewhere.
    return statusLine(0.0f, kInitialTitleSpeedMs, 0.0f, kInitialTitlePipeBar, 0.0f,
                      decimalSeparator);
}

}  // namespace welkor
