#pragma once

#include "app/rename/rules/rename_rule.h"

#include <QList>
#include <QString>

#include <optional>

namespace vlx {

// The groups of the ready-made pattern library, in the order the Browse list
// shows them.
enum class PatternCategory { General, Movies, Tv, Music, Images, Plex };

// Who made a suggestion.
inline constexpr auto kSuggestionSourceLocal = "local";
inline constexpr auto kSuggestionSourceIntent = "intent";
inline constexpr auto kSuggestionSourceStructuralDiff = "structural_diff";
inline constexpr auto kSuggestionSourceImported = "imported";
inline constexpr auto kSuggestionSourceLlm = "llm";

// One proposal of Pattern Assist: a titled list of rules the user may add to
// a profile. Its steps are `rule` followed by `extraSteps`.
struct RuleSuggestion {
    QString label;
    RenameRule rule;
    QList<RenameRule> extraSteps;
    // 0 to 1; a suggestion at 0 cannot be applied.
    double confidence = 0;
    QString source;
    // Set only on suggestions browsed from the library.
    std::optional<PatternCategory> category;

    QList<RenameRule> steps() const;
};

// The rule as a stored profile would hold it: written as rule JSON and read
// back by the one rule reader. None when reading it back changes it (the
// reader empties an unusable or risky pattern, or cuts an over-long text), so
// a suggestion never offers a rule that would not survive being saved.
std::optional<RenameRule> storableSuggestionRule(const RenameRule& rule);

// Whether every step of the suggestion survives being stored unchanged.
bool isStorableSuggestion(const RuleSuggestion& suggestion);

}  // namespace vlx
