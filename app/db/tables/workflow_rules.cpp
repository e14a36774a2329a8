/*
 * Keeps the automation rules in the workflow_rules table. Seeding turns a fixed list of C++ values
 * into rows whose condition, action and scope are compact JSON text, and writes them only when the
 * table is empty. Reads yield whole rows in id order, either the full table or the enabled rules
 * of one event, and a rule is switched in place by its id. The functions work on the caller's
 * session and hand a database error back in their result.
 */
#include "app/db/tables/workflow_rules.h"

#include "app/core/json.h"
#include "app/db/tables/table_helpers.h"


namespace vlx {

using namespace vlx::col;

const TableDef& WorkflowRules::definition() {
    static const TableDef table("workflow_rules", "WorkflowRulesCompanion",
                                {VLX_COLUMN_DEFS(VLX_WORKFLOW_RULES_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {kUpgradeOnlyIndex, "idx_workflow_rules_trigger", "trigger"},
                                    {kUpgradeOnlyIndex, "idx_workflow_rules_enabled", "enabled"},
                                });
    return table;
}
VLX_GENERATED_RECORD_CODEC(WorkflowRules, WorkflowRule, VLX_WORKFLOW_RULES_COLUMNS)

namespace {

// A built-in rule's documents, in the forms the rules engine reads.
struct BuiltInRule {
    // The three pointers refer to string literals, so they stay valid however the rule is copied
    // or moved.
    const char* name;
    const char* trigger;
    Json condition;
    const char* action;
};

// The auto-approve rules test the segments' mean word confidence, which the
// generation event carries. That is the speech engine's own mean token
// probability: it does not measure accuracy, and a hallucinated line (a
// phrase repeated over music or silence) can score above both thresholds.
std::vector<BuiltInRule> builtInRules() {
    // Nested whole as the second operand, so the stored text reads
    // {"in":["track.language",["ja","zh","ko","ar","he","fa"]]}.
    const Json cjkAndRtl = Json::array({"ja", "zh", "ko", "ar", "he", "fa"});
    return {
        {"Auto-approve high-confidence English", "subtitle.generation.completed",
         Json{{"and", Json::array({Json{{"eq", Json::array({"track.language", "en"})}},
                                   Json{{"gte", Json::array({"track.avg_word_confidence", 0.85})}}})}},
         "auto_approve"},
        {"Auto-approve high-confidence CJK + RTL", "subtitle.generation.completed",
         Json{{"and", Json::array({Json{{"in", Json::array({"track.language", cjkAndRtl})}},
                                   Json{{"gte", Json::array({"track.avg_word_confidence", 0.9})}}})}},
         "auto_approve"},
        {"Route low-confidence subtitles to review", "subtitle.confidence.below_threshold", Json(true),
         "route_to_review"},
    };
}

// Without an indent argument dump() puts everything on one line with no spaces, such as
// {"type":"global"}.
QString compactText(const Json& document) {
    return QString::fromStdString(document.dump());
}

}  // namespace

DbResult<int> seedBuiltInWorkflowRules(DbSession& session, const QDateTime& now) {
    return session.transaction([&]() -> DbResult<int> {
        // Counts rows of every kind, switched-off and user-made ones too: a deleted built-in rule
        // does not come back while one other rule remains. The count and the insert share one
        // transaction.
        auto existing = session.queryValue("SELECT COUNT(*) FROM workflow_rules");
        if (!existing) return tl::make_unexpected(existing.error());
        if (*existing && std::get<qint64>(**existing) > 0) return 0;
        std::vector<ColumnCells> rows;
        for (const BuiltInRule& rule : builtInRules()) {
            // The id is left unset, so the table assigns it.
            WorkflowRulesCompanion companion;
            companion.name = QString::fromUtf8(rule.name);
            companion.trigger = QString::fromUtf8(rule.trigger);
            companion.conditionsJson = compactText(rule.condition);
            // The actions are a list even when there is one: [{"type":"auto_approve"}].
            companion.actionsJson = compactText(Json::array({Json{{"type", rule.action}}}));
            companion.scopeJson = compactText(Json{{"type", "global"}});
            companion.enabled = true;
            companion.isBuiltIn = true;
            companion.createdAt = now;
            companion.updatedAt = now;
            rows.push_back(WorkflowRules::cells(companion));
        }
        if (auto stored = saveRowsBatch(session, WorkflowRules::definition(), rows, InsertMode::Plain); !stored) {
            return tl::make_unexpected(stored.error());
        }
        return static_cast<int>(rows.size());
    });
}

DbResult<std::vector<WorkflowRule>> enabledRulesForEvent(DbSession& session, const QString& event) {
    // The column name is quoted because TRIGGER is an SQL keyword.
    return selectWhere<WorkflowRules>(session, "WHERE \"trigger\" = ? AND enabled = 1 ORDER BY id", {event});
}

DbResult<std::vector<WorkflowRule>> allWorkflowRules(DbSession& session) {
    return selectWhere<WorkflowRules>(session, "ORDER BY id");
}

DbResult<SaveOutcome> setWorkflowRuleEnabled(DbSession& session, qint64 id, bool enabled, const QDateTime& now) {
    // Fields left unset keep their stored values, so the rule's documents and its built-in mark
    // survive the switch.
    WorkflowRulesCompanion companion;
    companion.enabled = enabled;
    companion.updatedAt = now;
    return updateById<WorkflowRules>(session, companion, id);
}

}  // namespace vlx
