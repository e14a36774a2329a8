/*
 * Translates enumerators to their stored names and back through one name table per enumeration. An
 * enumerator's numeric value is its index in the table, so a reordered or inserted value needs the
 * same change in its table, or stored rules would be read as something else.
 */
#include "app/naming/rules/rule_enumerations.h"

#include <array>

namespace vlx {

namespace {

// The value names in declaration order, so that an enumerator's index is its
// position here.
constexpr std::array kRuleTypeNames{u"regexReplace", u"counter",  u"caseTransform", u"dateInsert", u"metadataInsert",
                                    u"conditional",  u"template", u"insert",        u"remove",     u"rearrange"};
constexpr std::array kScopeNames{u"fullName", u"filenameOnly", u"extensionOnly"};
constexpr std::array kImportSeverityNames{u"warning", u"error"};
// Follows the declaration order of RegexIssueSeverity in user_regex.h.
constexpr std::array kRegexSeverityNames{u"autoFixed", u"warning", u"info", u"error"};

template <class Enum, std::size_t N>
QString nameOf(Enum value, const std::array<const char16_t*, N>& names) {
    // at() checks the range, so an enumerator without a name throws instead of reading past the
    // table.
    return QString::fromUtf16(names.at(static_cast<std::size_t>(value)));
}

template <class Enum, std::size_t N>
std::optional<Enum> valueNamed(const QString& name, const std::array<const char16_t*, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        // An exact match at index 1 of the rule types, "counter", becomes RenameRuleType::Counter.
        if (name == QStringView(names[i])) return static_cast<Enum>(i);
    }
    return std::nullopt;
}

}  // namespace

QString renameRuleTypeName(RenameRuleType type) {
    return nameOf(type, kRuleTypeNames);
}

std::optional<RenameRuleType> renameRuleTypeFromName(const QString& name) {
    return valueNamed<RenameRuleType>(name, kRuleTypeNames);
}

QString renameRuleScopeName(RenameRuleScope scope) {
    return nameOf(scope, kScopeNames);
}

std::optional<RenameRuleScope> renameRuleScopeFromName(const QString& name) {
    return valueNamed<RenameRuleScope>(name, kScopeNames);
}

QString ruleImportSeverityName(RuleImportSeverity severity) {
    return nameOf(severity, kImportSeverityNames);
}

QString regexIssueSeverityName(RegexIssueSeverity severity) {
    return nameOf(severity, kRegexSeverityNames);
}

}  // namespace vlx
