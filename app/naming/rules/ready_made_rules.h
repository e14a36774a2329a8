#pragma once

#include "app/naming/rules/rename_rule.h"

#include <QString>

namespace vlx {

// The rules the pattern library and the ready-made profiles are written
// with; every field not named keeps its default.

// Replaces what `pattern` matches with `replacement`.
inline RenameRule regexRule(const QString& pattern, const QString& replacement,
                            RenameRuleScope scope = RenameRuleScope::FilenameOnly) {
    RenameRule rule;
    rule.type = RenameRuleType::RegexReplace;
    rule.pattern = pattern;
    rule.replacement = replacement;
    rule.scope = scope;
    return rule;
}

// Changes the letter case as `mode` ("lower", "upper", "title", ...) says.
inline RenameRule caseRule(const QString& mode, RenameRuleScope scope = RenameRuleScope::FilenameOnly) {
    RenameRule rule;
    rule.type = RenameRuleType::CaseTransform;
    rule.replacement = mode;
    rule.scope = scope;
    return rule;
}

// Writes the whole name from `templateText`, and the destination folder from
// `destination` when one is given.
inline RenameRule templateRule(const QString& templateText, const QString& destination = {}) {
    RenameRule rule;
    rule.type = RenameRuleType::Template;
    rule.replacement = templateText;
    rule.scope = RenameRuleScope::FullName;
    rule.destinationTemplate = destination;
    return rule;
}

}  // namespace vlx
