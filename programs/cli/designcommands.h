#pragma once
// welkor-cli's `solve` and `margins`: what their options must say
// together, and the two commands, which
// print their results as text, JSON or CSV and draw the margins' charts
// through the drawing module.

#include <functional>
#include <string>
#include <vector>

#include "designstudy.h"
#include "options.h"
#include "outputs.h"
#include "printer.h"
#include "studymemory.h"

namespace welkor::cli {

// What the options of `solve` and `margins` must say together: solve needs
// --vary and --target and takes one vehicle, margins --figure (also for
// its --limit), and over several vehicles neither --output nor --plot.
// Throws UsageError.
void checkDesignCall(const Invocation& call);

// Each returns the exit status: 0 a result, 1 a failed calculation, a
// target out of reach or an output not written, 2 a vehicle file that
// cannot be read, a number of an option that does not read, or a margin
// study's input that cannot be used.
int runSolve(const Invocation& call, const Printer& print);
// margins over several --sheet files studies each vehicle alike, under the
// options' conditions, and writes the studies one after another (--shard:
// those of its range of the files); a vehicle that cannot be studied is
// named on standard error, the others still studied, and the call fails.
int runMargins(const Invocation& call, const OutputsModule& outputs, const Printer& print);

// Whether a margin study's run fits in the memory the process may still
// take, its chart included. With WELKOR_SHOW_MEMORY_ESTIMATE set, the peak
// it expects (what the process holds now and the run's need, in bytes)
// goes to standard error first.
std::optional<MemoryShortfall> marginsMemoryShortfall(const Invocation& call, const Figure& figure,
                                                      std::size_t samples,
                                                      const StudyMemoryRun& run,
                                                      const Printer& print);

// A finished margin study as the call asks for it: its text or JSON on
// standard output (the CSV's rows went out as the samples came), its plot.
int showMarginsStudy(const Invocation& call, const MarginsStudy& study, const Figure& figure,
                     const OutputsModule& outputs, const Printer& print);
// The CSV of a margin study: its first line, and the row of sample `index`
// (from 0).
std::string marginsCsvHeaderLine(const MarginsStudy& study);
std::string marginsCsvLine(std::size_t index, const SampleDraw& draw, Extended value,
                           FigurePrecision precision);

}  // namespace welkor::cli
