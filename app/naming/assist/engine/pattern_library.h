#pragma once

#include "app/naming/assist/rule_suggestion.h"
#include "app/naming/rules/rename_rule.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vlx {

// Whether a ready-made pattern gives a whole name for a file without
// metadata. Only the Switching Yard's naming of photos and songs hands the
// rule engine metadata values (the pipeline's rename and the profile editor's
// test run without them), so a pattern that needs them would write empty
// values or placeholders into names elsewhere. A rule whose condition holds
// only with its values leaves such a file alone and needs none.
enum class MetadataNeed {
    HasFallback,  // reads no metadata, falls back for every value it reads, or runs only with them
    Required,     // leaves an empty value or a placeholder without metadata
};

// One ready-made pattern: a rule (and the steps that follow it, if any) with
// a name and the lower-case keywords a description is matched against.
struct BuiltInPattern {
    PatternCategory category;
    QStringList keywords;
    QString name;
    RenameRule rule;
    QList<RenameRule> extraSteps = {};
    MetadataNeed metadata = MetadataNeed::HasFallback;
};

// Every category in Browse order, with its chip label and one-line description.
QList<PatternCategory> patternCategories();
QString patternCategoryLabel(PatternCategory category);
QString patternCategoryDescription(PatternCategory category);

// The whole library, in its fixed order, built once on first use.
const QList<BuiltInPattern>& builtInPatterns();

// The library entries the assistant offers: library order, without those
// that need metadata values (MetadataNeed::Required).
QList<BuiltInPattern> offeredBuiltInPatterns();

// The entry as a suggestion: label = its name, copies of its steps, source
// "local", no category.
RuleSuggestion suggestionOf(const BuiltInPattern& entry, double confidence);

// The offered entries of one category as suggestions, library order, at
// confidence 0.9 and with the category.
QList<RuleSuggestion> browsePatterns(PatternCategory category);

}  // namespace vlx
