#pragma once

#include "app/naming/rules/rename_rule.h"

#include <QList>
#include <QString>

#include <optional>

namespace vlx {

// The groups of ready-made patterns, in the order the Browse tab lists them.
enum class PatternCategory { General, Movies, Tv, Music, Images, Plex };

// Who made a suggestion.
inline constexpr auto kSuggestionSourceLocal = "local";
inline constexpr auto kSuggestionSourceIntent = "intent";
inline constexpr auto kSuggestionSourceStructuralDiff = "structural_diff";
inline constexpr auto kSuggestionSourceImported = "imported";
inline constexpr auto kSuggestionSourceLlm = "llm";

// One proposal of Pattern Assist: the rules it would add to a profile, with a
// title, how sure the producer is (0 to 1; 0 cannot be applied) and who made it.
struct RuleSuggestion {
    QString label;
    RenameRule rule;
    // Further rules applied after `rule`, in order.
    QList<RenameRule> extraSteps;
    double confidence = 0.0;
    QString source;
    // Set only on suggestions browsed from the ready-made patterns.
    std::optional<PatternCategory> category;

    // `rule` followed by `extraSteps`.
    QList<RenameRule> steps() const;

    bool operator==(const RuleSuggestion&) const = default;
};

// The rule as a profile would hold it after storing and reading it back, or
// none when storing would change it (a text over the reader's limits, an
// invisible character) or its pattern cannot be used or draws a backtracking
// warning. Suggested rules come from typed examples, pasted text and outside
// services, so they pass the same reader and checks as a stored rule.
std::optional<RenameRule> storableSuggestedRule(const RenameRule& rule);

// A rule of the given type with the defaults of every field not named.
RenameRule makeRule(RenameRuleType type, const QString& pattern, const QString& replacement,
                    RenameRuleScope scope = RenameRuleScope::FilenameOnly);

// The suggestion of one rule, holding the rule as storableSuggestedRule gives
// it; none when that refuses the rule.
std::optional<RuleSuggestion> makeRuleSuggestion(const QString& label, const RenameRule& rule, double confidence,
                                                 const char* source);

// The text with every character that has a meaning in a regular expression
// preceded by a backslash, so the pattern matches the text itself.
QString escapeRegexText(const QString& text);

}  // namespace vlx
