#include "app/naming/engine/rename_rule_engine.h"

#include "app/core/text_sanitizer.h"
#include "app/naming/conditions.h"
#include "app/naming/engine/generated_name.h"
#include "app/naming/engine/text_rules.h"
#include "app/naming/user_regex.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

namespace vlx {

namespace {

constexpr qint64 kSlowRegexMs = 250;
constexpr int kLoggedPatternLength = 80;

// The expansion of a rule's template; the selected part unchanged when the
// expansion would grow past the template cap, so an oversized result never
// stands in for the name.
QString expandedOr(const QString& templateText, const TemplateInputs& inputs, const QString& unchanged) {
    TemplateExpansion expansion = expandTemplateWithinCap(templateText, inputs);
    return expansion.overCap ? unchanged : std::move(expansion.text);
}

QString orDefault(const QString& replacement, const QString& fallback) {
    return replacement.isEmpty() ? fallback : replacement;
}

// One rule over one name, before the final clean-up of the name. {name}
// gives the selected part without its extension: the stem for the whole name
// and for the name without extension (which is not cut at a further dot,
// "The.Show.S01E01" stays whole), the extension's text for the extension.
QString applyRuleToName(const RenameRule& rule, const QString& fileName, qint64 counter,
                        const std::optional<QString>& filePath, const std::optional<QDateTime>& fileDate,
                        const ItemFacts& facts) {
    if (!rule.enabled || !ruleAppliesToFile(rule, fileName)) return fileName;
    const QString extension = fileNameExtension(fileName);
    const QString stem = fileName.left(fileName.size() - extension.size());
    TemplateInputs inputs;
    inputs.subject = stem;
    inputs.counter = counter;
    inputs.extension = extension;
    inputs.fileDate = fileDate;
    inputs.filePath = filePath;
    inputs.facts = &facts;
    if (!ruleConditionHolds(rule, inputs)) return fileName;

    switch (rule.scope) {
        case RenameRuleScope::FullName:
            return applyRuleType(rule, fileName, inputs);
        case RenameRuleScope::FilenameOnly:
            return applyRuleType(rule, stem, inputs) + extension;
        case RenameRuleScope::ExtensionOnly: {
            inputs.subject = extension.mid(1);
            QString changed = applyRuleType(rule, inputs.subject, inputs);
            qsizetype dots = 0;
            while (dots < changed.size() && changed[dots] == u'.') ++dots;
            changed.remove(0, dots);
            // A rule that empties the extension leaves the stem alone, without a
            // dot hanging at its end.
            return changed.isEmpty() ? stem : stem + u'.' + changed;
        }
    }
    return fileName;
}

}  // namespace

QString applyRenameRule(const RenameRule& rule, const QString& fileName, qint64 counter,
                        const std::optional<QString>& filePath, const std::optional<QDateTime>& fileDate,
                        const ItemFacts& facts) {
    return finishGeneratedName(applyRuleToName(rule, fileName, counter, filePath, fileDate, facts), fileName);
}

QString applyRenameRules(const QList<RenameRule>& rules, const QString& fileName, qint64 counter,
                         const std::optional<QString>& filePath, const std::optional<QDateTime>& fileDate,
                         const ItemFacts& facts) {
    QString name = fileName;
    for (const RenameRule& rule : rules) name = applyRuleToName(rule, name, counter, filePath, fileDate, facts);
    return finishGeneratedName(name, fileName);
}

bool rulesReadItemFacts(const QList<RenameRule>& rules) {
    const auto reads = [](const QString& text) {
        return text.contains(QLatin1String("{meta:")) || text.contains(QLatin1String("{tag:"));
    };
    return std::any_of(rules.begin(), rules.end(), [&](const RenameRule& rule) {
        return reads(rule.replacement) || reads(rule.condition) || reads(rule.conditionValue);
    });
}

QString applyRuleType(const RenameRule& rule, const QString& subject, const TemplateInputs& inputs) {
    switch (rule.type) {
        case RenameRuleType::RegexReplace:
            return applyRegexReplaceRule(rule, subject, inputs);
        case RenameRuleType::Counter:
            return expandedOr(orDefault(rule.replacement, QStringLiteral("{name} {counter:3}")), inputs, subject);
        case RenameRuleType::CaseTransform:
            return transformCase(rule.replacement, subject);
        case RenameRuleType::DateInsert:
            return expandedOr(orDefault(rule.replacement, QStringLiteral("{date:yyyy-MM-dd} {name}")), inputs, subject);
        case RenameRuleType::MetadataInsert:
            return expandedOr(orDefault(rule.replacement, QStringLiteral("{name}")), inputs, subject);
        case RenameRuleType::Conditional:
        case RenameRuleType::Template:
            return expandedOr(rule.replacement, inputs, subject);
        case RenameRuleType::Insert:
            return insertText(rule, subject);
        case RenameRuleType::Remove:
            return removeCharacters(rule, subject);
        case RenameRuleType::Rearrange:
            return applyRearrangeRule(rule, subject);
    }
    return subject;
}

bool ruleAppliesToFile(const RenameRule& rule, const QString& fileName) {
    return fileFilterAllows(rule.fileFilter, fileName);
}

bool ruleConditionHolds(const RenameRule& rule, const TemplateInputs& inputs) {
    if (rule.condition.isEmpty()) return true;
    const QString left = expandTemplate(rule.condition, inputs);
    const bool holds =
        rule.conditionOperator == u"truthy"
            ? !left.trimmed().isEmpty()
            : compareConditionValues(rule.conditionOperator, left, expandTemplate(rule.conditionValue, inputs));
    return holds != rule.conditionNegate;
}

QString applyRegexReplaceRule(const RenameRule& rule, const QString& subject, const TemplateInputs& inputs) {
    const UserRegex regex = compileUserRegex(rule.pattern, rule.caseSensitive);
    if (!regex.isValid()) return subject;
    QElapsedTimer clock;
    clock.start();
    // {name} in the replacement is the text the pattern searched.
    TemplateInputs matchInputs = inputs;
    matchInputs.subject = subject.left(kMaxRegexSubjectLength);
    // The replacements together are held to the template cap as one
    // expansion is: thousands of matches each bringing the whole name back
    // would otherwise build megabytes for a name of at most 255 bytes.
    bool overCap = false;
    qsizetype inserted = 0;
    const QString replaced = replaceUserRegexMatches(
        regex, subject,
        [&](const QRegularExpressionMatch& match) {
            if (overCap) return QString();
            matchInputs.match = match;
            TemplateExpansion expansion = expandTemplateWithinCap(rule.replacement, matchInputs);
            inserted += expansion.text.size();
            overCap = expansion.overCap || inserted > kMaxTemplateCodePoints;
            return overCap ? QString() : std::move(expansion.text);
        },
        rule.firstMatchOnly);
    if (auto line = slowRegexLogLine(rule.pattern, clock.elapsed(), matchInputs.subject.size()))
        qWarning().noquote() << *line;
    return overCap ? subject : replaced;
}

std::optional<QString> slowRegexLogLine(const QString& pattern, qint64 elapsedMs, qsizetype inputLength) {
    if (elapsedMs <= kSlowRegexMs) return std::nullopt;
    QString shown = truncateText(pattern, kLoggedPatternLength);
    if (shown != pattern) shown += QChar(0x2026);
    // One pass over the markers: a "%1" inside the pattern stays as typed.
    return QStringLiteral("TemplateEngine: slow regex (%1 ms) pattern=\"%2\" inputLen=%3")
        .arg(QString::number(elapsedMs), shown, QString::number(inputLength));
}

}  // namespace vlx
