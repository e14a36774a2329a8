#pragma once

#include "app/naming/rules/rename_rule.h"

#include <QWidget>

namespace vlx {

class RuleConditionSection;
class RuleFileFilterSection;
class RuleTypeFields;

// The body of an expanded rule card: the fields of the rule's type, then the
// condition section and the file filter section. Every edit, each keystroke
// included, hands on a changed copy of the rule through ruleChanged; the
// body never rebuilds itself while the user types, so focus and cursor stay.
class RuleBodyEditor : public QWidget {
    Q_OBJECT
public:
    explicit RuleBodyEditor(const RenameRule& rule, QWidget* parent = nullptr);

    const RenameRule& rule() const { return rule_; }
    // Shows a rule changed outside the body (the condition strip's "Clear
    // condition"). Fields keep their widgets unless the type's fields change.
    void setRule(const RenameRule& rule);

Q_SIGNALS:
    void ruleChanged(const vlx::RenameRule& rule);

private:
    void applyEdit(const std::function<void(RenameRule&)>& change);
    void replaceTypeFields();
    void showRule();

    RenameRule rule_;
    RuleTypeFields* typeFields_ = nullptr;
    RuleConditionSection* condition_;
    RuleFileFilterSection* fileFilter_;
};

}  // namespace vlx
