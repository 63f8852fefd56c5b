#pragma once
// welkor-cli etcs: what a train-protection onboard unit makes of each
// vehicle's braked weight percentage under the call's conditions, train
// and brake position: the deceleration steps, the build-up times, and the
// model's stopping distances beside the simulated ones.

#include "designcommands.h"
#include "options.h"

namespace welkor::cli {

// Assesses the call's vehicles as assess does, then converts each, and
// writes the result in the call's format. Returns the exit status: the one
// vehicle file that cannot be read and conditions that do not read or hold
// are usage errors (2); a vehicle outside the model's limits, or one that
// could not be assessed, is named on standard error with the reason (1).
int runEtcs(const Invocation& call, const Printer& print);

}  // namespace welkor::cli
