#pragma once

#include "app/core/json.h"

#include <QString>

#include "app/base/result.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vlx {

class LibraryDatabase;

// What one action of a rule answered.
struct RuleActionResult {
    QString type;
    bool ok = false;
    bool operator==(const RuleActionResult&) const = default;
};

// The facts an event carries: flat dotted names ("track.language") to values.
using RuleFacts = std::map<std::string, Json>;

// The value an operand stands for: a dotted text that names a fact is that
// fact's value, every other value is itself.
Json resolveRuleOperand(const Json& value, const RuleFacts& facts);
// One comparison of two resolved operands ("eq", "neq", "gte", "gt", "lte",
// "lt", "in", "matches"); an unknown operator is false.
bool compareRuleValues(const std::string& op, const Json& left, const Json& right);
// A condition node: true, false, {"and": [...]}, {"or": [...]}, {"not": node}
// or {"<op>": [left, right]}; anything else is false. A bad regular
// expression makes it false as a whole.
bool evaluateRuleCondition(const Json& node, const RuleFacts& facts);
// Whether a rule's scope document holds for the facts; bad JSON never does.
bool ruleScopeMatches(const QString& scopeJson, const RuleFacts& facts);

// Reacts to events: reads the enabled rules of an event, checks their
// conditions and scope against the event's facts and runs their actions in
// order, one result per action run. The handlers only answer; the code that
// fired the event acts on the results. Blocking (it reads the database):
// call it from a worker. Safe from any thread.
class AutomationRulesEngine {
public:
    // Answers whether the action succeeded; throwing counts as false.
    using ActionHandler = std::function<bool(const Json& action, const RuleFacts& facts)>;

    explicit AutomationRulesEngine(std::shared_ptr<LibraryDatabase> database);

    // A later handler of a type replaces the earlier one.
    void registerRuleAction(const QString& type, ActionHandler handler);

    // Rules by id, actions in list order. Fails only when the rules cannot
    // be read; an event source then keeps its default.
    [[nodiscard]] Result<std::vector<RuleActionResult>> fireAutomationEvent(const QString& event,
                                                                            const RuleFacts& facts) const;

private:
    std::shared_ptr<LibraryDatabase> database_;
    mutable std::mutex mutex_;
    std::map<QString, ActionHandler> handlers_;
};

}  // namespace vlx
