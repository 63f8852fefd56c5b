/*
 * Checks and runs sharded work. checkShardCall rejects option combinations before anything is
 * computed. fleetShard turns --shard K/N of a fleet into a range of the --sheet files through
 * shardOf. runMarginsShard computes one sample range of a single-vehicle margin study, with
 * progress shown and interrupts polled, and streams it with the study's definition into the part
 * file that checkPartOutput accepted. Outcomes of the computation become exit statuses; only a
 * FileError from writing is caught.
 */
#include "partcommands.h"

#include <QIODevice>

#include <algorithm>
#include <limits>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "designtext.h"
#include "errors.h"
#include "filereader.h"
#include "filewriter.h"
#include "interrupt.h"
#include "progresstext.h"
#include "studypart.h"
#include "writers.h"

namespace welkor::cli {

namespace {

// A part goes into a file named as one, or to standard output; a file that
// is there is replaced only when it is a part (or empty), so that a
// mistyped name does not put a part in place of other work.
void checkPartOutput(const QString& path) {
    // Standard output is always accepted as a part's destination.
    if (isStandardStream(path)) {
        return;
    }
    if (!path.endsWith(QLatin1String(".welkor-part"))) {
        throw UsageError(
            QStringLiteral("--output '%1': a part's file name ends with .welkor-part (the merge "
                           "takes part-*.welkor-part), or give - for standard output")
                .arg(path));
    }
    // Only a regular file that would be replaced has its start inspected; otherwise the name is
    // accepted here.
    if (!replacesRegularFile(path)) {
        return;
    }
    QByteArray start;
    try {
        // The callback keeps at most 64 bytes of the first piece and returns false, so only the
        // file's start is looked at, however large it is.
        readFileInPieces(path, std::numeric_limits<qint64>::max(), Pipes::Refused,
                         [&start](const char* data, qint64 size) {
                             start.append(data, std::min<qint64>(size, 64));
                             return false;
                         });
    } catch (const FileError& e) {
        // A file that cannot be read becomes a usage error with the reader's message.
        throw UsageError(QString::fromUtf8(e.what()));
    }
    // An empty file may be replaced; any other file must start as a study part.
    if (!start.isEmpty() && !isStudyPartStart(std::string_view(
                                start.constData(), static_cast<std::size_t>(start.size())))) {
        throw UsageError(
            QStringLiteral("--output '%1' is a file that is not a part of a study: it is not "
                           "replaced; remove it or name another file")
                .arg(path));
    }
}

}  // namespace

// The checks below apply only to a margin study of one vehicle or none; with several sheets,
// --shard splits the files instead.
void checkShardCall(const Invocation& call) {
    // Over several vehicle files, --shard takes a range of the files.
    if (call.command == Command::Margins && call.sheetFiles.size() <= 1) {
        // --shard and --output come as a pair: margins --shard 2/4 without --output throws, and so
        // does --output without --shard.
        if (call.design.shard && call.output.isEmpty()) {
            throw UsageError("margins --shard needs --output FILE.welkor-part for its part");
        }
        if (!call.design.shard && !call.output.isEmpty()) {
            throw UsageError("margins --output writes a shard's part: give it with --shard K/N");
        }
        // --format and --plot belong to the merge, so a shard given either is rejected.
        if (call.design.shard && (call.formatGiven || !call.plot.isEmpty())) {
            throw UsageError(
                "a shard writes only its part: give --format and --plot to the "
                "--merge of the parts");
        }
        if (call.design.shard) {
            checkPartOutput(call.output);
        }
    }
    // An assess shard takes a range of the --sheet files, so it needs some.
    if (call.command == Command::Assess && call.design.shard && call.sheetFiles.isEmpty()) {
        throw UsageError("assess --shard splits the --sheet files: give them");
    }
}

std::optional<SampleRange> fleetShard(const Invocation& call) {
    // The shard splits files for every assess call, and for margins only with more than one sheet.
    const bool overFiles = call.command == Command::Assess ||
                           (call.command == Command::Margins && call.sheetFiles.size() > 1);
    if (!overFiles || !call.design.shard) {
        return std::nullopt;
    }
    // The range is taken over the count of --sheet files, with K and N as given to --shard.
    return shardOf(static_cast<std::size_t>(call.sheetFiles.size()), call.design.shard->first,
                   call.design.shard->second);
}

int runMarginsShard(const Invocation& call, const SheetNumbers& sheet, const MarginsStudy& study,
                    const Figure& figure, const MonteCarloSetup& setup, const Printer& print) {
    const char sep = call.decimalSeparator;
    // setup.range must be set when this is called.
    const SampleRange range = *setup.range;
    const InterruptWatch interrupt;
    MonteCarloResult mc;
    {
        TerminalProgress progress(WorkPieces::Samples,
                                  [&print](const std::string& text) { print.err(text); });
        StudyWatch watch;
        watch.progress = progress.callback();
        // The stop request polls the interrupt flag that the InterruptWatch above watches for.
        watch.stopRequested = [] { return InterruptWatch::interrupted(); };
        mc = monteCarlo(sheet, figure, setup, watch);
    }
    // Checked in this order: a stop, then a problem, then a sample failure, each with its own exit
    // status. A stop reports figures done against range.count, for example 300 of 1000 samples.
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
        // A copy of the study carrying this run's setup, so the failure text describes the sample
        // as it was drawn.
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
    // The figures are moved into the part; mc.figures is not used after this.
    part.figures = std::move(mc.figures);
    try {
        // In pieces: the part's figures are not copied once more.
        writeFile(call.output, [&part](QIODevice& device) {
            // Each piece the encoder produces is written to the device as it comes, so the encoded
            // part is never held whole.
            encodeStudyPart(part, [&device](std::string_view piece) {
                device.write(piece.data(), static_cast<qint64>(piece.size()));
            });
        });
    } catch (const FileError& e) {
        // A write failure prints its error line and exits as failed, not as a usage error.
        print.err(errorLine(e));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace welkor::cli
