/*
 * Checks how automation rules decide: conditions and scopes through free functions on a small fact
 * map, then whole rules through an engine over the fixture's database. The engine tests insert
 * rule rows, fire an event by name and compare the returned action results, where the order and
 * the success flag both count. Rows pile up within one test, so rules that must not meet are
 * stored under different event names.
 */
#include "app/automation/rules/automation_rules_engine.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/workflow_rules.h"
#include "tests/catalog/library_database_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vlx {
namespace {

// Carries no word confidence; the test of the seeded rules adds that fact by hand.
RuleFacts englishSubtitleFacts() {
    return {{"track.language", "en"}, {"track.source", "ai_generated"}, {"track.video_path", "/tv/Show/S01E01.mkv"}};
}

// The condition is parsed before it is evaluated, so these cases cover well-formed JSON with odd
// content. Text that is not JSON at all is covered by the engine test further down.
bool holds(const char* condition, const RuleFacts& facts) {
    return evaluateRuleCondition(Json::parse(condition), facts);
}

TEST(AutomationRuleConditions, EachFormAndOperatorDecidesAsWritten) {
    const RuleFacts facts{{"track.language", "en"},
                          {"track.score", 0.95},
                          {"track.count", 5},
                          {"track.video_path", "/tv/Show/S01E01.mkv"}};
    struct Case {
        const char* condition;
        bool expected;
    };
    // Ordering operators read text as a number, blanks included: 0.95 >= "0.9" and 0.95 < " 1 "
    // hold. Equality does not convert: 5 equals 5.0 but not "5". A broken pattern makes the whole
    // condition false, even under "not", where a mere failed match would have turned into true. A
    // form with a value of the wrong shape is passed over, so "and" with a text lets the "eq"
    // beside it decide. Unknown operators, a wrong number of operands and a bare number are false.
    const Case cases[] = {
        {R"({"and": []})", true},
        {R"({"or": []})", false},
        {R"({"not": true})", false},
        {"false", false},
        {R"({"eq": ["track.language", "en"]})", true},
        {R"({"neq": ["track.language", "en"]})", false},
        {R"({"gte": ["track.score", "0.9"]})", true},
        {R"({"lt": ["track.score", " 1 "]})", true},
        {R"({"eq": ["track.count", "5"]})", false},
        {R"({"eq": ["track.count", 5.0]})", true},
        {R"({"gte": ["track.missing", 0.5]})", false},
        {R"({"in": ["track.language", ["ja", "en"]]})", true},
        {R"({"in": ["track.language", "en"]})", false},
        {R"({"eq": [[1], [1]]})", false},
        {R"({"matches": ["track.video_path", "\\.mkv$"]})", true},
        {R"({"matches": ["track.video_path", "\\.MKV$"]})", false},
        {R"({"and": [true, {"matches": ["track.video_path", "(unclosed"]}]})", false},
        {R"({"not": {"matches": ["track.video_path", "(unclosed"]}})", false},
        {R"({"eq": ["track.language"]})", false},
        {R"({"eq": ["track.language", "en", "en"]})", false},
        {R"({"and": "not a list", "eq": ["track.language", "en"]})", true},
        {R"({"unknown": [1, 1]})", false},
        {"42", false},
    };
    for (const Case& c : cases) EXPECT_EQ(holds(c.condition, facts), c.expected) << c.condition;
}

// With no facts, "track.language" stays plain text: unequal to "en", equal to itself.
TEST(AutomationRuleConditions, ADottedTextThatNamesNoFactIsComparedAsItself) {
    EXPECT_FALSE(holds(R"({"eq": ["track.language", "en"]})", {}));
    EXPECT_TRUE(holds(R"({"eq": ["track.language", "track.language"]})", {}));
    // Without a dot the text is not looked up, although a fact has exactly that name.
    EXPECT_EQ(resolveRuleOperand(Json("language"), {{"language", "en"}}), Json("language"));
}

// The nested quantifiers can split the run of 4096 letters in exponentially many ways before the
// final "!" rules out a match. The evaluator has to come back with false instead of trying them
// all.
TEST(AutomationRuleConditions, ACatastrophicPatternOnALongPathEndsFalse) {
    const RuleFacts facts{{"track.video_path", std::string(4096, 'a') + "!"}};
    EXPECT_FALSE(holds(R"({"matches": ["track.video_path", "^(a+)+$"]})", facts));
}

// The scope type picks the fact to compare: series_id, library_root_id or media_item_id. Number
// and text differ in both directions: id "7" misses the fact 7, and id 12 misses the fact "12". A
// missing type, an array and malformed JSON match nothing.
TEST(AutomationRuleScope, ScopesCompareTheirFactByValueAndType) {
    const RuleFacts facts{{"series_id", 7}, {"library_root_id", 3}, {"media_item_id", "12"}};
    EXPECT_TRUE(ruleScopeMatches(QStringLiteral(R"({"type":"global"})"), facts));
    EXPECT_TRUE(ruleScopeMatches(QStringLiteral(R"({"type":"series","id":7})"), facts));
    EXPECT_FALSE(ruleScopeMatches(QStringLiteral(R"({"type":"series","id":"7"})"), facts));
    EXPECT_TRUE(ruleScopeMatches(QStringLiteral(R"({"type":"library_root","id":3})"), facts));
    EXPECT_FALSE(ruleScopeMatches(QStringLiteral(R"({"type":"item","id":12})"), facts));
    EXPECT_FALSE(ruleScopeMatches(QStringLiteral(R"({"id":7})"), facts));
    EXPECT_FALSE(ruleScopeMatches(QStringLiteral(R"(["global"])"), facts));
    EXPECT_FALSE(ruleScopeMatches(QStringLiteral("{bad"), facts));
}

class AutomationRulesEngineTest : public test::LibraryDatabaseFixture {
protected:
    // Writes the row directly and stores the JSON texts as given, so a test can plant broken
    // documents. A failed insert marks the test as failed and returns 0.
    qint64 addRule(const char* event, const char* conditions, const char* actions,
                   const char* scope = R"({"type":"global"})", bool enabled = true) {
        WorkflowRulesCompanion rule;
        rule.name = QStringLiteral("rule");
        rule.trigger = QString::fromUtf8(event);
        rule.conditionsJson = QString::fromUtf8(conditions);
        rule.actionsJson = QString::fromUtf8(actions);
        rule.scopeJson = QString::fromUtf8(scope);
        rule.enabled = enabled;
        rule.createdAt = QDateTime::currentDateTime();
        rule.updatedAt = QDateTime::currentDateTime();
        auto id = database->run([&](DbSession& session) {
            return insertRow(session, WorkflowRules::definition(), WorkflowRules::cells(rule), InsertMode::Plain);
        });
        EXPECT_TRUE(id.has_value());
        return id ? id->rowId : 0;
    }

    // A failed firing yields an empty list after marking the test as failed, so a later check for
    // emptiness cannot hide it.
    std::vector<RuleActionResult> fire(const AutomationRulesEngine& engine, const char* event,
                                       const RuleFacts& facts) {
        auto results = engine.fireAutomationEvent(QString::fromUtf8(event), facts);
        EXPECT_TRUE(results.has_value());
        return results ? *results : std::vector<RuleActionResult>{};
    }
};

using Results = std::vector<RuleActionResult>;
const QString kApprove = QStringLiteral("auto_approve");
const QString kDiscard = QStringLiteral("discard");

TEST_F(AutomationRulesEngineTest, ActionsStopAfterTheFirstSuccessUnlessItSaysContinue) {
    // Built before any rule exists: the rules added below, even those after an earlier firing,
    // must still be found.
    AutomationRulesEngine engine(database);
    addRule("e.one", "true", R"([{"type":"auto_approve"},{"type":"discard"}])");
    EXPECT_EQ(fire(engine, "e.one", {}), (Results{{kApprove, true}}));

    addRule("e.two", "true", R"([{"type":"auto_approve","continue":true},{"type":"discard"}])");
    EXPECT_EQ(fire(engine, "e.two", {}), (Results{{kApprove, true}, {kDiscard, true}}));

    // An unknown type is reported as failed and does not end the list. The discard after it
    // succeeds and does, so the action with the empty type leaves no result.
    addRule("e.three", "true", R"([{"type":"no_such"},{"type":"discard"},{"type":""}])");
    EXPECT_EQ(fire(engine, "e.three", {}), (Results{{QStringLiteral("no_such"), false}, {kDiscard, true}}));
}

TEST_F(AutomationRulesEngineTest, RulesRunByIdAndBadDocumentsSkipTheirRule) {
    AutomationRulesEngine engine(database);
    // An exception from a handler counts as a failed action: it appears with false and the next
    // action of the same rule runs.
    engine.registerRuleAction(QStringLiteral("boom"), [](const Json&, const RuleFacts&) -> bool {
        throw std::runtime_error("handler broke");
    });
    addRule("e", R"({"eq":["track.language","en"]})", R"([{"type":"boom"},{"type":"auto_approve"}])");
    // Stopping after a success is confined to one rule, so this discard runs although the rule
    // before it has already approved.
    addRule("e", "true", R"([{"type":"discard"}])");
    // None of the rules from here on may add a result, or a second discard would show up. In order
    // they have unreadable conditions, a stray 3 that spoils the whole action list, an unknown
    // scope type, a cleared enabled flag and another event.
    addRule("e", "{not json", R"([{"type":"discard"}])");
    addRule("e", "true", R"([{"type":"discard"}, 3])");
    addRule("e", "true", R"([{"type":"discard"}])", R"({"type":"planet"})");
    addRule("e", "true", R"([{"type":"discard"}])", R"({"type":"global"})", false);
    addRule("other", "true", R"([{"type":"discard"}])");

    EXPECT_EQ(fire(engine, "e", englishSubtitleFacts()),
              (Results{{QStringLiteral("boom"), false}, {kApprove, true}, {kDiscard, true}}));
}

TEST_F(AutomationRulesEngineTest, TheSeededRulesAnswerTheGenerationEventAsItIsFired) {
    // Stops the test on failure, since without the seeded rules the checks for an empty result
    // would pass for the wrong reason.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return seedBuiltInWorkflowRules(session, QDateTime::currentDateTime());
    }));
    AutomationRulesEngine engine(database);
    // Without a word confidence neither built-in auto-approve rule holds.
    EXPECT_TRUE(fire(engine, "subtitle.generation.completed", englishSubtitleFacts()).empty());

    // As seeded, they hold once a source carries the confidence.
    RuleFacts confident = englishSubtitleFacts();
    confident["track.avg_word_confidence"] = 0.9;
    EXPECT_EQ(fire(engine, "subtitle.generation.completed", confident), (Results{{kApprove, true}}));
    confident["track.language"] = "ko";
    EXPECT_EQ(fire(engine, "subtitle.generation.completed", confident), (Results{{kApprove, true}}));
    // For "ko" the cut-off lies between 0.87, which is refused here, and 0.9, which was approved
    // above.
    confident["track.avg_word_confidence"] = 0.87;
    EXPECT_TRUE(fire(engine, "subtitle.generation.completed", confident).empty());
    // This event's seeded rule needs no facts.
    EXPECT_EQ(fire(engine, "subtitle.confidence.below_threshold", {}),
              (Results{{QStringLiteral("route_to_review"), true}}));
}

}  // namespace
}  // namespace vlx
