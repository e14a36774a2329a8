/*
 * Works out what Pattern Assist shows and produces, as free functions that hold no state and touch
 * no widgets. offlineAssistAnswer picks an engine by tab and returns either its suggestions or a
 * message. The two list functions then merge model suggestions into that result, the second
 * building on the first. profileForAssistRules ends the path by turning chosen rules into a
 * profile value, which it returns without storing.
 */
#include "app/naming/ui/assist/pattern_assist_dialog_logic.h"

#include "app/naming/assist/engine/description_suggestions.h"
#include "app/naming/assist/engine/pasted_pattern.h"
#include "app/naming/assist/engine/regex_flattening.h"
#include "app/naming/assist/examples/rules_from_examples.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"

namespace vlx {

namespace {

OfflineAssistAnswer importAnswer(const QString& pasted) {
    if (pasted.isEmpty()) return {{}, QStringLiteral("Please paste a pattern from another tool.")};
    const PastedPatternResult parsed = parsePastedPattern(pasted);
    // A parsed rule can still fail to become a suggestion. Control then falls through to the
    // return below, where the parser's own error is used if it gave one and the general message if
    // not.
    if (parsed.rule) {
        auto suggestion = makeRuleSuggestion(QStringLiteral("Imported pattern (adds as regex replace rule)"),
                                             *parsed.rule, 0.9, kSuggestionSourceImported);
        if (suggestion) return {{*suggestion}, {}};
    }
    return {{}, parsed.error.value_or(QStringLiteral("Could not parse pattern."))};
}

OfflineAssistAnswer examplesAnswer(const QList<std::pair<QString, QString>>& rows) {
    QList<RenameExample> examples;
    for (const auto& [before, after] : rows) {
        // Whitespace counts as blank here, so a row of "a.mkv" and "  " is skipped. If no row
        // survives, the caller gets a message rather than an empty list.
        if (before.trimmed().isEmpty() || after.trimmed().isEmpty()) continue;
        examples.append({before.trimmed(), after.trimmed()});
    }
    if (examples.isEmpty()) return {{}, QStringLiteral("Please provide at least one before/after example.")};
    return {rankedByConfidence(suggestFromExamples(examples)), {}};
}

}  // namespace

OfflineAssistAnswer offlineAssistAnswer(PatternAssistTab tab, const QString& text,
                                        const QList<std::pair<QString, QString>>& examples) {
    const QString trimmed = text.trimmed();
    switch (tab) {
        case PatternAssistTab::Import:
            return importAnswer(trimmed);
        case PatternAssistTab::Flatten:
            if (trimmed.isEmpty()) return {{}, QStringLiteral("Please paste a regex to flatten.")};
            return {flattenRegex(trimmed), {}};
        case PatternAssistTab::Examples:
            return examplesAnswer(examples);
        case PatternAssistTab::Describe:
            if (trimmed.isEmpty()) return {{}, QStringLiteral("Please enter a description.")};
            return {suggestFromDescription(trimmed), {}};
        case PatternAssistTab::Browse:
            // Leaves both the suggestions and the error empty, so a caller must not read an empty
            // list as a failure.
            break;
    }
    return {};
}

QList<RuleSuggestion> withModelSuggestionsInFront(QList<RuleSuggestion> current, const QList<RuleSuggestion>& model) {
    // Prepending one at a time reverses the model's order: current [a] with model [m1, m2] becomes
    // [m1, a], then [m2, m1, a].
    for (const RuleSuggestion& suggestion : model) current.prepend(suggestion);
    return current;
}

QList<RuleSuggestion> withRefinedModelSuggestions(const QList<RuleSuggestion>& current,
                                                  const QList<RuleSuggestion>& refined) {
    QList<RuleSuggestion> kept;
    for (const RuleSuggestion& suggestion : current)
        if (suggestion.source != QLatin1String(kSuggestionSourceLlm)) kept.append(suggestion);
    return withModelSuggestionsInFront(std::move(kept), refined);
}

RenameProfile profileForAssistRules(const RenameProfile* selectedUserProfile, const QList<RenameRule>& rules) {
    // The null test has to come first, as the built-in flag is read through the pointer.
    if (selectedUserProfile != nullptr && !selectedUserProfile->isBuiltIn) {
        RenameProfile profile = *selectedUserProfile;
        // Existing rules keep their place and the new ones follow. This works on a copy, so the
        // caller's profile stays as it was.
        setProfileRules(profile, parseRenameRules(profile.rulesJson) + rules);
        return profile;
    }
    RenameProfile profile;
    profile.name = QStringLiteral("New from Pattern Assist");
    profile.extensionFilters = QStringLiteral("[\"*\"]");
    profile.autoApply = false;
    profile.isBuiltIn = false;
    setProfileRules(profile, rules);
    return profile;
}

}  // namespace vlx
