#pragma once
// The brake assessment's conditions a welkor-cli call gives: the options
// over those of one vehicle's file, or over the defaults for several
// vehicles; read by the one reading the windows use too.

#include "conditiontexts.h"
#include "jsontext.h"
#include "options.h"

namespace welkor::cli {

// The conditions' texts for a call: those `base` holds (one vehicle's file,
// or the defaults for several vehicles), each option given over them.
ConditionTexts callConditionTexts(const Invocation& call, const ConditionTexts& base);

// The conditions `base` holds with `edits` (the call's options, and what
// else the call sets, such as a figure's curve) over them. Throws a
// UsageError whose message names the condition that does not read or hold,
// and the option when an option gave a gradient out of range.
AssessmentConditions readCallConditions(const ConditionTexts& base, const ConditionEdits& edits,
                                        char decimalSeparator);

// The conditions as the member "conditions" of a JSON object: the curve
// (key and label), the speeds assessed, the permitted speed, the gradient
// and the adhesion limit, numbers with the digits of their precision.
void conditionsJson(JsonText& json, const AssessmentConditions& conditions);

}  // namespace welkor::cli
