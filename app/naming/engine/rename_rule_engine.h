#pragma once

#include "app/naming/rules/rename_rule.h"
#include "app/naming/templates/template_expander.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vlx {

// The rename rule engine: pure functions that turn a file name into a new one
// by running rename rules over it. Nothing here touches files or the
// database; every file name applyRenameRule and applyRenameRules give back
// has passed finishGeneratedName (the per-type steps below work on parts of
// names and are not cleaned).

// One rule over one file name (with its extension). The name comes back
// unchanged when the rule is switched off, its file filter does not let it
// run, or its condition does not hold; otherwise the rule's type is applied
// to the part of the name its scope selects. `facts` are what {meta:K} and
// {tag:K} read, in the condition and the templates alike.
QString applyRenameRule(const RenameRule& rule, const QString& fileName, qint64 counter,
                        const std::optional<QString>& filePath = std::nullopt,
                        const std::optional<QDateTime>& fileDate = std::nullopt, const ItemFacts& facts = {});

// The rules of one profile in order, each over the result of the one before,
// with the same counter, file path, file date and facts; the name unchanged
// when there are no rules. Only the final result is cleaned, so rules in
// between work on each other's output as written.
QString applyRenameRules(const QList<RenameRule>& rules, const QString& fileName, qint64 counter = 1,
                         const std::optional<QString>& filePath = std::nullopt,
                         const std::optional<QDateTime>& fileDate = std::nullopt, const ItemFacts& facts = {});

// Whether any of the rules reads {meta:K} or {tag:K} in a text the engine
// expands (replacement, condition, compared value), so that a caller reads a
// file's facts only for rules that use them.
bool rulesReadItemFacts(const QList<RenameRule>& rules);

// The per-type step of a rule: `subject` is the part of the name the scope
// selected; `inputs` carry what {name} gives (that part without its
// extension), the counter, the name's extension, the file date and path and
// the file's facts.
QString applyRuleType(const RenameRule& rule, const QString& subject, const TemplateInputs& inputs);

// Whether the rule's file filter lets it run on the file name (fails closed:
// a filter that cannot be used lets nothing through).
bool ruleAppliesToFile(const RenameRule& rule, const QString& fileName);

// Whether the rule's condition holds; `inputs.subject` is the stem of the
// whole file name, whatever the rule's scope. An empty condition holds. Otherwise the condition is expanded; with
// the operator "truthy" it holds when the expansion, trimmed, is not empty,
// with any other operator when compareConditionValues of the operator, the
// expanded condition and the expanded value is true. The negate flag inverts
// that outcome.
bool ruleConditionHolds(const RenameRule& rule, const TemplateInputs& inputs);

// The regexReplace rule: every match of the rule's pattern (or only the first
// with firstMatchOnly) in the first 4096 units of the subject replaced by the
// rule's replacement expanded with that match; the rest of the subject is
// kept. A pattern that cannot be used, or that hits the engine's step limit,
// changes nothing, and so do replacements that together would insert more
// than kMaxTemplateCodePoints units.
QString applyRegexReplaceRule(const RenameRule& rule, const QString& subject, const TemplateInputs& inputs);

// The log line of a regular-expression replacement that took longer than
// 250 ms ("TemplateEngine: slow regex (...)"), none for a quicker one.
std::optional<QString> slowRegexLogLine(const QString& pattern, qint64 elapsedMs, qsizetype inputLength);

}  // namespace vlx
