#pragma once

#include "app/naming/rules/rename_rule.h"

#include <nlohmann/json_fwd.hpp>
#include "app/base/result.h"

#include <QList>
#include <QString>

namespace vlx {

// The JSON object of a rename rule, as profiles store it in `rules_json` and
// exchange it in their documents. The reader's defaults and limits apply
// wherever a rule is read, from the database and from documents alike.

// Text limits on reading, in characters (code points; a cut never splits one).
inline constexpr int kRulePatternLimit = 1000;   // pattern, fileFilter, conditionValue
inline constexpr int kRuleTemplateLimit = 2000;  // replacement, destinationTemplate, condition

// The text form of any JSON value: a string gives its text, null the empty
// text, and every other value its compact JSON text (the number 5 gives "5",
// true gives "true", [1,2] gives "[1,2]").
QString jsonValueText(const nlohmann::ordered_json& value);

// The rule object with its keys in a fixed order. "type", "pattern",
// "replacement", "scope" and "enabled" are always written; every other key
// only when it differs from the reader's default.
nlohmann::ordered_json renameRuleToJson(const RenameRule& rule);

// The compact JSON text of the list of rule objects, in order.
QString encodeRenameRules(const QList<RenameRule>& rules);

// Reads one rule object. Missing or null keys take their defaults; a "type"
// or "scope" that is no value name reads as regexReplace or filenameOnly;
// text keys take the text form of any value, lose invisible characters and
// are cut to their limit (never trimmed). A regexReplace pattern that cannot
// be used (it does not compile even after PCRE habits are translated, or it
// draws a risk warning) reads as empty, so the rule leaves names alone.
// A file filter or a "matches" condition value is kept as written even when
// it cannot be used: both narrow the files a rule touches, and they fail
// closed when applied, whereas an emptied one would let the rule loose on
// every file; the profile checks report them instead.
// Fails with a sentence when a true-or-false or whole-number key holds
// another kind of value (a text "true", a number with a fraction).
Result<RenameRule> parseRenameRule(const nlohmann::ordered_json& object);

// The rules of a stored `rules_json` text. An empty text gives no rules; a
// text that is not a JSON list, or any entry that is not an object or cannot
// be read, gives no rules at all.
QList<RenameRule> parseRenameRules(const QString& rulesJson);

}  // namespace vlx
