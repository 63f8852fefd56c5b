#pragma once
// A margin study in shards: `margins --shard K/N --output FILE` computes
// one contiguous range of the samples into a part file (mergecommand.h
// joins the parts). And a fleet in shards: `assess --shard K/N`, and
// `margins --shard K/N` over several vehicle files, over its range of the
// --sheet files.

#include <optional>

#include "designstudy.h"
#include "montecarlo.h"
#include "options.h"
#include "printer.h"

namespace welkor::cli {

// What --shard must be given with; throws UsageError.
void checkShardCall(const Invocation& call);

// Computes the samples of setup.range and writes them with the study's
// definition into call.output. Returns the exit status.
int runMarginsShard(const Invocation& call, const SheetNumbers& sheet, const MarginsStudy& study,
                    const Figure& figure, const MonteCarloSetup& setup, const Printer& print);

// The range of the --sheet files that a fleet's shard takes; nothing
// without --shard, or for the one vehicle of a margin study (whose shard
// takes a range of the samples).
std::optional<SampleRange> fleetShard(const Invocation& call);

}  // namespace welkor::cli
