#pragma once
// `margins --merge`: the parts of a study run in shards (partcommands.h)
// joined into the whole study's outputs, byte for byte those of the study
// run in one process.

#include "options.h"
#include "outputs.h"
#include "printer.h"

namespace welkor::cli {

// Reads the parts of call.design.mergeParts, checks that they make one
// whole study, and shows it as runMargins would. Returns the exit status.
int runMarginsMerge(const Invocation& call, const OutputsModule& outputs, const Printer& print);

}  // namespace welkor::cli
