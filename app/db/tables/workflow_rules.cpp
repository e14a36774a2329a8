#include "app/db/tables/workflow_rules.h"

#include "app/core/json.h"
#include "app/db/tables/table_helpers.h"

#include <QJsonArray>

#include <cmath>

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

const QStringList kCompareOps{QStringLiteral("eq"), QStringLiteral("neq"),    QStringLiteral("gte"),
                              QStringLiteral("gt"), QStringLiteral("lte"),    QStringLiteral("lt"),
                              QStringLiteral("in"), QStringLiteral("matches")};

Json toJson(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool();
        case QJsonValue::Double: {
            const double number = value.toDouble();
            if (std::trunc(number) == number && std::abs(number) < 9.0e15) return static_cast<qint64>(number);
            return number;
        }
        case QJsonValue::String:
            return value.toString().toStdString();
        case QJsonValue::Array: {
            Json array = Json::array();
            for (const QJsonValue& element : value.toArray()) array.push_back(toJson(element));
            return array;
        }
        case QJsonValue::Object:
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
    }
    return nullptr;
}

// Operands are values, facts or lists of values; objects stand for nothing.
std::optional<QJsonValue> fromJson(const Json& value) {
    if (value.is_boolean()) return QJsonValue(value.get<bool>());
    if (value.is_number_integer()) return QJsonValue(value.get<qint64>());
    if (value.is_number()) return QJsonValue(value.get<double>());
    if (value.is_string()) return QJsonValue(QString::fromStdString(value.get<std::string>()));
    if (value.is_null()) return QJsonValue(QJsonValue::Null);
    if (value.is_array()) {
        QJsonArray array;
        for (const Json& element : value) {
            auto converted = fromJson(element);
            if (!converted) return std::nullopt;
            array.append(*converted);
        }
        return QJsonValue(array);
    }
    return std::nullopt;
}

std::optional<WorkflowRuleCondition> readCondition(const Json& json) {
    WorkflowRuleCondition condition;
    if (json.is_boolean()) {
        condition.constant = json.get<bool>();
        return condition;
    }
    if (!json.is_object() || json.size() != 1) return std::nullopt;
    const std::string key = json.begin().key();
    const Json& value = json.begin().value();
    if (key == "and" || key == "or") {
        if (!value.is_array()) return std::nullopt;
        condition.form = key == "and" ? WorkflowRuleCondition::Form::All : WorkflowRuleCondition::Form::Any;
        for (const Json& element : value) {
            auto part = readCondition(element);
            if (!part) return std::nullopt;
            condition.parts.push_back(std::move(*part));
        }
        return condition;
    }
    if (key == "not") {
        auto part = readCondition(value);
        if (!part) return std::nullopt;
        condition.form = WorkflowRuleCondition::Form::Not;
        condition.parts.push_back(std::move(*part));
        return condition;
    }
    if (!kCompareOps.contains(QString::fromStdString(key)) || !value.is_array() || value.size() != 2)
        return std::nullopt;
    auto left = fromJson(value[0]);
    auto right = fromJson(value[1]);
    if (!left || !right) return std::nullopt;
    return WorkflowRuleCondition::compare(QString::fromStdString(key), *left, *right);
}

Json writeCondition(const WorkflowRuleCondition& condition) {
    switch (condition.form) {
        case WorkflowRuleCondition::Form::All:
        case WorkflowRuleCondition::Form::Any: {
            Json parts = Json::array();
            for (const WorkflowRuleCondition& part : condition.parts) parts.push_back(writeCondition(part));
            return Json{{condition.form == WorkflowRuleCondition::Form::All ? "and" : "or", parts}};
        }
        case WorkflowRuleCondition::Form::Not:
            return Json{{"not", condition.parts.empty() ? Json(true) : writeCondition(condition.parts.front())}};
        case WorkflowRuleCondition::Form::Compare:
            return Json{{condition.op.toStdString(), Json::array({toJson(condition.left), toJson(condition.right)})}};
        case WorkflowRuleCondition::Form::Constant:
            break;
    }
    return condition.constant;
}

struct BuiltInRule {
    const char* name;
    const char* trigger;
    WorkflowRuleCondition condition;
    const char* action;
};

std::vector<BuiltInRule> builtInRules() {
    const QJsonValue confidence(QStringLiteral("track.avg_word_confidence"));
    const QJsonValue language(QStringLiteral("track.language"));
    QJsonArray cjkAndRtl;
    for (const char* code : {"ja", "zh", "ko", "ar", "he", "fa"}) cjkAndRtl.append(QString::fromLatin1(code));
    return {
        {"Auto-approve high-confidence English", "subtitle.generation.completed",
         WorkflowRuleCondition::all(
             {WorkflowRuleCondition::compare(QStringLiteral("eq"), language, QStringLiteral("en")),
              WorkflowRuleCondition::compare(QStringLiteral("gte"), confidence, 0.85)}),
         "auto_approve"},
        {"Auto-approve high-confidence CJK + RTL", "subtitle.generation.completed",
         WorkflowRuleCondition::all({WorkflowRuleCondition::compare(QStringLiteral("in"), language, cjkAndRtl),
                                     WorkflowRuleCondition::compare(QStringLiteral("gte"), confidence, 0.9)}),
         "auto_approve"},
        {"Route low-confidence subtitles to review", "subtitle.confidence.below_threshold", WorkflowRuleCondition{},
         "route_to_review"},
    };
}

}  // namespace

WorkflowRuleCondition WorkflowRuleCondition::compare(const QString& op, const QJsonValue& left,
                                                     const QJsonValue& right) {
    WorkflowRuleCondition condition;
    condition.form = Form::Compare;
    condition.op = op;
    condition.left = left;
    condition.right = right;
    return condition;
}

WorkflowRuleCondition WorkflowRuleCondition::all(std::vector<WorkflowRuleCondition> parts) {
    WorkflowRuleCondition condition;
    condition.form = Form::All;
    condition.parts = std::move(parts);
    return condition;
}

std::optional<WorkflowRuleCondition> decodeRuleCondition(const QString& json) {
    const Json parsed = Json::parse(json.toStdString(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return readCondition(parsed);
}

QString encodeRuleCondition(const WorkflowRuleCondition& condition) {
    return QString::fromStdString(writeCondition(condition).dump());
}

std::vector<WorkflowRuleAction> decodeRuleActions(const QString& json) {
    std::vector<WorkflowRuleAction> actions;
    const Json parsed = Json::parse(json.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return actions;
    for (const Json& entry : parsed) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) continue;
        const auto next = entry.find("continue");
        actions.push_back({QString::fromStdString(entry["type"].get<std::string>()),
                           next != entry.end() && next->is_boolean() && next->get<bool>()});
    }
    return actions;
}

QString encodeRuleActions(const std::vector<WorkflowRuleAction>& actions) {
    Json array = Json::array();
    for (const WorkflowRuleAction& action : actions) {
        Json entry = {{"type", action.type.toStdString()}};
        if (action.continueAfter) entry["continue"] = true;
        array.push_back(std::move(entry));
    }
    return QString::fromStdString(array.dump());
}

std::optional<WorkflowRuleScope> decodeRuleScope(const QString& json) {
    const Json parsed = Json::parse(json.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("type") || !parsed["type"].is_string()) {
        return std::nullopt;
    }
    WorkflowRuleScope scope;
    scope.type = QString::fromStdString(parsed["type"].get<std::string>());
    if (const auto id = parsed.find("id"); id != parsed.end()) {
        if (auto value = fromJson(*id)) scope.id = *value;
    }
    return scope;
}

QString encodeRuleScope(const WorkflowRuleScope& scope) {
    Json object = {{"type", scope.type.toStdString()}};
    if (!scope.id.isUndefined()) object["id"] = toJson(scope.id);
    return QString::fromStdString(object.dump());
}

DbResult<int> seedBuiltInWorkflowRules(DbSession& session, const QDateTime& now) {
    return session.transaction([&]() -> DbResult<int> {
        auto existing = session.queryValue("SELECT COUNT(*) FROM workflow_rules");
        if (!existing) return tl::make_unexpected(existing.error());
        if (*existing && std::get<qint64>(**existing) > 0) return 0;
        std::vector<ColumnCells> rows;
        for (const BuiltInRule& rule : builtInRules()) {
            WorkflowRulesCompanion companion;
            companion.name = QString::fromUtf8(rule.name);
            companion.trigger = QString::fromUtf8(rule.trigger);
            companion.conditionsJson = encodeRuleCondition(rule.condition);
            companion.actionsJson = encodeRuleActions({{QString::fromUtf8(rule.action), false}});
            companion.scopeJson = encodeRuleScope(WorkflowRuleScope{});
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
    return selectWhere<WorkflowRules>(session, "WHERE \"trigger\" = ? AND enabled = 1 ORDER BY id", {event});
}

DbResult<std::vector<WorkflowRule>> allWorkflowRules(DbSession& session) {
    return selectWhere<WorkflowRules>(session, "ORDER BY id");
}

DbResult<SaveOutcome> setWorkflowRuleEnabled(DbSession& session, qint64 id, bool enabled, const QDateTime& now) {
    WorkflowRulesCompanion companion;
    companion.enabled = enabled;
    companion.updatedAt = now;
    return updateById<WorkflowRules>(session, companion, id);
}

}  // namespace vlx
