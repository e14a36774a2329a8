#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The automation rules: an event, a condition on the event's facts, a scope
// and the actions to take, each as compact JSON text.
// clang-format off
#define VLX_WORKFLOW_RULES_COLUMNS(COL) \
    COL(id,             "id",              Integer,  NotNull,  AutoId,             0,     NoExtra) \
    COL(name,           "name",            Text,     NotNull,  NoDefault,          {},    Length(1, 200)) \
    COL(trigger,        "trigger",         Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(conditionsJson, "conditions_json", Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(actionsJson,    "actions_json",    Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(scopeJson,      "scope_json",      Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(enabled,        "enabled",         Boolean,  NotNull,  DefaultBool(true),  true,  NoExtra) \
    COL(isBuiltIn,      "is_built_in",     Boolean,  NotNull,  DefaultBool(false), false, NoExtra) \
    COL(createdAt,      "created_at",      DateTime, NotNull,  NoDefault,          {},    NoExtra) \
    COL(updatedAt,      "updated_at",      DateTime, NotNull,  NoDefault,          {},    NoExtra)
// clang-format on

struct WorkflowRule {
    VLX_ROW_FIELDS(VLX_WORKFLOW_RULES_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(WorkflowRule)
};
struct WorkflowRulesCompanion {
    VLX_COMPANION_FIELDS(VLX_WORKFLOW_RULES_COLUMNS)
};
VLX_TABLE_CLASS(WorkflowRules, WorkflowRule, WorkflowRulesCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(WorkflowRule)

// When the table has no row at all, stores the three built-in rules in one
// batch, built-in (the two auto-approve rules switched off, since no event
// carries the word confidence they test), created and updated at `now`, with the global
// scope. Yields the number stored (0 when any rule exists).
DbResult<int> seedBuiltInWorkflowRules(DbSession& session, const QDateTime& now);
// The enabled rules that answer `event`, in id order.
DbResult<std::vector<WorkflowRule>> enabledRulesForEvent(DbSession& session, const QString& event);
DbResult<std::vector<WorkflowRule>> allWorkflowRules(DbSession& session);
// Switches a rule: `enabled` and `updated_at` only.
DbResult<SaveOutcome> setWorkflowRuleEnabled(DbSession& session, qint64 id, bool enabled, const QDateTime& now);

// One condition of `conditions_json`.
struct WorkflowRuleCondition {
    enum class Form : quint8 {
        Constant,  // true or false
        All,       // {"and": [conditions]}
        Any,       // {"or": [conditions]}
        Not,       // {"not": condition}
        Compare,   // {"<op>": [a, b]} with op eq, neq, gte, gt, lte, lt, in, matches
    };
    Form form = Form::Constant;
    bool constant = true;
    std::vector<WorkflowRuleCondition> parts;  // All and Any: the conditions; Not: the one negated
    QString op;
    QJsonValue left;  // an operand: a fact name such as "track.language", or a value
    QJsonValue right;

    static WorkflowRuleCondition compare(const QString& op, const QJsonValue& left, const QJsonValue& right);
    static WorkflowRuleCondition all(std::vector<WorkflowRuleCondition> parts);
};

// Reads a condition; nothing when the text is not JSON or holds a form not
// listed above, anywhere in the tree.
std::optional<WorkflowRuleCondition> decodeRuleCondition(const QString& json);
// The compact JSON text of a condition.
QString encodeRuleCondition(const WorkflowRuleCondition& condition);

// One entry of `actions_json`.
struct WorkflowRuleAction {
    QString type;                // auto_approve, route_to_review or discard
    bool continueAfter = false;  // "continue": run the next action even after this one succeeded

    friend bool operator==(const WorkflowRuleAction&, const WorkflowRuleAction&) = default;
};
// Reads the actions; a text that is not a JSON array gives none, and entries
// without a text "type" are skipped.
std::vector<WorkflowRuleAction> decodeRuleActions(const QString& json);
// The compact JSON array; "continue" only when true.
QString encodeRuleActions(const std::vector<WorkflowRuleAction>& actions);

// `scope_json`: "global", or "library_root", "series" or "item" with the id
// compared with the event's fact.
struct WorkflowRuleScope {
    QString type = QStringLiteral("global");
    QJsonValue id{QJsonValue::Undefined};  // undefined for the global scope
};
// Reads the scope; nothing when the text is not a JSON object with a text "type".
std::optional<WorkflowRuleScope> decodeRuleScope(const QString& json);
QString encodeRuleScope(const WorkflowRuleScope& scope);

}  // namespace vlx
