/*
 * Tells whether the sheet, plot or report path passes isStandardStream.
 */
#include "options.h"

#include "fileerror.h"

namespace welkor::cli {

bool Invocation::fileToStandardOutput() const {
    return isStandardStream(writeSheet) || isStandardStream(plot) || isStandardStream(output);
}

}  // namespace welkor::cli
