#pragma once

#include "app/naming/assist/rule_suggestion.h"

#include <QList>
#include <QString>

namespace vlx {

// Suggestions for a rename described in plain words: the intents the words
// state, then up to five library entries ranked by keyword score (score ÷ 25
// as confidence, between 0.1 and 1). A blank description gives none.
QList<RuleSuggestion> suggestFromDescription(const QString& description);

// The rules a lower-cased description states outright (insert, remove,
// replace, swap, move), one suggestion per kind that matches, in that order,
// with source "intent". A kind whose rule would put a brace into a
// replacement, or that fails the rule checks, gives none. Asking for the
// year gives nothing: it would come from file metadata, which no rule can
// read yet.
QList<RuleSuggestion> parseDescriptionIntents(const QString& lowerDescription);

// Suggestions ordered by confidence, highest first; equal confidences keep
// their order.
QList<RuleSuggestion> rankedByConfidence(QList<RuleSuggestion> suggestions);

}  // namespace vlx
