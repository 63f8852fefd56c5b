#pragma once
// The brake assessment's conditions a welkor-cli call gives: the options
// over those of one vehicle's file, or over the defaults for several
// vehicles; read as the window reads them.

#include "conditiontexts.h"
#include "options.h"

namespace welkor::cli {

// The conditions' texts for a call: those `base` holds (one vehicle's file,
// or the defaults for several vehicles), each option given over them.
ConditionTexts callConditionTexts(const Invocation& call, const ConditionTexts& base);

// The conditions the texts say. Throws a UsageError whose message names the
// condition that does not read or hold.
AssessmentConditions readCallConditions(const ConditionTexts& texts, char decimalSeparator);

}  // namespace welkor::cli
