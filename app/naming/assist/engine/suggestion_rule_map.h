#pragma once

#include "app/naming/rules/rename_rule.h"

#include <nlohmann/json_fwd.hpp>

namespace vlx {

// A rule from the loose JSON object a language model answers with: "type"
// (a rule type's exact value name, else template; absent counts as template),
// "scope" (a scope's exact value name, else filenameOnly for a regexReplace
// rule and fullName for every other type), "pattern" (empty when absent) and
// "replacement" ("{name}{ext}" when absent), each read in its text form (null counts as absent).
// Every other key is ignored and every other field keeps its default; a value
// that is not an object gives the default template rule. The rule is as the
// model wrote it: callers pass it through storableSuggestedRule before
// offering it.
RenameRule ruleFromSuggestionMap(const nlohmann::ordered_json& object);

}  // namespace vlx
