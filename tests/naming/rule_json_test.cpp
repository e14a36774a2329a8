/*
 * Checks how rename rules are written to JSON and read back. Writing is compared as exact text and
 * key order. Reading is compared as whole rules, so a field that changes unexpectedly fails a case
 * as well. Reading repairs or defaults unusable text values but rejects a flag or number of the
 * wrong type, and one rejected rule makes a stored list come back empty. The last test ties the
 * type and scope names used in that JSON to their enumeration values.
 */
#include "app/core/json.h"
#include "app/naming/rules/rule_enumerations.h"
#include "app/naming/rules/rule_json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace vlx {
// Failures show the rule as its JSON object.
void PrintTo(const RenameRule& rule, std::ostream* os) {
    *os << renameRuleToJson(rule).dump();
}
}  // namespace vlx

namespace {

using vlx::RenameRule;
using vlx::RenameRuleScope;
using vlx::RenameRuleType;
using vlx::Json;

Json parsed(const QString& text) {
    return Json::parse(text.toStdString());
}

// Keeps the order in which the object yields its keys, so comparing the result checks the order of
// writing as well as the set of keys.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// Records a failure with the offending text when the rule is refused, then returns a default rule.
// A caller thus never reads the value of a failed result, and the test goes on to its other cases.
RenameRule read(const QString& json) {
    auto rule = vlx::parseRenameRule(parsed(json));
    EXPECT_TRUE(rule.has_value()) << json.toStdString();
    return rule.value_or(RenameRule{});
}

// A field other than these five is left out while it has its default value, so stored rules stay
// short. Reading must therefore fill each missing key with the same default the writer skipped, or
// a round trip would change the rule.
TEST(RuleJson, DefaultRuleWritesOnlyItsFiveKeysAndReadsBackTheSame) {
    const RenameRule rule;
    const Json json = vlx::renameRuleToJson(rule);
    EXPECT_EQ(json.dump(),
              R"({"type":"regexReplace","pattern":"","replacement":"","scope":"filenameOnly","enabled":true})");
    EXPECT_EQ(vlx::parseRenameRule(json).value(), rule);
    // The same holds for a rule that was read with one key only: writing it adds the four other
    // fixed keys.
    EXPECT_EQ(vlx::renameRuleToJson(read(QStringLiteral(R"({"type":"template"})"))).dump(),
              R"({"type":"template","pattern":"","replacement":"","scope":"filenameOnly","enabled":true})");
}

TEST(RuleJson, EveryFieldSurvivesTheRoundTripInItsKeyOrder) {
    // Every optional field gets a value other than its default; otherwise its key would be left
    // out and its round trip would go untested. A field added to the rule needs a line here and
    // its key in the list below.
    RenameRule rule;
    rule.type = RenameRuleType::Remove;
    rule.pattern = QStringLiteral("(?P<year>\\d{4})");
    rule.replacement = QStringLiteral("{name} ({$1})");
    rule.scope = RenameRuleScope::ExtensionOnly;
    rule.enabled = false;
    rule.caseSensitive = false;
    rule.firstMatchOnly = true;
    rule.fileFilter = QStringLiteral("\\.jpe?g$");
    rule.position = -4;
    rule.count = 2;
    rule.destinationTemplate = QStringLiteral("Shows/{parent}/");
    rule.condition = QStringLiteral("{ext}");
    rule.conditionOperator = QStringLiteral("matches");
    rule.conditionValue = QStringLiteral("^\\.(jpg|png)$");
    rule.conditionNegate = true;

    const Json json = vlx::renameRuleToJson(rule);
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"type", "pattern", "replacement", "scope", "enabled", "caseSensitive",
                                        "firstMatchOnly", "fileFilter", "position", "count", "destinationTemplate",
                                        "condition", "conditionOperator", "conditionValue", "conditionNegate"}));
    EXPECT_EQ(vlx::parseRenameRule(json).value(), rule);
    // The list form is checked with a default rule beside the full one, so values of the first
    // must not carry over into the second.
    EXPECT_EQ(vlx::parseRenameRules(vlx::encodeRenameRules({rule, RenameRule{}})), (QList<RenameRule>{rule, {}}));
}

// One reading case. The function changes a default rule into the expected one, so a row names only
// the fields its JSON may alter, and an empty function means the result equals a default rule.
struct ReadCase {
    const char* json;
    std::function<void(RenameRule&)> expected;  // applied to a default rule
};

// Unusable text is handled one field at a time: an unknown type or scope name takes its default,
// null counts as missing, and a rejected pattern is emptied while the replacement next to it
// stays. Names are matched in exact case, so "Counter" is unknown and reads as the default type.
TEST(RuleJson, ReadingAppliesDefaultsLimitsAndRepairs) {
    // Longer than the 1000 characters a pattern may have, and made of one letter so that it is a
    // valid regex at any length.
    const QString longA = QString(1500, u'a');
    // 2001 characters with an emoji as number 2000, the last one allowed. It takes two UTF-16
    // units, so cutting after 2000 units would leave half of it.
    const QString emojiAtCut = QString(1999, u'b') + QString::fromUtf16(u"\U0001F600") + u'c';
    const std::vector<ReadCase> cases = {
        {R"({"type":"counter"})", [](RenameRule& r) { r.type = RenameRuleType::Counter; }},
        {R"({"pattern":"x"})", [](RenameRule& r) { r.pattern = QStringLiteral("x"); }},
        {R"({"type":"Counter","scope":"whole"})", [](RenameRule&) {}},
        {R"({"type":null,"scope":null,"enabled":null,"position":null,"conditionOperator":null})", [](RenameRule&) {}},
        {R"({"scope":"extensionOnly"})", [](RenameRule& r) { r.scope = RenameRuleScope::ExtensionOnly; }},
        // A risky or broken regexReplace pattern is emptied; the rest of the rule stays.
        {R"({"pattern":"(a+)+","replacement":"x"})", [](RenameRule& r) { r.replacement = QStringLiteral("x"); }},
        {R"({"pattern":"(ab|a)*"})", [](RenameRule&) {}},
        {R"({"pattern":"(unclosed"})", [](RenameRule&) {}},
        {R"({"pattern":"(*LIMIT_MATCH=1)a"})", [](RenameRule&) {}},
        // Patterns of other types are not checked on reading.
        {R"({"type":"rearrange","pattern":"(a+)+"})",
         [](RenameRule& r) {
             r.type = RenameRuleType::Rearrange;
             r.pattern = QStringLiteral("(a+)+");
         }},
        // PCRE habits the engine translates survive being stored and read.
        {R"j({"pattern":"(?P<year>\\d{4})"})j", [](RenameRule& r) { r.pattern = QStringLiteral("(?P<year>\\d{4})"); }},
        {R"({"pattern":"(?i)sample"})", [](RenameRule& r) { r.pattern = QStringLiteral("(?i)sample"); }},
        {R"({"pattern":"\\d++x"})", [](RenameRule& r) { r.pattern = QStringLiteral("\\d++x"); }},
        // ECMAScript forms the engine's own syntax lacks are rewritten when compiled, so they stay too.
        {R"({"pattern":"caf\\u00e9|a[^]b"})", [](RenameRule& r) { r.pattern = QStringLiteral("caf\\u00e9|a[^]b"); }},
        // A filter or a "matches" value that cannot be used is kept: both fail closed when applied.
        {R"({"fileFilter":"\\.(jpg"})", [](RenameRule& r) { r.fileFilter = QStringLiteral("\\.(jpg"); }},
        {R"({"conditionOperator":"matches","conditionValue":"["})",
         [](RenameRule& r) {
             // Both fields must survive, because emptying the value would turn a condition that
             // cannot match into a different one.
             r.conditionOperator = QStringLiteral("matches");
             r.conditionValue = QStringLiteral("[");
         }},
        {R"({"conditionOperator":"contains","conditionValue":"["})",
         [](RenameRule& r) {
             // For "contains" the bracket is plain text, so no regex check applies to it.
             r.conditionOperator = QStringLiteral("contains");
             r.conditionValue = QStringLiteral("[");
         }},
        // Text keys take the text form of any value.
        {R"({"type":"insert","replacement":5,"condition":true,"destinationTemplate":[1,"a"],"pattern":2.5})",
         [](RenameRule& r) {
             r.type = RenameRuleType::Insert;
             r.replacement = QStringLiteral("5");
             r.condition = QStringLiteral("true");
             r.destinationTemplate = QStringLiteral("[1,\"a\"]");
             r.pattern = QStringLiteral("2.5");
         }},
        // Invisible characters go, tabs and outer spaces stay.
        {"{\"replacement\":\"  a\\u200Bb\\u202E\\tc\\u0007  \"}",
         [](RenameRule& r) { r.replacement = QStringLiteral("  ab\tc  "); }},
        {"{\"position\":-3,\"count\":9007199254740993}",
         [](RenameRule& r) {
             // 9007199254740993 is 2^53 + 1, which a double cannot hold. Reading the count by way
             // of a floating-point number would give a neighbouring value and fail here.
             r.position = -3;
             r.count = 9007199254740993LL;
         }},
    };
    for (const ReadCase& c : cases) {
        // Adds the JSON text to each failure inside the loop, including the one recorded in read.
        SCOPED_TRACE(c.json);
        RenameRule expected;
        c.expected(expected);
        EXPECT_EQ(read(QString::fromUtf8(c.json)), expected);
    }

    // A template rule's pattern is not checked as a regex, so this first pass shows the length
    // limits alone.
    Json longPattern = {
        {"type", "template"}, {"pattern", longA.toStdString()}, {"replacement", emojiAtCut.toStdString()}};
    const RenameRule cut = vlx::parseRenameRule(longPattern).value();
    EXPECT_EQ(cut.pattern, longA.left(1000));
    EXPECT_EQ(cut.replacement, emojiAtCut.left(2001));  // 1999 letters and the whole emoji: 2000 characters

    // A 1500-character regexReplace pattern is cut before it is checked, so what is left compiles and stays.
    longPattern["type"] = "regexReplace";
    EXPECT_EQ(vlx::parseRenameRule(longPattern).value().pattern, longA.left(1000));
}

TEST(RuleJson, AWronglyTypedFlagOrNumberMakesTheRuleAndItsListUnreadable) {
    const char* wrong[] = {
        R"({"enabled":"yes"})",
        R"({"caseSensitive":1})",
        R"({"firstMatchOnly":"true"})",
        R"({"conditionNegate":0})",
        R"({"position":2.5})",
        R"({"count":"3"})",
        R"({"position":18446744073709551615})",
    };
    for (const char* json : wrong) {
        SCOPED_TRACE(json);
        const auto rule = vlx::parseRenameRule(parsed(QString::fromUtf8(json)));
        // Must stop here on failure, since the error may be read only when there is no value.
        ASSERT_FALSE(rule.has_value());
        EXPECT_FALSE(rule.error().isEmpty());
        // The counter rule in front is valid by itself, yet the list has to come back empty.
        // Running only the readable rules would give names the whole list was never meant to give.
        EXPECT_TRUE(vlx::parseRenameRules(QStringLiteral("[{\"type\":\"counter\"},%1]").arg(QString::fromUtf8(json)))
                        .isEmpty());
    }
    // The message names the key in quotes, so a caller can tell which field was wrong.
    EXPECT_EQ(vlx::parseRenameRule(parsed(QStringLiteral(R"({"enabled":"yes"})"))).error(),
              QStringLiteral("\"enabled\" is not true or false"));
}

// The count alone separates the cases: an empty text, an object instead of a list, broken JSON and
// a list with one bad entry all read as no rules. A caller cannot tell an unreadable list from an
// empty one by this result.
TEST(RuleJson, AStoredListGivesAllItsRulesOrNone) {
    const struct {
        const char* text;
        qsizetype rules;
    } cases[] = {
        {"", 0},
        {"[]", 0},
        {"{}", 0},
        {"not json", 0},
        {R"([{"type":"counter"},{"type":"remove","count":2},3])", 0},
        {R"([{"type":"counter"},{"type":"remove","count":2}])", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vlx::parseRenameRules(QString::fromUtf8(c.text)).size(), c.rules);
    }
    // Looks at the content too, because a count of 2 would not reveal swapped rules or a lost
    // field.
    const auto rules = vlx::parseRenameRules(QStringLiteral(R"([{"type":"counter"},{"type":"remove","count":2}])"));
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0].type, RenameRuleType::Counter);
    EXPECT_EQ(rules[1].type, RenameRuleType::Remove);
    EXPECT_EQ(rules[1].count, 2);
}

TEST(RuleEnumerations, ValueNamesGoBothWaysAndTextFormsCarryTheEnumeration) {
    // The names are written out by hand because they are the stored form: renaming one would make
    // saved rules read as another type. A new type is covered only once it has a row here.
    const std::pair<RenameRuleType, const char*> types[] = {
        {RenameRuleType::RegexReplace, "regexReplace"},
        {RenameRuleType::Counter, "counter"},
        {RenameRuleType::CaseTransform, "caseTransform"},
        {RenameRuleType::DateInsert, "dateInsert"},
        {RenameRuleType::MetadataInsert, "metadataInsert"},
        {RenameRuleType::Conditional, "conditional"},
        {RenameRuleType::Template, "template"},
        {RenameRuleType::Insert, "insert"},
        {RenameRuleType::Remove, "remove"},
        {RenameRuleType::Rearrange, "rearrange"},
    };
    for (const auto& [type, name] : types) {
        EXPECT_EQ(vlx::renameRuleTypeName(type), QString::fromLatin1(name));
        EXPECT_EQ(vlx::renameRuleTypeFromName(QString::fromLatin1(name)), type);
    }
    const std::pair<RenameRuleScope, const char*> scopes[] = {{RenameRuleScope::FullName, "fullName"},
                                                              {RenameRuleScope::FilenameOnly, "filenameOnly"},
                                                              {RenameRuleScope::ExtensionOnly, "extensionOnly"}};
    for (const auto& [scope, name] : scopes) {
        EXPECT_EQ(vlx::renameRuleScopeName(scope), QString::fromLatin1(name));
        EXPECT_EQ(vlx::renameRuleScopeFromName(QString::fromLatin1(name)), scope);
    }
    // An unknown name gives no value instead of a default; the fallback to a default happens in
    // the code that reads a rule.
    EXPECT_FALSE(vlx::renameRuleTypeFromName(QStringLiteral("Counter")).has_value());
    EXPECT_FALSE(vlx::renameRuleScopeFromName(QStringLiteral("whole")).has_value());
}

}  // namespace
