#pragma once

#include "app/naming/rules/rename_rule.h"
#include "app/naming/user_regex.h"

#include <QString>

#include <optional>

namespace vlx {

// How severe a problem found in an imported profile's rule is; stored and
// shown by value name, in this order.
enum class RuleImportSeverity { Warning, Error };

// Value names as stored in rule JSON and settings ("regexReplace",
// "filenameOnly"), and back, compared exactly: "Counter" is no value name.
QString renameRuleTypeName(RenameRuleType type);
std::optional<RenameRuleType> renameRuleTypeFromName(const QString& name);
QString renameRuleScopeName(RenameRuleScope scope);
std::optional<RenameRuleScope> renameRuleScopeFromName(const QString& name);
QString ruleImportSeverityName(RuleImportSeverity severity);
QString regexIssueSeverityName(RegexIssueSeverity severity);


}  // namespace vlx
