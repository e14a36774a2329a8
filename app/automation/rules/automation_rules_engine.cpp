/*
 * Matches stored rules against an event's facts and runs the actions of those that hold.
 * fireAutomationEvent loads the enabled rules, evaluates each rule's condition tree, then its
 * scope, then hands its actions to handlers looked up by type. Operands are resolved to fact
 * values before they are compared. Malformed JSON in a rule makes that rule do nothing, and the
 * loop goes on. The mutex guards only the handler map, not the handlers while they run.
 */
#include "app/automation/rules/automation_rules_engine.h"

#include "app/db/library_database.h"
#include "app/db/tables/workflow_rules.h"

#include <QDebug>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vlx {
namespace {

// Thrown by a "matches" whose pattern does not compile: the whole condition
// then counts as false.
struct BadRulePattern : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Numeric reading for the ordering operators: numbers and trimmed numeric text count, so " 4.5 "
// is 4.5. Booleans, null and lists become NaN.
double ruleNumber(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::numeric_limits<double>::quiet_NaN();
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok) return static_cast<double>(whole);
    const double decimal = text.toDouble(&ok);
    return ok ? decimal : std::numeric_limits<double>::quiet_NaN();
}

// Equality needs matching kinds, without conversion: the text "5" doesn't equal the number 5,
// though 5 equals 5.0.
bool ruleValuesEqual(const Json& left, const Json& right) {
    if (left.is_number() && right.is_number()) return left.get<double>() == right.get<double>();
    if (left.is_string() && right.is_string()) return left.get<std::string>() == right.get<std::string>();
    if (left.is_boolean() && right.is_boolean()) return left.get<bool>() == right.get<bool>();
    if (left.is_null() && right.is_null()) return true;
    // Lists and objects only equal themselves, and no two decoded values are one.
    return false;
}

// The pattern may match anywhere in the text: "eng" matches "english" unless the rule anchors it.
// Operands that aren't both text give false before a pattern is compiled.
bool ruleTextMatches(const Json& left, const Json& right) {
    if (!left.is_string() || !right.is_string()) return false;
    const QRegularExpression pattern(QString::fromStdString(right.get<std::string>()));
    if (!pattern.isValid()) throw BadRulePattern(pattern.errorString().toStdString());
    return pattern.match(QString::fromStdString(left.get<std::string>())).hasMatch();
}

// A node holding several operators uses the first one in this order.
constexpr const char* kRuleOperators[] = {"eq", "neq", "gte", "gt", "lte", "lt", "in", "matches"};

// Keys are tried in the order "and", "or", "not", operator, and the first usable one decides; the
// others are ignored. An empty "and" is true, an empty "or" is false. Both stop at the first
// deciding part, so a bad pattern behind it isn't reached.
bool evaluateNode(const Json& node, const RuleFacts& facts) {
    if (node.is_boolean()) return node.get<bool>();
    if (!node.is_object()) return false;
    if (const auto all = node.find("and"); all != node.end() && all->is_array()) {
        for (const Json& part : *all) {
            if (!evaluateNode(part, facts)) return false;
        }
        return true;
    }
    if (const auto any = node.find("or"); any != node.end() && any->is_array()) {
        for (const Json& part : *any) {
            if (evaluateNode(part, facts)) return true;
        }
        return false;
    }
    // Negation turns a malformed inner node, which counts as false, into true. A bad pattern is
    // thrown rather than returned as false, so "not" can't flip it.
    if (const auto negated = node.find("not"); negated != node.end()) return !evaluateNode(*negated, facts);
    for (const char* op : kRuleOperators) {
        const auto operands = node.find(op);
        if (operands == node.end()) continue;
        if (!operands->is_array() || operands->size() != 2) return false;
        return compareRuleValues(op, resolveRuleOperand((*operands)[0], facts),
                                 resolveRuleOperand((*operands)[1], facts));
    }
    return false;
}

// Parses without exceptions; bad JSON comes back as a discarded value that callers test before
// use.
Json parseRuleDocument(const QString& text) {
    return Json::parse(text.toStdString(), nullptr, false);
}

// The actions of a rule: a list of objects, or nothing at all.
std::vector<Json> ruleActions(const QString& actionsJson) {
    const Json parsed = parseRuleDocument(actionsJson);
    if (parsed.is_discarded() || !parsed.is_array()) return {};
    std::vector<Json> actions;
    for (const Json& action : parsed) {
        // One entry that isn't an object drops the whole list, not just itself.
        if (!action.is_object()) return {};
        actions.push_back(action);
    }
    return actions;
}

QString actionTypeText(const Json& action) {
    const auto type = action.find("type");
    if (type == action.end() || type->is_null()) return {};
    if (type->is_string()) return QString::fromStdString(type->get<std::string>());
    // A type that isn't text is looked up by its JSON form, so the number 5 becomes "5".
    return QString::fromStdString(type->dump());
}

}  // namespace

// Only text containing a dot is looked up, so a fact named "media_item_id" can't be reached this
// way. Dotted text that names no fact, such as "film.mkv", stays a plain value.
Json resolveRuleOperand(const Json& value, const RuleFacts& facts) {
    if (!value.is_string()) return value;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.find('.') == std::string::npos) return value;
    const auto fact = facts.find(text);
    return fact == facts.end() ? value : fact->second;
}

// The ordering operators mix text and numbers, unlike "eq": "10" gte 9 compares 10 >= 9 and is
// true.
bool compareRuleValues(const std::string& op, const Json& left, const Json& right) {
    if (op == "eq") return ruleValuesEqual(left, right);
    if (op == "neq") return !ruleValuesEqual(left, right);
    if (op == "in") {
        if (!right.is_array()) return false;
        for (const Json& element : right) {
            if (ruleValuesEqual(left, element)) return true;
        }
        return false;
    }
    if (op == "matches") return ruleTextMatches(left, right);
    // Every ordering with NaN is false, as the comparisons themselves give.
    const double a = ruleNumber(left);
    const double b = ruleNumber(right);
    if (op == "gte") return a >= b;
    if (op == "gt") return a > b;
    if (op == "lte") return a <= b;
    if (op == "lt") return a < b;
    return false;
}

bool evaluateRuleCondition(const Json& node, const RuleFacts& facts) {
    try {
        return evaluateNode(node, facts);
    } catch (const BadRulePattern&) {
        return false;
    }
}

// A scope without a type, or with an unknown one, matches nothing. Ids compare strictly: a fact of
// 7 matches the id 7 but not the text "7".
bool ruleScopeMatches(const QString& scopeJson, const RuleFacts& facts) {
    const Json scope = parseRuleDocument(scopeJson);
    if (scope.is_discarded() || !scope.is_object()) return false;
    std::string type;
    if (const auto found = scope.find("type"); found != scope.end()) {
        if (!found->is_string()) return false;
        type = found->get<std::string>();
    }
    if (type == "global") return true;
    const char* factName = type == "library_root" ? "library_root_id"
                           : type == "series"     ? "series_id"
                           : type == "item"       ? "media_item_id"
                                                  : nullptr;
    if (!factName) return false;
    const auto fact = facts.find(factName);
    const auto id = scope.find("id");
    if (fact == facts.end() || id == scope.end()) return false;
    return ruleValuesEqual(fact->second, *id);
}

AutomationRulesEngine::AutomationRulesEngine(std::shared_ptr<LibraryDatabase> database)
    : database_(std::move(database)) {
    // The built-in actions only answer: the event source reads the results.
    const ActionHandler acknowledge = [](const Json&, const RuleFacts&) { return true; };
    for (const char* type : {"auto_approve", "route_to_review", "discard"}) {
        handlers_.emplace(QString::fromLatin1(type), acknowledge);
    }
}

void AutomationRulesEngine::registerRuleAction(const QString& type, ActionHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[type] = std::move(handler);
}

Result<std::vector<RuleActionResult>> AutomationRulesEngine::fireAutomationEvent(const QString& event,
                                                                                 const RuleFacts& facts) const {
    auto rules = database_->run([&](DbSession& session) { return enabledRulesForEvent(session, event); });
    if (!rules) return tl::make_unexpected(rules.error().message);

    std::vector<RuleActionResult> results;
    for (const WorkflowRule& rule : *rules) {
        const Json conditions = parseRuleDocument(rule.conditionsJson);
        if (conditions.is_discarded() || !evaluateRuleCondition(conditions, facts)) continue;
        if (!ruleScopeMatches(rule.scopeJson, facts)) continue;
        for (const Json& action : ruleActions(rule.actionsJson)) {
            const QString type = actionTypeText(action);
            if (type.isEmpty()) continue;
            ActionHandler handler;
            {
                // The handler is copied under the lock and called after its release, so a handler
                // can itself register actions without deadlocking.
                std::lock_guard lock(mutex_);
                if (const auto found = handlers_.find(type); found != handlers_.end()) handler = found->second;
            }
            bool ok = false;
            if (handler) {
                try {
                    ok = handler(action, facts);
                } catch (const std::exception& error) {
                    qWarning().noquote() << QStringLiteral("AutomationRulesEngine: action %1 of rule %2 failed: %3")
                                                .arg(type)
                                                .arg(rule.id)
                                                .arg(QString::fromUtf8(error.what()));
                }
            }
            // An action without a handler is recorded too, as not ok.
            results.push_back({type, ok});
            // A failed action passes on to the next one, while a success ends this rule unless
            // "continue" is the boolean true. With A failing and B succeeding, the results are A
            // false, B true, and C doesn't run; later rules still do.
            if (!ok) continue;
            const auto next = action.find("continue");
            if (next == action.end() || !next->is_boolean() || !next->get<bool>()) break;
        }
    }
    return results;
}

}  // namespace vlx
