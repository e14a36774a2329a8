/*
 * Builds a rename rule from loosely typed JSON by reading each member as optional text and filling
 * every gap with a default. An absent member and a null one look the same to the builder. The type
 * has to be settled first, because the default scope hangs on it.
 */
#include "app/naming/assist/engine/suggestion_rule_map.h"

#include "app/naming/rules/rule_enumerations.h"
#include "app/naming/rules/rule_json.h"

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

std::optional<QString> memberTextOf(const nlohmann::ordered_json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return jsonValueText(*found);
}

}  // namespace

RenameRule ruleFromSuggestionMap(const nlohmann::ordered_json& object) {
    RenameRule rule;
    // The inner fallback covers an absent type, the outer one a name that is no known type.
    rule.type = renameRuleTypeFromName(memberTextOf(object, "type").value_or(QStringLiteral("template")))
                    .value_or(RenameRuleType::Template);
    const RenameRuleScope defaultScope =
        rule.type == RenameRuleType::RegexReplace ? RenameRuleScope::FilenameOnly : RenameRuleScope::FullName;
    const auto scopeName = memberTextOf(object, "scope");
    // An unknown scope name is dropped silently, just like an absent one.
    rule.scope = scopeName ? renameRuleScopeFromName(*scopeName).value_or(defaultScope) : defaultScope;
    rule.pattern = memberTextOf(object, "pattern").value_or(QString());
    rule.replacement = memberTextOf(object, "replacement").value_or(QStringLiteral("{name}{ext}"));
    return rule;
}

}  // namespace vlx
