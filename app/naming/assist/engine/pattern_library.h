#pragma once

#include "app/naming/assist/rule_suggestion.h"
#include "app/naming/rules/rename_rule.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vlx {

// One ready-made pattern: a rule (and the steps that follow it, if any) with
// a name and the lower-case keywords a description is matched against.
struct BuiltInPattern {
    PatternCategory category;
    QStringList keywords;
    QString name;
    RenameRule rule;
    QList<RenameRule> extraSteps = {};
};

// Every category in Browse order, with its chip label and one-line description.
QList<PatternCategory> patternCategories();
QString patternCategoryLabel(PatternCategory category);
QString patternCategoryDescription(PatternCategory category);

// The whole library, in its fixed order, built once on first use.
const QList<BuiltInPattern>& builtInPatterns();

// Whether a rule reads file metadata or tags ({meta:…}, {tag:…}) in any of its
// texts. Only the Switching Yard's naming of photos and songs supplies those
// values to the rule engine (the profile editor's test runs over typed names
// without them), so such a rule would write empty values into names
// elsewhere; the assistant offers none of them.
bool needsMetadataValues(const RenameRule& rule);

// The library entries the assistant offers: library order, without those
// that need metadata values.
QList<BuiltInPattern> offeredBuiltInPatterns();

// The entry as a suggestion: label = its name, copies of its steps, source
// "local", no category.
RuleSuggestion suggestionOf(const BuiltInPattern& entry, double confidence);

// The offered entries of one category as suggestions, library order, at
// confidence 0.9 and with the category.
QList<RuleSuggestion> browsePatterns(PatternCategory category);

}  // namespace vlx
