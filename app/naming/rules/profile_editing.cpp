/*
 * Turns the state of the open profile editor into a stored profile and back, and edits the rule
 * list in between. Opening decodes a profile into text boxes and a pipeline; the list operations
 * take a pipeline by value and hand back the changed copy, so the caller has to keep the result.
 * They also keep the expanded card's index in step with the list, because that index is a position
 * and not tied to a rule. Saving and testing both go through the same building step, so a test
 * runs the rules in the form that would be stored.
 */
#include "app/naming/rules/profile_editing.h"

#include "app/naming/engine/profile_naming.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"

#include <utility>

namespace vlx {

namespace {

// Guards the operations that need an existing rule. Insertion checks for itself, since it also
// accepts the position just past the end.
bool holds(const RulePipeline& pipeline, int index) {
    return index >= 0 && index < pipeline.rules.size();
}

// Cuts only the end. In the test output, a last sample with an empty result would otherwise leave
// the two spaces after its arrow.
QString withoutTrailingWhiteSpace(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    text.truncate(end);
    return text;
}

}  // namespace

ProfileEditorState profileEditorStartState(const std::optional<RenameProfile>& profile) {
    ProfileEditorState state;
    // The whole profile is kept, not just the shown fields, so that saving can start from it and
    // carry over what the editor has no box for, such as the id.
    state.opened = profile;
    if (!profile) {
        state.extensionFilters = QStringLiteral("*");
        return state;
    }
    state.name = profile->name;
    state.description = profile->description;
    state.extensionFilters = renameProfileExtensions(*profile).join(QStringLiteral(", "));
    state.autoApply = profile->autoApply;
    // An unreadable rule text also comes back as an empty list here; buildEditedProfile tells the
    // two cases apart again from `opened`.
    state.pipeline.rules = parseRenameRules(profile->rulesJson);
    return state;
}

RenameRule newRenameRule() {
    RenameRule rule;
    rule.type = RenameRuleType::RegexReplace;
    rule.scope = RenameRuleScope::FilenameOnly;
    rule.enabled = true;
    rule.caseSensitive = true;
    rule.firstMatchOnly = false;
    rule.position = 0;
    rule.count = 0;
    rule.conditionOperator = QStringLiteral("truthy");
    rule.conditionNegate = false;
    return rule;
}

RulePipeline appendNewRule(RulePipeline pipeline) {
    pipeline.rules.append(newRenameRule());
    // The size is read after the append: with two rules before, it is now 3 and the new card is
    // index 2.
    pipeline.expandedIndex = static_cast<int>(pipeline.rules.size()) - 1;
    return pipeline;
}

RulePipeline insertNewRule(RulePipeline pipeline, int index) {
    // An index equal to the size is valid and appends, which is why holds() is not used.
    if (index < 0 || index > pipeline.rules.size()) return pipeline;
    pipeline.rules.insert(index, newRenameRule());
    pipeline.expandedIndex = index;
    return pipeline;
}

RulePipeline toggleRuleExpansion(RulePipeline pipeline, int index) {
    if (!holds(pipeline, index)) return pipeline;
    // An empty optional equals no index, so with every card collapsed this falls to the branch
    // that expands.
    if (pipeline.expandedIndex == index)
        pipeline.expandedIndex.reset();
    else
        pipeline.expandedIndex = index;
    return pipeline;
}

RulePipeline toggleRuleEnabled(RulePipeline pipeline, int index) {
    if (!holds(pipeline, index)) return pipeline;
    RenameRule& rule = pipeline.rules[index];
    rule.enabled = !rule.enabled;
    return pipeline;
}

RulePipeline setRuleType(RulePipeline pipeline, int index, RenameRuleType type) {
    if (!holds(pipeline, index)) return pipeline;
    pipeline.rules[index].type = type;
    return pipeline;
}

RulePipeline setRuleScope(RulePipeline pipeline, int index, RenameRuleScope scope) {
    if (!holds(pipeline, index)) return pipeline;
    pipeline.rules[index].scope = scope;
    return pipeline;
}

RulePipeline moveRuleUp(RulePipeline pipeline, int index) {
    if (!holds(pipeline, index) || index == 0) return pipeline;
    pipeline.rules.move(index, index - 1);
    // Set whatever card was expanded before: moving rule 2 up while card 0 is open leaves card 1
    // as the expanded one.
    pipeline.expandedIndex = index - 1;
    return pipeline;
}

RulePipeline moveRuleDown(RulePipeline pipeline, int index) {
    if (!holds(pipeline, index) || index + 1 >= pipeline.rules.size()) return pipeline;
    pipeline.rules.move(index, index + 1);
    pipeline.expandedIndex = index + 1;
    return pipeline;
}

RulePipeline duplicateRule(RulePipeline pipeline, int index) {
    if (!holds(pipeline, index)) return pipeline;
    const RenameRule copy = pipeline.rules.at(index);
    pipeline.rules.insert(index + 1, copy);
    pipeline.expandedIndex = index + 1;
    return pipeline;
}

RulePipeline removeRule(RulePipeline pipeline, int index) {
    if (!holds(pipeline, index)) return pipeline;
    pipeline.rules.removeAt(index);
    // The rules after the removed one shift down by one, so an index kept from before could point
    // at a different rule.
    pipeline.expandedIndex.reset();
    return pipeline;
}

RulePipeline applyRuleFieldsEdit(RulePipeline pipeline, int index, const RenameRule& edited) {
    if (!holds(pipeline, index)) return pipeline;
    RenameRule& rule = pipeline.rules[index];
    RenameRule next = edited;
    // These three are read from the pipeline's rule before it is overwritten below; everything
    // else comes from `edited`.
    next.type = rule.type;
    next.scope = rule.scope;
    next.enabled = rule.enabled;
    rule = std::move(next);
    return pipeline;
}

bool canSaveProfile(const ProfileEditorState& state) {
    // Trims as buildEditedProfile does, so a name accepted here is not empty once stored.
    return !state.name.trimmed().isEmpty();
}

// For example "mp4, .mkv,, a/b" gives ".mp4" and ".mkv": the empty piece is skipped and ".a/b" is
// refused for its slash. Order and duplicates are kept.
QStringList parseExtensionFilterText(const QString& text) {
    const QString every = QStringLiteral("*");
    QStringList extensions;
    for (const QString& piece : text.split(u',')) {
        QString entry = piece.trimmed();
        if (entry.isEmpty()) continue;
        // The dot has to come before the check, which refuses any entry but "*" that lacks one.
        if (entry != every && !entry.startsWith(u'.')) entry.prepend(u'.');
        if (isValidExtensionFilter(entry)) extensions << entry;
    }
    if (extensions.isEmpty()) extensions << every;
    return extensions;
}

RenameProfile buildEditedProfile(const ProfileEditorState& state) {
    RenameProfile profile = state.opened.value_or(RenameProfile{});
    profile.name = state.name.trimmed();
    profile.description = state.description.trimmed();
    profile.autoApply = state.autoApply;
    setProfileExtensions(profile, parseExtensionFilterText(state.extensionFilters));
    // Stored rules the editor could not read open as an empty list; saving a
    // changed name or description must not write that empty list over them.
    const bool storedRulesUnread = state.opened && parseRenameRules(state.opened->rulesJson).isEmpty() &&
                                   !state.opened->rulesJson.trimmed().isEmpty() &&
                                   state.opened->rulesJson.trimmed() != QLatin1String("[]");
    // Deleting every rule of a readable profile does store an empty list, since its stored text
    // parsed to something. With unreadable stored rules, adding a single rule is enough to replace
    // them.
    if (!(storedRulesUnread && state.pipeline.rules.isEmpty())) setProfileRules(profile, state.pipeline.rules);
    return profile;
}

std::optional<QString> profileTestOutput(const RenameProfile& profile, const QString& input) {
    QStringList lines;
    qint64 counter = 0;
    for (const QString& line : input.split(u'\n')) {
        const QString sample = line.trimmed();
        if (sample.isEmpty()) continue;
        // Counts only lines with content: "a.txt", a blank line and "b.txt" get the counters 1 and
        // 2 for the two names.
        ++counter;
        lines << sample + QStringLiteral("  \u2192  ") + applyRenameProfileRules(profile, sample, counter);
    }
    if (lines.isEmpty()) return std::nullopt;
    return withoutTrailingWhiteSpace(lines.join(u'\n'));
}

void runProfileTest(ProfileEditorState& state) {
    if (auto output = profileTestOutput(buildEditedProfile(state), state.testInput)) state.testOutput = *output;
}

}  // namespace vlx
