#pragma once

#include "app/naming/rules/rename_rule.h"

#include <QList>
#include <QString>

namespace vlx {

// The texts and edits of a rule's condition and file filter as the profile
// editor shows them. How a condition holds is the engine's business
// (compareConditionValues); these only name and describe it.

// A condition operator's stored name ("eq") and the label its drop-down
// shows ("equals").
struct ConditionOperatorChoice {
    QString name;
    QString label;
};
// The eleven operators in the order of the drop-down, "truthy" first.
const QList<ConditionOperatorChoice>& conditionOperatorChoices();
// The label of an operator; the empty text for a name that is none of them.
QString conditionOperatorLabel(const QString& name);
// The operator the drop-down shows: the stored one when it is one of the
// eleven, "truthy" otherwise.
QString shownConditionOperator(const QString& stored);

// Whether the "Compare to" box is shown: for every stored operator but
// "truthy", even one the drop-down does not know.
bool conditionHasCompareValue(const RenameRule& rule);
QString compareValuePlaceholder(const QString& op);
// Whether the compare value gets a regex check line: a "matches" condition
// with something to check.
bool conditionChecksCompareRegex(const RenameRule& rule);

// A ready-made condition behind a button of the condition section.
struct QuickCondition {
    QString label;
    QString condition;
    QString op;
    QString value;
};
// The twelve quick conditions in their order on screen.
const QList<QuickCondition>& quickConditions();
// Its check value, operator label and compare value, each followed by one
// space but the last.
QString quickConditionTooltip(const QuickCondition& quick);
// The rule with the quick condition's three values and without negation.
RenameRule withQuickCondition(RenameRule rule, const QuickCondition& quick);
// The rule with no condition: empty texts, "truthy", not negated.
RenameRule withoutCondition(RenameRule rule);

// The condition as one readable line ("NOT if {ext} == .txt"); the empty
// text when the rule has no condition, whatever its other condition fields
// hold.
QString describeRuleCondition(const RenameRule& rule);

// The headers of the two sections: the condition or filter when there is
// one, the optional section's name otherwise.
QString conditionSectionTitle(const RenameRule& rule);
QString fileFilterSectionTitle(const RenameRule& rule);

}  // namespace vlx
