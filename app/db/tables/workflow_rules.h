#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <QDateTime>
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
// batch, switched on and built-in, created and updated at `now`, with the
// global scope. Yields the number stored (0 when any rule exists). The rules
// engine (app/automation/rules) is the one reader of their documents.
DbResult<int> seedBuiltInWorkflowRules(DbSession& session, const QDateTime& now);
// The enabled rules that answer `event`, in id order.
DbResult<std::vector<WorkflowRule>> enabledRulesForEvent(DbSession& session, const QString& event);
DbResult<std::vector<WorkflowRule>> allWorkflowRules(DbSession& session);
// Switches a rule: `enabled` and `updated_at` only.
DbResult<SaveOutcome> setWorkflowRuleEnabled(DbSession& session, qint64 id, bool enabled, const QDateTime& now);

}  // namespace vlx
