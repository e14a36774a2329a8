#pragma once

#include "app/naming/rules/rename_rule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// The texts of a rule as the profile editor shows it: the name of its type,
// the one-line summary of its card header, the fields its type edits and the
// check line under a pattern or template box.

// "Regex replace", "Counter", ... in the order of the type picker.
QString renameRuleTypeLabel(RenameRuleType type);

// "Full name", "Name only", "Extension only": the part of the file name a
// rule works on, in the order of the scope picker. The stored value names
// ("filenameOnly") are for files, not for people.
QString renameRuleScopeLabel(RenameRuleScope scope);

// The card header's summary: the pattern and its replacement, the template,
// the case mode, or the position and count, with a stand-in for empty texts.
QString summarizeRenameRule(const RenameRule& rule);

// The problems of a template text, in order: closing braces without an
// opening one (each at its character position), opening braces left unclosed,
// then every placeholder whose head this program does not know. Empty for a
// sound template and for the empty text.
QStringList validateTemplate(const QString& text);

// Whether the inner text of a placeholder ("name", "counter:3", "$1") names
// one the template language knows. Only the head counts: what follows a known
// prefix is not examined here.
bool isKnownPlaceholder(const QString& inner);

// Which set of fields edits a rule of a type.
enum class RuleFieldsKind { Regex, Template, Case, Insert, Remove };
RuleFieldsKind ruleFieldsKindOf(RenameRuleType type);

// The greyed example in the replacement box of the regex fields
// (regexReplace, rearrange) and in the box of the template fields; empty for
// a type without such a box.
QString replacementPlaceholderOf(RenameRuleType type);

// The modes of the case transform, stored in `replacement` by value.
struct CaseModeChoice {
    QString value;  // "upper"
    QString label;  // "UPPERCASE"
};
const QList<CaseModeChoice>& caseModeChoices();
// The mode the case picker shows for a stored replacement: the stored value
// when it is one of the four, otherwise "lower" (the engine's default).
QString shownCaseMode(const QString& replacement);

// What the check line under a box says. A regex box is checked as a user
// pattern, a template box as a template.
enum class CheckMode { Regex, Template };
enum class CheckTone { Valid, Warning, Error };
struct CheckLineText {
    QString text;
    CheckTone tone;
    bool operator==(const CheckLineText&) const = default;
};
// None while the box is empty, so the line is not shown at all.
std::optional<CheckLineText> checkLineFor(const QString& text, CheckMode mode);

}  // namespace vlx
