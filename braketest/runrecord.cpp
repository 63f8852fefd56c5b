/*
 * Keeps the run's log lines and finished stops in memory, passing each appended line to the
 * optional listener.
 */
#include "runrecord.h"

#include "statusline.h"

namespace welkor {

RunRecord::RunRecord(char decimalSeparator) : title(initialStatusLine(decimalSeparator)) {}

void RunRecord::clearLog() {
    log.clear();
    stops.clear();
}

void RunRecord::appendLog(const std::string& line) {
    log.push_back(line);
    if (onLogLine) {
        onLogLine(line);
    }
}

}  // namespace welkor
