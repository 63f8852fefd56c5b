/*
 * Composes the main window title from five model values and reads such a title back into its value
 * texts. statusValues formats each value with the given separator, converting the speed to km/h
 * first. statusLine joins the program title with each name and value in a fixed order.
 * readStatusLine walks that same order, using each following name to mark where the current value
 * ends. The ModelState overloads only unpack a state, and initialTitleState supplies what the
 * title shows before any run.
 */
#include "statusline.h"

#include <iterator>
#include <string_view>

#include "extended.h"
#include "numberformat.h"
#include "units.h"
#include "version.h"

namespace welkor {

namespace {

// The names carry their own separators and leading spaces, so the line is a plain concatenation;
// readStatusLine relies on these same strings to split it again.
constexpr const char* kTimeName = "  t: ";
constexpr const char* kSpeedName = "; v: ";
constexpr const char* kDistanceName = "; l: ";
constexpr const char* kPipeName = "; p: ";
constexpr const char* kCylinderName = "; s: ";

}  // namespace

StatusValues statusValues(float timeS, float speedMs, float distanceM, float pipeBar,
                          float cylinderBar, char decimalSeparator) {
    return {formatFixed(timeS, 4, 2, decimalSeparator),
            formatFixed(kmhOf(speedMs), 5, 2, decimalSeparator),
            formatFixed(distanceM, 5, 2, decimalSeparator),
            formatFixed(pipeBar, 4, 2, decimalSeparator),
            formatFixed(cylinderBar, 4, 2, decimalSeparator)};
}

std::string statusLine(float timeS, float speedMs, float distanceM, float pipeBar,
                       float cylinderBar, char decimalSeparator) {
    const StatusValues values =
        statusValues(timeS, speedMs, distanceM, pipeBar, cylinderBar, decimalSeparator);
    return std::string(kProgramTitle) + kTimeName + values.timeS + kSpeedName + values.speedKmh +
           kDistanceName + values.distanceM + kPipeName + values.pipeBar + kCylinderName +
           values.cylinderBar;
}

std::optional<StatusValues> readStatusLine(const std::string& line) {
    const std::string_view text(line);
    // at starts just past the program title and then moves past each name and value in turn.
    std::size_t at = std::string_view(kProgramTitle).size();
    if (text.substr(0, at) != kProgramTitle) {
        return std::nullopt;
    }
    // Each value runs from after its name to the next name (the last to the
    // end); the values themselves hold no "; ".
    const char* const names[] = {kTimeName, kSpeedName, kDistanceName, kPipeName, kCylinderName};
    std::string StatusValues::*const fields[] = {&StatusValues::timeS, &StatusValues::speedKmh,
                                                 &StatusValues::distanceM, &StatusValues::pipeBar,
                                                 &StatusValues::cylinderBar};
    StatusValues values;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string_view name(names[i]);
        if (text.substr(at, name.size()) != name) {
            return std::nullopt;
        }
        at += name.size();
        // The next name is searched for only from at onward. A missing next name, or an empty
        // value, rejects the whole line. For example, after "  t: " the search for "; v: " ends
        // the time value.
        const std::size_t end =
            i + 1 < std::size(names) ? text.find(names[i + 1], at) : text.size();
        if (end == std::string_view::npos || end == at) {
            return std::nullopt;
        }
        values.*fields[i] = std::string(text.substr(at, end - at));
        at = end;
    }
    return values;
}

std::string statusLine(const ModelState& s, char decimalSeparator) {
    return statusLine(s.timeS, s.speedMs, s.distanceM, s.pipeBar, s.cylinderBar, decimalSeparator);
}

StatusValues statusValues(const ModelState& s, char decimalSeparator) {
    return statusValues(s.timeS, s.speedMs, s.distanceM, s.pipeBar, s.cylinderBar,
                        decimalSeparator);
}

ModelState initialTitleState() {
    ModelState state;
    state.timeS = 0;
    state.speedMs = kInitialTitleSpeedMs;
    state.distanceM = 0;
    state.pipeBar = kInitialTitlePipeBar;
    state.cylinderBar = 0;
    return state;
}

std::string initialStatusLine(char decimalSeparator) {
    return statusLine(initialTitleState(), decimalSeparator);
}

}  // namespace welkor
