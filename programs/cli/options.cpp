/*
 * Quotes a command-line value for a usage message in English, and tells whether any of the call's
 * three output files is a standard stream.
 */
#include "options.h"

#include "fileerror.h"

namespace welkor::cli {

QString quotedArgument(const QString& value) {
    return QString::fromStdString(
        quotedText(value.toStdString(), MessageLanguage::English, "'", "'"));
}

bool Invocation::fileToStandardOutput() const {
    return isStandardStream(writeSheet) || isStandardStream(plot) || isStandardStream(output);
}

}  // namespace welkor::cli
