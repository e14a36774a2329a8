// The rename profile editor's state without a screen: how it opens, every
// change of the rule pipeline, the profile Save returns and the test panel's
// text, run through the rules as they will be stored.
#include "app/naming/rules/profile_editing.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/user_regex.h"

#include <gtest/gtest.h>

#include <functional>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Starts from newRenameRule(), so the result differs from a fresh rule in its pattern alone and
// whole-rule comparisons see no other change.
RenameRule ruleNamed(const QString& pattern) {
    RenameRule rule = newRenameRule();
    rule.pattern = pattern;
    return rule;
}

// A template keeps its text in the replacement and leaves the pattern empty, so orderOf() would
// show such a rule as a blank.
RenameRule templateRule(const QString& replacement) {
    RenameRule rule = newRenameRule();
    rule.type = RenameRuleType::Template;
    rule.replacement = replacement;
    return rule;
}

// The pipeline as its rules' patterns in order, a new rule showing as "+".
QString orderOf(const RulePipeline& pipeline) {
    QStringList names;
    // The whole rule is compared, not just the pattern. A fresh rule has an empty pattern and
    // would otherwise vanish between the spaces of the joined text.
    for (const RenameRule& rule : pipeline.rules) names << (rule == newRenameRule() ? u"+"_s : rule.pattern);
    return names.join(u' ');
}

// Three distinguishable rules with the given card open. Passing {} gives an empty optional,
// meaning that no card is expanded.
RulePipeline abc(std::optional<int> expanded) {
    return {{ruleNamed(u"a"_s), ruleNamed(u"b"_s), ruleNamed(u"c"_s)}, expanded};
}

// Opening decodes the stored text into editable fields, and shows defaults where there is no
// profile or its text can't be read.
TEST(ProfileEditing, OpensEmptyWithoutAProfileAndWithTheStoredFieldsOfOne) {
    const ProfileEditorState fresh = profileEditorStartState(std::nullopt);
    EXPECT_EQ(fresh.name, QString());
    EXPECT_EQ(fresh.extensionFilters, u"*"_s);
    EXPECT_FALSE(fresh.autoApply);
    EXPECT_TRUE(fresh.pipeline.rules.isEmpty());
    // An empty name is enough to block saving; the rule list plays no part, as a later test saves
    // a named profile without rules.
    EXPECT_FALSE(canSaveProfile(fresh));

    RenameProfile stored;
    stored.id = 7;
    stored.name = u"Tidy"_s;
    stored.description = u"Cleans names"_s;
    stored.autoApply = true;
    // The setters write the stored text forms, so opening the profile has to decode both lists
    // rather than copy them.
    setProfileExtensions(stored, {u".mkv"_s, u".mp4"_s});
    setProfileRules(stored, {ruleNamed(u"x"_s), templateRule(u"{name}"_s)});
    const ProfileEditorState opened = profileEditorStartState(stored);
    EXPECT_EQ(opened.name, u"Tidy"_s);
    EXPECT_EQ(opened.description, u"Cleans names"_s);
    // The list is joined with a comma and a space, a form that parseExtensionFilterText() can
    // split again on save.
    EXPECT_EQ(opened.extensionFilters, u".mkv, .mp4"_s);
    EXPECT_TRUE(opened.autoApply);
    EXPECT_EQ(opened.pipeline.rules, (QList<RenameRule>{ruleNamed(u"x"_s), templateRule(u"{name}"_s)}));
    // Opening a profile with rules still starts with every card collapsed and with no test result,
    // which differs from an empty one.
    EXPECT_EQ(opened.pipeline.expandedIndex, std::nullopt);
    EXPECT_EQ(opened.testOutput, std::nullopt);

    // A filter that doesn't decode opens as "*", the same text a new profile gets, instead of
    // showing the raw stored value.
    stored.extensionFilters = u"not json"_s;
    EXPECT_EQ(profileEditorStartState(stored).extensionFilters, u"*"_s);
}

// Pins the defaults one by one, because the other tests build on newRenameRule() and would follow
// a changed default without failing.
TEST(ProfileEditing, ANewRuleIsAnEmptyEnabledRegexReplaceOfTheNameWithoutExtension) {
    const RenameRule rule = newRenameRule();
    EXPECT_EQ(rule.type, RenameRuleType::RegexReplace);
    EXPECT_EQ(rule.scope, RenameRuleScope::FilenameOnly);
    EXPECT_TRUE(rule.enabled);
    EXPECT_TRUE(rule.caseSensitive);
    EXPECT_FALSE(rule.firstMatchOnly);
    EXPECT_EQ(rule.position, 0);
    EXPECT_EQ(rule.count, 0);
    EXPECT_EQ(rule.conditionOperator, u"truthy"_s);
    EXPECT_FALSE(rule.conditionNegate);
    // The remaining text fields start empty. The condition operator is checked apart above, since
    // it starts as "truthy".
    for (const QString& text : {rule.pattern, rule.replacement, rule.fileFilter, rule.destinationTemplate,
                                rule.condition, rule.conditionValue})
        EXPECT_TRUE(text.isEmpty());
}

// The expansion is an index, not a link to a rule, so every operation that shifts rules must also
// shift the index. Each case therefore checks the order and the index together.
TEST(ProfileEditing, ListOperationsReorderTheRulesAndMoveTheExpansion) {
    struct Case {
        // Printed with a failed expectation, to tell which row of the table it came from.
        const char* what;
        RulePipeline before;
        std::function<RulePipeline(RulePipeline)> operation;
        QString order;
        std::optional<int> expanded;
    };
    // Inserting accepts indexes from 0 up to the rule count: with three rules, 3 appends, while 4
    // changes neither the rules nor the open card. Moving the first rule up or the last one down
    // is likewise without effect. A duplicate goes right behind its source and is the one opened,
    // so duplicating index 1 gives "a b b c" with 2 expanded.
    const std::vector<Case> cases = {
        {"add appends and expands", abc(0), [](RulePipeline p) { return appendNewRule(p); }, u"a b c +"_s, 3},
        {"add to an empty list", {}, [](RulePipeline p) { return appendNewRule(p); }, u"+"_s, 0},
        {"insert before the first", abc(2), [](RulePipeline p) { return insertNewRule(p, 0); }, u"+ a b c"_s, 0},
        {"insert between", abc({}), [](RulePipeline p) { return insertNewRule(p, 2); }, u"a b + c"_s, 2},
        {"insert after the last", abc({}), [](RulePipeline p) { return insertNewRule(p, 3); }, u"a b c +"_s, 3},
        {"insert past the end", abc(1), [](RulePipeline p) { return insertNewRule(p, 4); }, u"a b c"_s, 1},
        {"header of a collapsed card", abc(0), [](RulePipeline p) { return toggleRuleExpansion(p, 2); }, u"a b c"_s, 2},
        {"header of the expanded card", abc(2), [](RulePipeline p) { return toggleRuleExpansion(p, 2); }, u"a b c"_s,
         std::nullopt},
        {"move up", abc(1), [](RulePipeline p) { return moveRuleUp(p, 1); }, u"b a c"_s, 0},
        {"move up the first", abc(0), [](RulePipeline p) { return moveRuleUp(p, 0); }, u"a b c"_s, 0},
        {"move down", abc(1), [](RulePipeline p) { return moveRuleDown(p, 1); }, u"a c b"_s, 2},
        {"move down the last", abc(2), [](RulePipeline p) { return moveRuleDown(p, 2); }, u"a b c"_s, 2},
        {"duplicate the middle", abc(1), [](RulePipeline p) { return duplicateRule(p, 1); }, u"a b b c"_s, 2},
        {"duplicate the last", abc(2), [](RulePipeline p) { return duplicateRule(p, 2); }, u"a b c c"_s, 3},
        {"remove collapses every card", abc(1), [](RulePipeline p) { return removeRule(p, 1); }, u"a c"_s,
         std::nullopt},
        {"remove out of range", abc(1), [](RulePipeline p) { return removeRule(p, 3); }, u"a b c"_s, 1},
        {"enable toggle keeps the expansion", abc(2), [](RulePipeline p) { return toggleRuleEnabled(p, 0); },
         u"a b c"_s, 2},
    };
    for (const Case& c : cases) {
        // The operations take the pipeline by value and return the changed one, so the case's own
        // starting state stays as written.
        const RulePipeline after = c.operation(c.before);
        EXPECT_EQ(orderOf(after), c.order) << c.what;
        EXPECT_EQ(after.expandedIndex, c.expanded) << c.what;
    }
}

// The second rule carries values unlike the defaults in its texts, numbers and flags, so a setter
// that rebuilt the rule instead of changing one field would be noticed.
TEST(ProfileEditing, TogglesAndPickersChangeOneFieldOfOneRule) {
    RenameRule full = ruleNamed(u"(\\d+)"_s);
    full.replacement = u"#{$1}"_s;
    full.caseSensitive = false;
    full.firstMatchOnly = true;
    full.position = -3;
    full.count = 2;
    full.fileFilter = u"\\.jpg$"_s;
    full.condition = u"{ext}"_s;
    full.conditionOperator = u"eq"_s;
    full.conditionValue = u".jpg"_s;
    const RulePipeline before{{ruleNamed(u"a"_s), full}, 1};

    // Switching to Remove leaves the replacement, the counts and the condition in the rule,
    // although the type has changed.
    RenameRule expected = full;
    expected.type = RenameRuleType::Remove;
    EXPECT_EQ(setRuleType(before, 1, RenameRuleType::Remove).rules, (QList<RenameRule>{ruleNamed(u"a"_s), expected}));

    // Starts again from the full rule because each setter is applied to the same untouched
    // pipeline, not to the previous result.
    expected = full;
    expected.scope = RenameRuleScope::ExtensionOnly;
    EXPECT_EQ(setRuleScope(before, 1, RenameRuleScope::ExtensionOnly).rules,
              (QList<RenameRule>{ruleNamed(u"a"_s), expected}));

    // The first rule serves as the bystander: it must stay enabled while its neighbour goes off,
    // and a second toggle restores the neighbour.
    const RulePipeline off = toggleRuleEnabled(before, 1);
    EXPECT_FALSE(off.rules[1].enabled);
    EXPECT_TRUE(off.rules[0].enabled);
    EXPECT_TRUE(toggleRuleEnabled(off, 1).rules[1].enabled);
}

TEST(ProfileEditing, AFieldEditFromAnOlderCopyKeepsTheCardsTypeScopeAndSwitch) {
    // The body of a card keeps its own copy of the rule; the header and the
    // pickers change the pipeline's copy behind it.
    RulePipeline pipeline{{ruleNamed(u"old"_s)}, 0};
    // The copy has to be taken before the switch and scope change, so that it still says enabled
    // and FilenameOnly when it is applied.
    RenameRule bodyCopy = pipeline.rules[0];
    pipeline = toggleRuleEnabled(pipeline, 0);
    pipeline = setRuleScope(pipeline, 0, RenameRuleScope::FullName);
    bodyCopy.pattern = u"new"_s;
    bodyCopy.fileFilter = u"\\.txt$"_s;
    // Takes the pattern and file filter from the copy but leaves type, scope and the enabled flag
    // as the pipeline has them. Storing the copy whole would undo the two changes made above.
    pipeline = applyRuleFieldsEdit(pipeline, 0, bodyCopy);
    // Bound only after the last reassignment of the pipeline, since each of those replaces the
    // list that this reference points into.
    const RenameRule& rule = pipeline.rules[0];
    EXPECT_EQ(rule.pattern, u"new"_s);
    EXPECT_EQ(rule.fileFilter, u"\\.txt$"_s);
    EXPECT_FALSE(rule.enabled);
    EXPECT_EQ(rule.scope, RenameRuleScope::FullName);
    EXPECT_EQ(rule.type, RenameRuleType::RegexReplace);
}

// The text is split at commas and trimmed, empty entries are dropped, and a missing leading dot is
// added without changing the case. Entries with a slash, backslash or colon are left out, so
// "../x, .a/b, c:d, .srt" keeps just ".srt". When nothing remains the result is "*", never an
// empty list.
TEST(ProfileEditing, ExtensionFilterTextBecomesTheStoredList) {
    const std::vector<std::pair<QString, QStringList>> cases = {
        {u"*"_s, {u"*"_s}},
        {u""_s, {u"*"_s}},
        {u" , ,"_s, {u"*"_s}},
        {u"mkv, .MP4 ,,avi"_s, {u".mkv"_s, u".MP4"_s, u".avi"_s}},
        {u".jpg, *"_s, {u".jpg"_s, u"*"_s}},
        {u"../x, .a/b, c:d, .srt"_s, {u".srt"_s}},
        {u"a\\b"_s, {u"*"_s}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseExtensionFilterText(text), expected) << text.toStdString();
}

TEST(ProfileEditing, SaveReturnsTheOpenedProfileWithTheEditorsFieldsAndRules) {
    RenameProfile stored;
    stored.id = 12;
    stored.name = u"Old"_s;
    // A fixed time in the past makes it visible that saving carries the creation time over instead
    // of setting a new one.
    stored.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
    ProfileEditorState state = profileEditorStartState(stored);
    state.name = u"  Holiday photos \t"_s;
    state.description = u"\n Dates first  "_s;
    state.extensionFilters = u"jpg, .png"_s;
    state.autoApply = true;
    state.pipeline = appendNewRule(state.pipeline);
    // The edit supplies a Template rule, but the appended card is a RegexReplace and
    // applyRuleFieldsEdit() keeps the card's type.
    state.pipeline = applyRuleFieldsEdit(state.pipeline, 0, templateRule(u"{name} x"_s));

    const RenameProfile edited = buildEditedProfile(state);
    EXPECT_EQ(edited.id, 12);
    EXPECT_EQ(edited.createdAt, stored.createdAt);
    EXPECT_EQ(edited.name, u"Holiday photos"_s);
    EXPECT_EQ(edited.description, u"Dates first"_s);
    // The text "jpg, .png" goes through the same normalising as above, which gives "jpg" its dot.
    EXPECT_EQ(renameProfileExtensions(edited), (QStringList{u".jpg"_s, u".png"_s}));
    EXPECT_TRUE(edited.autoApply);
    EXPECT_EQ(edited.rulesJson, encodeRenameRules(state.pipeline.rules));
    RenameRule kept = templateRule(u"{name} x"_s);
    kept.type = RenameRuleType::RegexReplace;  // the type is the card's picker's, not the body's
    EXPECT_EQ(parseRenameRules(edited.rulesJson), QList<RenameRule>{kept});

    ProfileEditorState fresh = profileEditorStartState(std::nullopt);
    // The name is judged after trimming, so spaces alone don't count as a name.
    fresh.name = u"   "_s;
    EXPECT_FALSE(canSaveProfile(fresh));
    fresh.name = u" New "_s;
    EXPECT_TRUE(canSaveProfile(fresh));
    const RenameProfile created = buildEditedProfile(fresh);
    // An id of 0 is what a profile has before it gets a row, so a state opened without a profile
    // must not yield any other id.
    EXPECT_EQ(created.id, 0);
    EXPECT_FALSE(created.isBuiltIn);
    EXPECT_EQ(created.name, u"New"_s);
    EXPECT_EQ(renameProfileExtensions(created), QStringList{u"*"_s});
    // With no rules and no earlier stored text, an empty JSON list is written rather than an empty
    // string.
    EXPECT_EQ(created.rulesJson, u"[]"_s);
}

TEST(ProfileEditing, RulesTheEditorCannotReadSurviveASaveThatAddsNone) {
    RenameProfile stored;
    stored.id = 4;
    stored.name = u"Damaged"_s;
    // The enabled value is a string where a boolean belongs, so the rule doesn't decode and the
    // editor opens with an empty pipeline.
    stored.rulesJson = u"[{\"type\": \"regexReplace\", \"enabled\": \"yes\"}]"_s;
    ProfileEditorState state = profileEditorStartState(stored);
    ASSERT_TRUE(state.pipeline.rules.isEmpty());
    state.name = u"Renamed"_s;
    // An empty pipeline here means "not readable", not "all removed". Encoding it would replace
    // the stored text with "[]" on a mere rename, so that text is returned unchanged.
    EXPECT_EQ(buildEditedProfile(state).rulesJson, stored.rulesJson);

    // As soon as the pipeline holds a rule, the editor's list is encoded and takes the place of
    // the unreadable text.
    state.pipeline = appendNewRule(state.pipeline);
    EXPECT_EQ(buildEditedProfile(state).rulesJson, encodeRenameRules(state.pipeline.rules));
}

TEST(ProfileEditing, TestRunsEachSampleLineWithItsOwnCounter) {
    ProfileEditorState state = profileEditorStartState(std::nullopt);
    state.pipeline.rules = {templateRule(u"{name}_{counter:2}"_s)};
    // Lines are trimmed and blank ones skipped before counting, so "b.doc" on the third line gets
    // counter 2, padded to "02". The extension stays outside the template because the rule's scope
    // is FilenameOnly.
    state.testInput = u"a.txt\n   \n  b.doc  \n"_s;
    runProfileTest(state);
    EXPECT_EQ(state.testOutput, u"a.txt  \u2192  a_01.txt\nb.doc  \u2192  b_02.doc"_s);

    state.testInput = u" \n\t\n"_s;
    runProfileTest(state);
    EXPECT_EQ(state.testOutput, u"a.txt  \u2192  a_01.txt\nb.doc  \u2192  b_02.doc"_s) << "blank samples keep it";

    // Without rules each sample is still listed, with its name unchanged on both sides of the
    // arrow.
    state.pipeline.rules.clear();
    state.testInput = u"keep.mkv"_s;
    runProfileTest(state);
    EXPECT_EQ(state.testOutput, u"keep.mkv  \u2192  keep.mkv"_s);
}

TEST(ProfileEditing, TestRunsTheRulesAsTheyWillBeStored) {
    const QString risky = u"(a+)+$"_s;
    // The test rests on this pattern counting as risky; if it no longer did, the expectation below
    // would fail for an unrelated reason.
    ASSERT_TRUE(regexRiskWarning(risky).has_value());
    RenameRule rule = ruleNamed(risky);
    rule.replacement = u"X"_s;
    ProfileEditorState state = profileEditorStartState(std::nullopt);
    state.pipeline.rules = {rule};
    // Run directly, the pattern would match "aaa" and give "bX.txt". The unchanged name therefore
    // shows that the pattern was dropped before the run.
    state.testInput = u"baaa.txt"_s;
    runProfileTest(state);
    EXPECT_EQ(state.testOutput, u"baaa.txt  \u2192  baaa.txt"_s) << "a risky pattern is stored empty";

    // Matches the same letters without the nested quantifier, so it is kept. The end anchor
    // matches before ".txt" because only the name without extension is searched.
    state.pipeline.rules[0].pattern = u"a+$"_s;
    runProfileTest(state);
    EXPECT_EQ(state.testOutput, u"baaa.txt  \u2192  bX.txt"_s);
}

}  // namespace
}  // namespace vlx
