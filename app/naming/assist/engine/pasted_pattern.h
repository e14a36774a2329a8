#pragma once

#include "app/naming/rules/rename_rule.h"

#include <QString>

#include <optional>

namespace vlx {

inline constexpr auto kEmptyPasteMessage = "Paste a pattern from another tool.";
inline constexpr auto kUndetectedPasteMessage =
    "Could not detect a Find/Replace or pattern/replacement. Try: \"Find: (.*) Replace: $1_backup\" or paste two "
    "lines (pattern, then replacement).";
inline constexpr auto kReplacementTooLongMessage = "Replacement too long (max 2000 characters)";

// What a pattern pasted from another renaming tool gives: a regexReplace rule
// or a message saying why not, never both.
struct PastedPatternResult {
    std::optional<RenameRule> rule;
    std::optional<QString> error;
    QString source;
};

// Reads the first form the pasted text is written in: "Find: … Replace: …",
// "Regex:/Pattern: … Replacement: …", a sed command s/…/…/ (delimiter / ~ @
// or #, where a backslash before the delimiter keeps it as text, and the
// replacement may be empty), two lines (pattern, then replacement), or
// "pattern -> replacement". Group references in the replacement are rewritten
// for the rule engine. A pattern the rule checks refuse gives their message.
PastedPatternResult parsePastedPattern(const QString& pasted);

// The replacement with every $n and \n (n from 1 to 9; "$10" is group 1
// followed by "0") written as the rule engine's {$n}.
QString convertGroupReferences(const QString& replacement);

}  // namespace vlx
