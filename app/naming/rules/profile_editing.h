#pragma once

#include "app/db/tables/rename_profiles.h"
#include "app/naming/rules/rename_rule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// What the rename profile editor holds while it is open: the profile it was
// opened with, its text boxes, the rule pipeline with the one expanded card,
// and the text of the last test run. Screens show it; the functions below
// are the only ones that change it.

// The pipeline of rules, top to bottom, and the card that is expanded.
struct RulePipeline {
    QList<RenameRule> rules;
    std::optional<int> expandedIndex;

    bool operator==(const RulePipeline&) const = default;
};

struct ProfileEditorState {
    std::optional<RenameProfile> opened;
    QString name;
    QString description;
    QString extensionFilters;
    QString testInput;
    bool autoApply = false;
    RulePipeline pipeline;
    std::optional<QString> testOutput;
};

// The editor as it opens: the profile's name, description, extensions
// joined with ", " and auto-apply flag, and its stored rules decoded; "*"
// and nothing else without a profile. No card is expanded, no test has run.
ProfileEditorState profileEditorStartState(const std::optional<RenameProfile>& profile);

// The rule "Add rule" and every insert point make: a regex replacement of
// the name without its extension, enabled, case-sensitive, every field empty.
RenameRule newRenameRule();

// The list operations. Each gives the pipeline after the user's action; an
// index outside the list (or a move past either end) changes nothing.
RulePipeline appendNewRule(RulePipeline pipeline);
// A new rule at `index` (0 … size), expanded.
RulePipeline insertNewRule(RulePipeline pipeline, int index);
// Collapses the card when it is the expanded one, else expands it instead.
RulePipeline toggleRuleExpansion(RulePipeline pipeline, int index);
RulePipeline toggleRuleEnabled(RulePipeline pipeline, int index);
// Only the type changes: the old pattern, replacement, numbers, flags,
// condition and file filter stay for the new type's fields to show.
RulePipeline setRuleType(RulePipeline pipeline, int index, RenameRuleType type);
RulePipeline setRuleScope(RulePipeline pipeline, int index, RenameRuleScope scope);
// The moved rule stays expanded at its new place.
RulePipeline moveRuleUp(RulePipeline pipeline, int index);
RulePipeline moveRuleDown(RulePipeline pipeline, int index);
// An identical copy right after the rule, expanded.
RulePipeline duplicateRule(RulePipeline pipeline, int index);
// Every card collapses.
RulePipeline removeRule(RulePipeline pipeline, int index);
// An edit of a card's fields. The body of a card edits only the fields of its
// type, the condition and the file filter, so the type, scope and enabled
// flag that the card's own controls set are kept from the pipeline: an edit
// typed after a toggle never brings back the state from before it.
RulePipeline applyRuleFieldsEdit(RulePipeline pipeline, int index, const RenameRule& edited);

// Save is offered while the name holds something other than white space.
bool canSaveProfile(const ProfileEditorState& state);

// The extension list of the Extension Filters text: split at ",", pieces
// trimmed and empty ones dropped, a "." put before every entry but "*" that
// lacks one; entries that could never name an extension (holding "/", "\",
// ":" or NUL) are left out, as an imported profile leaves them out. "*"
// alone when nothing is left.
QStringList parseExtensionFilterText(const QString& text);

// The profile Save returns: the opened profile (a new one, id 0, when there
// was none) with the trimmed name and description, the auto-apply flag, the
// extensions of the filter text and the pipeline's rules in their stored form.
// Stored rules the editor could not read stay as they were while the pipeline
// is empty.
RenameProfile buildEditedProfile(const ProfileEditorState& state);

// The test panel's text for the sample lines of `input` run through the
// profile's stored rules: one "<sample>  →  <result>" line per line that holds
// more than white space, the i-th with counter i. Nothing when no such line
// is left.
std::optional<QString> profileTestOutput(const RenameProfile& profile, const QString& input);

// Runs the test over the editor's current fields and rules, exactly as Save
// would store them. Without sample lines the earlier output stays.
void runProfileTest(ProfileEditorState& state);

}  // namespace vlx
