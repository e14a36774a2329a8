#pragma once

#include "app/naming/assist/rule_suggestion.h"

#include <QList>
#include <QString>

namespace vlx {

// Advice on a complex regular expression, as one to three suggestions with
// source "local": a plain separator rule when it matches separator
// characters, a hint to split it when it has more than two capture groups, a
// word-boundary version when it uses lookaround, or else word that it is
// simple already. Steps that fail the rule checks are left out; when the
// expression itself fails them, the one suggestion says why, at confidence 0.
QList<RuleSuggestion> flattenRegex(const QString& expression);

// The number of capture groups: opening parentheses not followed by "?",
// leaving out escaped ones and those inside a character class.
int captureGroupCount(const QString& expression);

}  // namespace vlx
