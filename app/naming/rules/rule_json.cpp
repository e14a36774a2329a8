/*
 * Converts rename rules to their stored JSON and reads them back. Writing leaves out optional keys
 * that hold their default, and reading fills the same defaults in, so the two sides have to change
 * together. Reading is lenient with text keys, which are cleaned, cut or replaced by a default,
 * and strict with true-or-false and whole-number keys, where a wrong kind fails the rule. A list
 * is read whole or not at all.
 */
#include "app/naming/rules/rule_json.h"

#include "app/core/json.h"
#include "app/core/text_sanitizer.h"
#include "app/core/untrusted_json.h"
#include "app/naming/document_json.h"
#include "app/naming/rules/rule_enumerations.h"
#include "app/naming/user_regex.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace vlx {

namespace {

// Makes a null value count as a missing key. The pointer leads into `object` and is valid only
// while that object lives unchanged.
const Json* nonNullMemberOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// A text key: the text form of the value, cleaned of invisible characters and
// cut to the limit when there is one, never trimmed.
QString cleanedText(const Json& object, const char* key, std::optional<int> limit) {
    const Json* value = nonNullMemberOf(object, key);
    if (!value) return {};
    return stripInvisibleCharacters(jsonValueText(*value), limit, false);
}

// Reads the true-or-false and whole-number keys, keeping the first problem.
class TypedKeys {
public:
    // Keeps a reference, so the JSON object must outlive the reader.
    explicit TypedKeys(const Json& object) : object_(object) {}

    bool flag(const char* key, bool fallback) {
        const Json* value = nonNullMemberOf(object_, key);
        if (!value) return fallback;
        // No conversion takes place: 1 or "true" is refused, while a missing key quietly gives the
        // fallback.
        if (value->is_boolean()) return value->get<bool>();
        refuse(key, "is not true or false");
        return fallback;
    }

    // The JSON library keeps unsigned and signed integers apart, so both are handled.
    // 9223372036854775807 is accepted; one more does not fit a qint64 and is refused, as is 2.0,
    // which is a floating-point value.
    qint64 whole(const char* key) {
        const Json* value = nonNullMemberOf(object_, key);
        if (!value) return 0;
        if (value->is_number_unsigned()) {
            if (value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
                return static_cast<qint64>(value->get<std::uint64_t>());
        } else if (value->is_number_integer()) {
            return value->get<std::int64_t>();
        }
        refuse(key, "is not a whole number");
        return 0;
    }

    const QString& problem() const { return problem_; }

private:
    void refuse(const char* key, const char* what) {
        // Later problems are dropped, so the order of the reads in parseRenameRule decides which
        // key is reported.
        if (problem_.isEmpty())
            problem_ = QStringLiteral("\"%1\" %2").arg(QString::fromLatin1(key), QString::fromLatin1(what));
    }

    const Json& object_;
    QString problem_;
};

bool isUsablePattern(const QString& pattern) {
    return checkRegexPattern(pattern).has_value();
}

}  // namespace

// Lets a text key hold another kind of value: 5 reads as "5", true as "true", a list as its
// compact JSON.
QString jsonValueText(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // handler would throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json renameRuleToJson(const RenameRule& rule) {
    Json json = Json::object();
    json["type"] = utf8(renameRuleTypeName(rule.type));
    json["pattern"] = utf8(rule.pattern);
    json["replacement"] = utf8(rule.replacement);
    json["scope"] = utf8(renameRuleScopeName(rule.scope));
    json["enabled"] = rule.enabled;
    // From here on a key is written only when it differs from the default in RenameRule. Changing
    // a default there would change the meaning of rules already stored without the key.
    if (!rule.caseSensitive) json["caseSensitive"] = false;
    if (rule.firstMatchOnly) json["firstMatchOnly"] = true;
    if (!rule.fileFilter.isEmpty()) json["fileFilter"] = utf8(rule.fileFilter);
    if (rule.position != 0) json["position"] = rule.position;
    if (rule.count != 0) json["count"] = rule.count;
    if (!rule.destinationTemplate.isEmpty()) json["destinationTemplate"] = utf8(rule.destinationTemplate);
    if (!rule.condition.isEmpty()) json["condition"] = utf8(rule.condition);
    if (rule.conditionOperator != u"truthy") json["conditionOperator"] = utf8(rule.conditionOperator);
    if (!rule.conditionValue.isEmpty()) json["conditionValue"] = utf8(rule.conditionValue);
    if (rule.conditionNegate) json["conditionNegate"] = true;
    return json;
}

QString encodeRenameRules(const QList<RenameRule>& rules) {
    Json list = Json::array();
    for (const RenameRule& rule : rules) list.push_back(renameRuleToJson(rule));
    // No rules give "[]", the text buildEditedProfile recognises as a list that is really empty.
    return QString::fromStdString(list.dump());
}

Result<RenameRule> parseRenameRule(const Json& object) {
    if (!object.is_object()) return tl::make_unexpected(QStringLiteral("the rule is not a JSON object"));
    RenameRule rule;
    rule.pattern = cleanedText(object, "pattern", kRulePatternLimit);
    rule.replacement = cleanedText(object, "replacement", kRuleTemplateLimit);
    rule.type =
        renameRuleTypeFromName(cleanedText(object, "type", std::nullopt)).value_or(RenameRuleType::RegexReplace);
    // Needs the type read first: an unusable regex is emptied and the rule kept, while other rule
    // types keep their pattern text unchecked.
    if (rule.type == RenameRuleType::RegexReplace && !isUsablePattern(rule.pattern)) rule.pattern.clear();
    rule.fileFilter = cleanedText(object, "fileFilter", kRulePatternLimit);
    rule.conditionValue = cleanedText(object, "conditionValue", kRulePatternLimit);
    // Without the key the default "truthy" stays. An unknown operator is kept as it is, unlike an
    // unknown type or scope, which falls back to a default.
    if (nonNullMemberOf(object, "conditionOperator"))
        rule.conditionOperator = cleanedText(object, "conditionOperator", std::nullopt);
    rule.scope =
        renameRuleScopeFromName(cleanedText(object, "scope", std::nullopt)).value_or(RenameRuleScope::FilenameOnly);
    TypedKeys typed(object);
    rule.enabled = typed.flag("enabled", true);
    rule.caseSensitive = typed.flag("caseSensitive", true);
    rule.firstMatchOnly = typed.flag("firstMatchOnly", false);
    rule.position = typed.whole("position");
    rule.count = typed.whole("count");
    rule.destinationTemplate = cleanedText(object, "destinationTemplate", kRuleTemplateLimit);
    rule.condition = cleanedText(object, "condition", kRuleTemplateLimit);
    rule.conditionNegate = typed.flag("conditionNegate", false);
    // Checked once after the last typed read, so a problem with any of these keys refuses the
    // rule.
    if (!typed.problem().isEmpty()) return tl::make_unexpected(typed.problem());
    return rule;
}

QList<RenameRule> parseRenameRules(const QString& rulesJson) {
    if (rulesJson.isEmpty()) return {};
    const Json list = parseUntrustedJson<Json>(rulesJson.toUtf8());
    if (!list.is_array()) return {};
    QList<RenameRule> rules;
    for (const Json& entry : list) {
        auto rule = parseRenameRule(entry);
        // One refused rule empties the whole list, so a profile never runs with only part of its
        // rules. The reason is lost here; callers that need it use parseRenameRule.
        if (!rule) return {};
        rules.append(std::move(*rule));
    }
    return rules;
}

}  // namespace vlx
