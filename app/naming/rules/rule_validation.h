#pragma once

#include "app/base/result.h"
#include "app/db/tables/rename_profiles.h"
#include "app/naming/rules/rename_rule.h"
#include "app/naming/rules/rule_enumerations.h"

#include <QList>
#include <QString>

namespace vlx {

// One problem found in a profile's rule before the profile is taken in.
struct RuleIssue {
    RuleImportSeverity severity = RuleImportSeverity::Error;
    QString profileName;
    int ruleIndex = 0;  // from 0
    QString field;      // "pattern", "fileFilter", "conditionValue" or "destinationTemplate"
    QString message;

    bool operator==(const RuleIssue&) const = default;
};

// The issues of one profile in the order found.
struct ProfileValidationReport {
    QList<RuleIssue> issues;

    bool hasWarnings() const;
    bool hasErrors() const;
};

// Appends the issues of one rule: its pattern, file filter and "matches"
// condition value by `checkRegexPattern`, then its destination template.
// Each of the three regular expressions is an error when it cannot be used
// (invalid or too long) and a warning for a backtracking risk; a refused
// destination template is always an error. The rule reader keeps a broken
// file filter as written, so it is reported here rather than silently
// widening the rule to every file.
void validateRenameRule(const QString& profileName, int ruleIndex, const RenameRule& rule, QList<RuleIssue>& issues);

// The issues of every rule of the profile's decoded rules.
ProfileValidationReport validateRenameProfile(const RenameProfile& profile);

// The line of an issue: `[ERROR] "Tidy" rule #2 (pattern): Invalid regex pattern`
// ("WARN" for a warning; the rule number counts from 1).
QString formatRuleIssue(const RuleIssue& issue);

// Whether a rule's destination template is safe; the refusal says why it could
// let a file leave its library (a NUL or control character, a ".." segment, an
// absolute path, a Windows device name or a colon in a segment).
[[nodiscard]] Result<void> checkDestinationTemplate(const QString& destinationTemplate);

}  // namespace vlx
