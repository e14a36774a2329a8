#include "app/naming/rules/rule_summary.h"
#include "app/naming/rules/rule_condition_text.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using vlx::CheckLineText;
using vlx::CheckMode;
using vlx::CheckTone;
using vlx::RenameRule;
using vlx::RenameRuleType;

RenameRule ruleOf(RenameRuleType type, const QString& pattern, const QString& replacement, qint64 position = 0,
                  qint64 count = 0) {
    RenameRule rule;
    rule.type = type;
    rule.pattern = pattern;
    rule.replacement = replacement;
    rule.position = position;
    rule.count = count;
    return rule;
}

RenameRule conditionOf(const QString& condition, const QString& op, const QString& value, bool negate) {
    RenameRule rule;
    rule.condition = condition;
    rule.conditionOperator = op;
    rule.conditionValue = value;
    rule.conditionNegate = negate;
    return rule;
}

TEST(RuleSummary, SummarisesEachTypeWithStandInsForEmptyTexts) {
    const QString arrow = QStringLiteral(" \u2192 ");
    const struct {
        RenameRule rule;
        QString summary;
    } cases[] = {
        {ruleOf(RenameRuleType::RegexReplace, {}, QStringLiteral("x")), QStringLiteral("(empty pattern)")},
        {ruleOf(RenameRuleType::RegexReplace, QStringLiteral("_"), {}), QStringLiteral("_") + arrow + u"(empty)"_s},
        {ruleOf(RenameRuleType::RegexReplace, QStringLiteral("(\\w+)"), QStringLiteral("{$1}")),
         QStringLiteral("(\\w+)") + arrow + u"{$1}"_s},
        {ruleOf(RenameRuleType::Rearrange, {}, QStringLiteral("{$2}")), QStringLiteral("(empty pattern)")},
        {ruleOf(RenameRuleType::Rearrange, QStringLiteral("(a)(b)"), {}), QStringLiteral("(a)(b)") + arrow},
        {ruleOf(RenameRuleType::CaseTransform, {}, {}), QStringLiteral("lower")},
        {ruleOf(RenameRuleType::CaseTransform, {}, QStringLiteral("Upper")), QStringLiteral("Upper")},
        {ruleOf(RenameRuleType::Insert, {}, {}, 7), QStringLiteral("pos 7: \"\"")},
        {ruleOf(RenameRuleType::Insert, {}, QStringLiteral("x_"), -4), QStringLiteral("pos -4: \"x_\"")},
        {ruleOf(RenameRuleType::Remove, {}, {}, -3, 2), QStringLiteral("pos -3, count 2")},
        {ruleOf(RenameRuleType::Counter, {}, {}), QStringLiteral("(empty template)")},
        {ruleOf(RenameRuleType::Template, QStringLiteral("ignored"), QStringLiteral("{name}{ext}")),
         QStringLiteral("{name}{ext}")},
        {ruleOf(RenameRuleType::Conditional, {}, {}), QStringLiteral("(empty template)")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vlx::summarizeRenameRule(c.rule), c.summary) << c.summary.toStdString();
    }
}

TEST(RuleSummary, LabelsTypesInPickerOrder) {
    QStringList labels;
    for (int t = 0; t <= static_cast<int>(RenameRuleType::Rearrange); ++t) {
        labels << vlx::renameRuleTypeLabel(static_cast<RenameRuleType>(t));
    }
    EXPECT_EQ(labels, QStringList({u"Regex replace"_s, u"Counter"_s, u"Case transform"_s, u"Date insert"_s,
                                   u"Metadata insert"_s, u"Conditional"_s, u"Template"_s, u"Insert at position"_s,
                                   u"Remove characters"_s, u"Rearrange"_s}));
}

TEST(RuleSummary, ValidateTemplateReportsBracesThenUnknownPlaceholders) {
    const struct {
        QString text;
        QStringList issues;
    } cases[] = {
        {QStringLiteral("{name} - {counter:3}{ext}"), {}},
        {QStringLiteral("}{name}"), {QStringLiteral("Unexpected closing brace at position 0.")}},
        {QStringLiteral("{name"), {QStringLiteral("Unclosed brace \u2014 1 opening brace(s) without matching close.")}},
        {QStringLiteral("a}}{{b"),
         {QStringLiteral("Unexpected closing brace at position 1."),
          QStringLiteral("Unexpected closing brace at position 2."),
          QStringLiteral("Unclosed brace \u2014 2 opening brace(s) without matching close.")}},
        // A character outside the basic plane is one position.
        {QStringLiteral("\U0001F600}"), {QStringLiteral("Unexpected closing brace at position 1.")}},
        {QStringLiteral("{Name}{EXT}{$12}"), {QStringLiteral("Unknown placeholder: {Name}")}},
        {QStringLiteral("{$}{$1a}"),
         {QStringLiteral("Unknown placeholder: {$}"), QStringLiteral("Unknown placeholder: {$1a}")}},
        {QStringLiteral("a{}b"), {}},
        {QStringLiteral("{if:contains:{name}:copy:Copy of {name}:{name}}"), {}},
        {QStringLiteral("{nope:{name}}"), {QStringLiteral("Unknown placeholder: {nope:{name}")}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vlx::validateTemplate(c.text), c.issues) << c.text.toStdString();
    }
}

TEST(RuleSummary, KnowsPlaceholdersByExactNameOrPrefix) {
    for (const char* known :
         {"name",           "ext",         "EXT",       "trim",        "clean",        "parent",  "folder",
          "counter",        "counter:3:1", "date:yyyy", "fdate:",      "upper:{name}", "lower:x", "title:x",
          "meta:file_size", "tag:artist",  "if:x",      "replace:a:b", "parent:2",     "left:3",  "right:3",
          "mid:1:2",        "pad:3",       "$0",        "$12"}) {
        EXPECT_TRUE(vlx::isKnownPlaceholder(QString::fromLatin1(known))) << known;
    }
    for (const char* unknown : {"Name", "Ext", "names", "counter3", "date", "meta", "$", "$1a", "$-1", " name", ""}) {
        EXPECT_FALSE(vlx::isKnownPlaceholder(QString::fromLatin1(unknown))) << unknown;
    }
}

TEST(RuleSummary, EveryFieldPlaceholderIsASoundTemplate) {
    for (int t = 0; t <= static_cast<int>(RenameRuleType::Rearrange); ++t) {
        const auto type = static_cast<RenameRuleType>(t);
        const QString example = vlx::replacementPlaceholderOf(type);
        const bool hasBox = vlx::ruleFieldsKindOf(type) == vlx::RuleFieldsKind::Regex ||
                            vlx::ruleFieldsKindOf(type) == vlx::RuleFieldsKind::Template;
        EXPECT_EQ(!example.isEmpty(), hasBox) << vlx::renameRuleTypeLabel(type).toStdString();
        EXPECT_EQ(vlx::validateTemplate(example), QStringList()) << example.toStdString();
    }
}

TEST(RuleSummary, CasePickerShowsLowerForAnUnknownMode) {
    EXPECT_EQ(vlx::shownCaseMode(QStringLiteral("sentence")), QStringLiteral("sentence"));
    EXPECT_EQ(vlx::shownCaseMode(QStringLiteral("Upper")), QStringLiteral("lower"));
    EXPECT_EQ(vlx::shownCaseMode(QString()), QStringLiteral("lower"));
}

TEST(RuleSummary, CheckLineFollowsModeAndVerdict) {
    const struct {
        QString text;
        CheckMode mode;
        std::optional<CheckLineText> line;
    } cases[] = {
        {QString(), CheckMode::Regex, std::nullopt},
        {QString(), CheckMode::Template, std::nullopt},
        {QStringLiteral("(\\w+)_(\\d+)"), CheckMode::Regex, CheckLineText{u"Valid regex"_s, CheckTone::Valid}},
        {QStringLiteral("(a"), CheckMode::Regex, CheckLineText{u"Invalid regex pattern"_s, CheckTone::Error}},
        {QString(1001, u'a'), CheckMode::Regex,
         CheckLineText{u"Pattern too long (max 1000 characters)"_s, CheckTone::Error}},
        {QStringLiteral("(a+)+b"), CheckMode::Regex,
         CheckLineText{u"Warning: nested quantifiers can cause catastrophic backtracking"_s, CheckTone::Warning}},
        {QStringLiteral("   "), CheckMode::Template, CheckLineText{u"Valid template"_s, CheckTone::Valid}},
        {QStringLiteral("}{Name}"), CheckMode::Template,
         CheckLineText{u"Unexpected closing brace at position 0.; Unknown placeholder: {Name}"_s, CheckTone::Error}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vlx::checkLineFor(c.text, c.mode), c.line) << c.text.left(20).toStdString();
    }
}

TEST(RuleConditionText, DescribesEachOperatorWithOptionalNot) {
    const struct {
        RenameRule rule;
        QString text;
    } cases[] = {
        {conditionOf({}, QStringLiteral("eq"), QStringLiteral("x"), true), QString()},
        {conditionOf(QStringLiteral("{meta:artist}"), QStringLiteral("truthy"), QStringLiteral("left over"), false),
         QStringLiteral("if {meta:artist} exists")},
        {conditionOf(QStringLiteral("{ext}"), QStringLiteral("eq"), QStringLiteral(".txt"), true),
         QStringLiteral("NOT if {ext} == .txt")},
        {conditionOf(QStringLiteral("{ext}"), QStringLiteral("neq"), QStringLiteral(".txt"), false),
         QStringLiteral("if {ext} != .txt")},
        {conditionOf(QStringLiteral("{name}"), QStringLiteral("contains"), QStringLiteral("copy"), false),
         QStringLiteral("if {name} contains \"copy\"")},
        {conditionOf(QStringLiteral("{name}"), QStringLiteral("startsWith"), QStringLiteral("a"), false),
         QStringLiteral("if {name} starts with \"a\"")},
        {conditionOf(QStringLiteral("{name}"), QStringLiteral("endsWith"), QStringLiteral("z"), false),
         QStringLiteral("if {name} ends with \"z\"")},
        {conditionOf(QStringLiteral("{name}"), QStringLiteral("matches"), QStringLiteral("^\\d+"), false),
         QStringLiteral("if {name} matches /^\\d+/")},
        {conditionOf(QStringLiteral("{meta:file_size}"), QStringLiteral("gt"), QStringLiteral("10"), false),
         QStringLiteral("if {meta:file_size} > 10")},
        {conditionOf(QStringLiteral("a"), QStringLiteral("gte"), QStringLiteral("1"), false),
         QStringLiteral("if a >= 1")},
        {conditionOf(QStringLiteral("a"), QStringLiteral("lt"), QStringLiteral("1"), false),
         QStringLiteral("if a < 1")},
        {conditionOf(QStringLiteral("a"), QStringLiteral("lte"), QStringLiteral("1"), true),
         QStringLiteral("NOT if a <= 1")},
        {conditionOf(QStringLiteral("{name}"), QStringLiteral("like"), QStringLiteral("x"), false),
         QStringLiteral("if {name}")},
        // Texts holding argument marks are shown as typed.
        {conditionOf(QStringLiteral("%2"), QStringLiteral("eq"), QStringLiteral("%1"), false),
         QStringLiteral("if %2 == %1")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vlx::describeRuleCondition(c.rule), c.text) << c.text.toStdString();
    }
}

TEST(RuleConditionText, OperatorDropDownShowsTruthyForAnUnknownOperatorButKeepsCompareTo) {
    ASSERT_EQ(vlx::conditionOperatorChoices().size(), 11);
    EXPECT_EQ(vlx::conditionOperatorChoices().front().name, QStringLiteral("truthy"));
    EXPECT_EQ(vlx::shownConditionOperator(QStringLiteral("lte")), QStringLiteral("lte"));
    EXPECT_EQ(vlx::shownConditionOperator(QStringLiteral("like")), QStringLiteral("truthy"));
    EXPECT_TRUE(vlx::conditionHasCompareValue(conditionOf(QStringLiteral("a"), QStringLiteral("like"), {}, false)));
    EXPECT_FALSE(vlx::conditionHasCompareValue(conditionOf(QStringLiteral("a"), QStringLiteral("truthy"), {}, false)));
    EXPECT_EQ(vlx::compareValuePlaceholder(QStringLiteral("matches")), QStringLiteral("regex pattern"));
    EXPECT_EQ(vlx::compareValuePlaceholder(QStringLiteral("eq")), QStringLiteral("value or {meta:key}"));
    EXPECT_TRUE(
        vlx::conditionChecksCompareRegex(conditionOf({}, QStringLiteral("matches"), QStringLiteral("("), false)));
    EXPECT_FALSE(vlx::conditionChecksCompareRegex(conditionOf({}, QStringLiteral("matches"), {}, false)));
    EXPECT_FALSE(vlx::conditionChecksCompareRegex(conditionOf({}, QStringLiteral("eq"), QStringLiteral("("), false)));
}

TEST(RuleConditionText, QuickConditionsSetThreeValuesAndClearNegation) {
    const auto& quick = vlx::quickConditions();
    ASSERT_EQ(quick.size(), 12);
    EXPECT_EQ(vlx::quickConditionTooltip(quick.front()), QStringLiteral("{ext} equals .txt"));
    EXPECT_EQ(vlx::quickConditionTooltip(quick.back()), QStringLiteral("{meta:artist} exists (non-empty) "));
    const vlx::QuickCondition& video = quick[4];
    ASSERT_EQ(video.label, QStringLiteral("Is video"));
    RenameRule negated = conditionOf(QStringLiteral("{name}"), QStringLiteral("eq"), QStringLiteral("x"), true);
    negated.pattern = QStringLiteral("kept");
    const RenameRule changed = vlx::withQuickCondition(negated, video);
    EXPECT_EQ(vlx::conditionSectionTitle(changed),
              QStringLiteral("Condition: if {ext} matches /\\.(mp4|mkv|avi|mov|wmv|webm|flv|ts|m4v)/"));
    EXPECT_EQ(changed.pattern, QStringLiteral("kept"));
    for (const vlx::QuickCondition& q : quick) {
        EXPECT_FALSE(vlx::conditionOperatorLabel(q.op).isEmpty()) << q.label.toStdString();
    }
}

TEST(RuleConditionText, ClearedConditionAndSectionTitles) {
    RenameRule rule = conditionOf(QStringLiteral("{ext}"), QStringLiteral("matches"), QStringLiteral("x"), true);
    rule.fileFilter = QStringLiteral("  ");
    const RenameRule cleared = vlx::withoutCondition(rule);
    EXPECT_EQ(cleared, [&] {
        RenameRule expected = rule;
        expected.condition.clear();
        expected.conditionOperator = QStringLiteral("truthy");
        expected.conditionValue.clear();
        expected.conditionNegate = false;
        return expected;
    }());
    EXPECT_EQ(vlx::conditionSectionTitle(cleared), QStringLiteral("Condition (optional)"));
    EXPECT_EQ(vlx::fileFilterSectionTitle(rule), QStringLiteral("Filter:   "));
    EXPECT_EQ(vlx::fileFilterSectionTitle(cleared), QStringLiteral("Filter:   "));
    EXPECT_EQ(vlx::fileFilterSectionTitle(RenameRule{}), QStringLiteral("File filter (optional)"));
}

}  // namespace
