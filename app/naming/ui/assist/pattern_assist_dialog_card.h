#pragma once

#include "app/naming/assist/rule_suggestion.h"

#include <QString>

#include <functional>

class QWidget;

namespace vlx {

// A small rounded tag ("85%", "LLM", "Active") in a colour of its own.
QWidget* assistBadge(const QString& text, const QColor& colour, const QString& objectName);

// The text a rule's step lines show: "Pattern: …" when the pattern is not
// empty and "Transform: …" (case transforms) or "Template: …" when the
// replacement is not empty; prefixed with "Step <n>: " when `step` is set.
QStringList suggestionStepLines(const RenameRule& rule, std::optional<int> step);

// One suggestion: its label, confidence, source and category, a block per
// step, and the apply button, enabled only above zero confidence, that hands
// the suggestion to `apply`.
QWidget* suggestionCard(const RuleSuggestion& suggestion, std::function<void(const RuleSuggestion&)> apply);

}  // namespace vlx
