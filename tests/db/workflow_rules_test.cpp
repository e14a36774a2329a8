// Workflow rules: seeding once, the engine's reads, switching and name checks.
// The documents are read by the rules engine, and tested there.
#include "app/db/tables/workflow_rules.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;
using vlx::test::valueOf;

class WorkflowRulesTable : public vlx::test::FeatureDb {
protected:
    const QDateTime now{QDate(2025, 8, 8), QTime(8, 8, 8)};
};

TEST_F(WorkflowRulesTable, AnEmptyTableGetsTheThreeBuiltInRulesOnce) {
    EXPECT_EQ(valueOf(seedBuiltInWorkflowRules(*session, now)), 3);
    EXPECT_EQ(valueOf(seedBuiltInWorkflowRules(*session, now.addDays(1))), 0);
    const auto rules = valueOf(allWorkflowRules(*session));
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_LT(rules[0].id, rules[1].id);
    EXPECT_LT(rules[1].id, rules[2].id);
    EXPECT_EQ(rules[0].name, QStringLiteral("Auto-approve high-confidence English"));
    EXPECT_EQ(rules[0].trigger, QStringLiteral("subtitle.generation.completed"));
    EXPECT_EQ(rules[0].conditionsJson,
              QStringLiteral(R"({"and":[{"eq":["track.language","en"]},{"gte":["track.avg_word_confidence",0.85]}]})"));
    EXPECT_EQ(rules[1].name, QStringLiteral("Auto-approve high-confidence CJK + RTL"));
    EXPECT_EQ(rules[1].conditionsJson,
              QStringLiteral(R"({"and":[{"in":["track.language",["ja","zh","ko","ar","he","fa"]]},)"
                             R"({"gte":["track.avg_word_confidence",0.9]}]})"));
    EXPECT_EQ(rules[2].name, QStringLiteral("Route low-confidence subtitles to review"));
    EXPECT_EQ(rules[2].trigger, QStringLiteral("subtitle.confidence.below_threshold"));
    EXPECT_EQ(rules[2].conditionsJson, QStringLiteral("true"));
    EXPECT_EQ(rules[2].actionsJson, QStringLiteral(R"([{"type":"route_to_review"}])"));
    for (const WorkflowRule& rule : rules) {
        EXPECT_EQ(rule.scopeJson, QStringLiteral(R"({"type":"global"})"));
        EXPECT_TRUE(rule.enabled) << rule.name.toStdString();
        EXPECT_TRUE(rule.isBuiltIn);
        EXPECT_EQ(rule.createdAt, now);
        EXPECT_EQ(rule.updatedAt, now);
    }
}

TEST_F(WorkflowRulesTable, AnyExistingRuleEvenDisabledStopsTheSeeding) {
    test::exec(*connection,
               "INSERT INTO workflow_rules (name, \"trigger\", conditions_json, actions_json, scope_json, enabled, "
               "created_at, updated_at) VALUES ('Mine', 'x', 'true', '[]', '{}', 0, 0, 0)");
    EXPECT_EQ(valueOf(seedBuiltInWorkflowRules(*session, now)), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM workflow_rules"), 1);
}

TEST_F(WorkflowRulesTable, SwitchedOffRulesAreNotReadAndSwitchingTouchesOnlyTwoColumns) {
    ASSERT_EQ(valueOf(seedBuiltInWorkflowRules(*session, now)), 3);
    const qint64 english = valueOf(allWorkflowRules(*session))[0].id;
    ASSERT_EQ(valueOf(setWorkflowRuleEnabled(*session, english, false, now.addDays(1))).kind,
              SaveOutcome::Kind::Updated);
    auto completed = valueOf(enabledRulesForEvent(*session, QStringLiteral("subtitle.generation.completed")));
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].name, QStringLiteral("Auto-approve high-confidence CJK + RTL"));

    const WorkflowRule before = valueOf(allWorkflowRules(*session))[0];
    ASSERT_TRUE(setWorkflowRuleEnabled(*session, english, true, now.addDays(2)).has_value());
    WorkflowRule after = valueOf(allWorkflowRules(*session))[0];
    EXPECT_TRUE(after.enabled);
    EXPECT_EQ(after.updatedAt, now.addDays(2));
    after.enabled = before.enabled;
    after.updatedAt = before.updatedAt;
    EXPECT_EQ(after, before);
    EXPECT_EQ(valueOf(setWorkflowRuleEnabled(*session, english + 10, true, now)).kind, SaveOutcome::Kind::Missing);
}

TEST_F(WorkflowRulesTable, NamesMustHoldOneToTwoHundredCharacters) {
    const struct {
        int length;
        const char* problem;  // nullptr: accepted
    } cases[] = {
        {0, "Must at least be 1 characters long."}, {200, nullptr}, {201, "Must at most be 200 characters long."}};
    for (const auto& c : cases) {
        WorkflowRulesCompanion companion;
        companion.name = QString(c.length, QLatin1Char('n'));
        companion.trigger = QStringLiteral("e");
        companion.conditionsJson = QStringLiteral("true");
        companion.actionsJson = QStringLiteral("[]");
        companion.scopeJson = QStringLiteral("{}");
        companion.createdAt = now;
        companion.updatedAt = now;
        auto inserted = insertCompanion<WorkflowRules>(*session, companion);
        if (!c.problem) {
            EXPECT_TRUE(inserted.has_value()) << c.length;
        } else {
            ASSERT_FALSE(inserted.has_value()) << c.length;
            EXPECT_TRUE(inserted.error().message.contains(QStringLiteral("• name: ") + QLatin1String(c.problem)));
        }
    }
}

}  // namespace
