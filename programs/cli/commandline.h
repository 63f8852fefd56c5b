#pragma once
// welkor-cli's command line read into a call, with QCommandLineParser over
// the tables of commands and options (optiontable.h).

#include <QStringList>

#include "options.h"

namespace welkor::cli {

// Reads the arguments (the program name first). --help and --version give
// the text to print. Throws UsageError, also for an output that is one of
// the inputs or another output, before anything is computed.
//
// Needs no application object: welkor-cli reads its arguments first, to
// know whether to start Qt Gui at all.
Invocation parseCommandLine(const QStringList& arguments);

// The short usage text that follows a usage error.
const char* usageText();

}  // namespace welkor::cli
