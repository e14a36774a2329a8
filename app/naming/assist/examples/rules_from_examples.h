#pragma once

#include "app/naming/assist/rule_suggestion.h"

#include <QList>
#include <QString>

#include <optional>

namespace vlx {

// Rename rules inferred from file names the user typed with the names they
// want instead. Everything here is pure and offline. Names are compared
// without their extensions (stems, as the rule engine splits them).

// One example: a name as it is and as the user wants it; both trimmed and
// non-empty.
struct RenameExample {
    QString before;
    QString after;
};

// The detectors' suggestions (source "structural_diff") in the order swap,
// replace, move, insert, remove, then the case, separator and prefix/suffix
// hints (source "local"). No examples give no suggestions; examples that
// show nothing give the single zero-confidence "Could not infer a pattern"
// suggestion, which cannot be applied.
QList<RuleSuggestion> suggestFromExamples(const QList<RenameExample>& examples);

// The detectors alone, each giving at most one suggestion, and only one whose
// rule, run by the rename engine, turns every example's stem into the one
// wanted (an extension change is left to the user).
QList<RuleSuggestion> structuralDiffSuggestions(const QList<RenameExample>& examples);

// Two segments swapped around a separator (" and ", " & ", " vs ", ", ",
// " - " or a blank), shown by the first example and not contradicted by an
// unchanged name.
std::optional<RuleSuggestion> detectSwap(const QList<RenameExample>& examples);
// The same text replaced by the same text in at least two examples.
std::optional<RuleSuggestion> detectReplace(const QList<RenameExample>& examples);
// A word moved from the beginning of the name to its end, or the other way.
std::optional<RuleSuggestion> detectMove(const QList<RenameExample>& examples);
// The same text inserted into every name.
std::optional<RuleSuggestion> detectInsert(const QList<RenameExample>& examples);
// The same text taken out of every name.
std::optional<RuleSuggestion> detectRemove(const QList<RenameExample>& examples);

}  // namespace vlx
