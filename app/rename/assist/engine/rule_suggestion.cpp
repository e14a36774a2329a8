/*
 * Joins a suggestion's rules into one list and decides whether each of them comes back equal after
 * a round trip through rule JSON.
 */
#include "app/rename/assist/engine/rule_suggestion.h"

#include "app/rename/rules/rule_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vlx {

QList<RenameRule> RuleSuggestion::steps() const {
    QList<RenameRule> all{rule};
    all.append(extraSteps);
    return all;
}

std::optional<RenameRule> storableSuggestionRule(const RenameRule& rule) {
    const auto readBack = parseRenameRule(renameRuleToJson(rule));
    // The parse result is tested first, since an empty one has no rule to compare.
    if (!readBack || *readBack != rule) return std::nullopt;
    return *readBack;
}

bool isStorableSuggestion(const RuleSuggestion& suggestion) {
    const auto steps = suggestion.steps();
    return std::all_of(steps.begin(), steps.end(),
                       [](const RenameRule& step) { return storableSuggestionRule(step).has_value(); });
}

}  // namespace vlx
