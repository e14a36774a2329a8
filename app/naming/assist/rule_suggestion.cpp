/*
 * Builds rule proposals and lets through only rules that survive storage unchanged.
 * makeRuleSuggestion sends its rule through storableSuggestedRule; makeRule and escapeRegexText do
 * no checking and just prepare the input.
 */
#include "app/naming/assist/rule_suggestion.h"

#include "app/naming/rules/rule_json.h"
#include "app/naming/user_regex.h"

#include <nlohmann/json.hpp>

namespace vlx {

QList<RenameRule> RuleSuggestion::steps() const {
    QList<RenameRule> all{rule};
    all.append(extraSteps);
    return all;
}

std::optional<RenameRule> storableSuggestedRule(const RenameRule& rule) {
    const Result<RenameRule> read = parseRenameRule(renameRuleToJson(rule));
    // Anything the writer or reader drops, trims or replaces shows up as a difference, and the
    // rule is refused rather than altered.
    if (!read || *read != rule) return std::nullopt;
    // An empty pattern is not checked, since a template or case rule can do without one.
    if (!rule.pattern.isEmpty() && !checkRegexPattern(rule.pattern)) return std::nullopt;
    return *read;
}

RenameRule makeRule(RenameRuleType type, const QString& pattern, const QString& replacement, RenameRuleScope scope) {
    RenameRule rule;
    rule.type = type;
    rule.pattern = pattern;
    rule.replacement = replacement;
    rule.scope = scope;
    return rule;
}

std::optional<RuleSuggestion> makeRuleSuggestion(const QString& label, const RenameRule& rule, double confidence,
                                                 const char* source) {
    std::optional<RenameRule> storable = storableSuggestedRule(rule);
    if (!storable) return std::nullopt;
    RuleSuggestion suggestion;
    suggestion.label = label;
    suggestion.rule = std::move(*storable);
    suggestion.confidence = confidence;
    suggestion.source = QString::fromLatin1(source);
    return suggestion;
}

QString escapeRegexText(const QString& text) {
    static const QString kMetacharacters = QStringLiteral("\\^$.|?*+()[]{}/");
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The text v1.0 (a) becomes v1\.0 \(a\). The hyphen is left alone, so the result belongs
        // outside a character class.
        if (kMetacharacters.contains(c)) escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace vlx
