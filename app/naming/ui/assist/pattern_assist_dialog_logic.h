#pragma once

#include "app/db/tables/rename_profiles.h"
#include "app/naming/assist/rule_suggestion.h"

#include <QList>
#include <QString>

#include <utility>

namespace vlx {

// The ways into Pattern Assist.
enum class PatternAssistTab { Describe, Examples, Browse, Flatten, Import };

// What the offline engine answers for one tab: its suggestions, or the
// message that says which input is missing.
struct OfflineAssistAnswer {
    QList<RuleSuggestion> suggestions;
    QString error;
};

// The offline answer of a tab for its text (the description, the expression
// or the pasted pattern) or its example rows (before, after). Rows with a
// blank side are left out. Browse answers nothing: it lists, it does not
// generate.
OfflineAssistAnswer offlineAssistAnswer(PatternAssistTab tab, const QString& text,
                                        const QList<std::pair<QString, QString>>& examples);

// `current` with each of the model's suggestions put in front in turn, so the
// model's stand first, in reverse order.
QList<RuleSuggestion> withModelSuggestionsInFront(QList<RuleSuggestion> current, const QList<RuleSuggestion>& model);

// `current` without its model suggestions, then the refined ones in front as
// above; the list is not re-ranked.
QList<RuleSuggestion> withRefinedModelSuggestions(const QList<RuleSuggestion>& current,
                                                  const QList<RuleSuggestion>& refined);

// The profile the chosen rules go into: the selected user profile with the
// rules appended, or, without one (or with a built-in one), a new profile
// "New from Pattern Assist" for every extension holding only them.
RenameProfile profileForAssistRules(const RenameProfile* selectedUserProfile, const QList<RenameRule>& rules);

}  // namespace vlx
