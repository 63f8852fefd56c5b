#include "partcommands.h"

#include <QIODevice>

#include <string>
#include <utility>
#include <vector>

#include "designtext.h"
#include "errors.h"
#include "filewriter.h"
#include "interrupt.h"
#include "progresstext.h"
#include "studypart.h"
#include "writers.h"

namespace welkor::cli {

void checkShardCall(const Invocation& call) {
    // Over several vehicle files, --shard takes a range of the files.
    if (call.command == Command::Margins && call.sheetFiles.size() <= 1) {
        if (call.design.shard && call.output.isEmpty()) {
            throw UsageError("margins --shard needs --output FILE.welkor-part for its part");
        }
        if (!call.design.shard && !call.output.isEmpty()) {
            throw UsageError("margins --output writes a shard's part: give it with --shard K/N");
        }
        if (call.design.shard && (call.formatGiven || !call.plot.isEmpty())) {
            throw UsageError(
                "a shard writes only its part: give --format and --plot to the "
                "--merge of the parts");
        }
    }
    if (call.command == Command::Assess && call.design.shard && call.sheetFiles.isEmpty()) {
        throw UsageError("assess --shard splits the --sheet files: give them");
    }
}

std::optional<SampleRange> fleetShard(const Invocation& call) {
    const bool overFiles = call.command == Command::Assess ||
                           (call.command == Command::Margins && call.sheetFiles.size() > 1);
    if (!overFiles || !call.design.shard) {
        return std::nullopt;
    }
    return shardOf(static_cast<std::size_t>(call.sheetFiles.size()), call.design.shard->first,
                   call.design.shard->second);
}

int runMarginsShard(const Invocation& call, const SheetNumbers& sheet, const MarginsStudy& study,
                    const Figure& figure, const MonteCarloSetup& setup, const Printer& print) {
    const char sep = call.decimalSeparator;
    const SampleRange range = *setup.range;
    const InterruptWatch interrupt;
    MonteCarloResult mc;
    {
        TerminalProgress progress(WorkPieces::Samples,
                                  [&print](const std::string& text) { print.err(text); });
        StudyWatch watch;
        watch.progress = progress.callback();
        watch.stopRequested = [] { return InterruptWatch::interrupted(); };
        mc = monteCarlo(sheet, figure, setup, watch);
    }
    if (mc.stopped) {
        print.err("welkor-cli: " +
                  interruptedText(mc.figures.size(), range.count, WorkPieces::Samples) + ".\n");
        return kExitInterrupted;
    }
    if (mc.problem) {
        print.err("welkor-cli: " + marginsProblemText(*mc.problem) + ".\n");
        return kExitUsage;
    }
    if (mc.failure) {
        MarginsStudy failed = study;
        failed.setup = setup;
        print.err("welkor-cli: " + sampleFailureText(*mc.failure, failed, sep) + "\n");
        return kExitFailed;
    }
    StudyPart part;
    part.definition.sheet = sheet;
    part.definition.conditions = study.conditions;
    part.definition.figure = study.figure;
    part.definition.tolerances = study.tolerances;
    part.definition.frictionSigma = setup.frictionSigma;
    part.definition.limit = setup.limit;
    part.definition.histogramBins = setup.histogramBins;
    part.definition.samples = setup.samples;
    part.definition.seed = setup.seed;
    part.range = range;
    part.figures = std::move(mc.figures);
    const std::string bytes = encodeStudyPart(part);
    try {
        writeFile(call.output, [&bytes](QIODevice& device) {
            device.write(bytes.data(), static_cast<qint64>(bytes.size()));
        });
    } catch (const FileError& e) {
        print.err(errorLine(e));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace welkor::cli
