#pragma once

#include "app/naming/ui/rule_editors/rule_field_widgets.h"

#include <QWidget>

namespace vlx {

// The fields that edit what a rule of one type does: pattern and
// replacement, a template, a case mode, or a position with a text or count.
// Each field writes one rule field through the edit it is given.
class RuleTypeFields : public QWidget {
public:
    using QWidget::QWidget;

    // Shows the rule's values where they differ from what the fields show.
    virtual void showRule(const RenameRule& rule) = 0;
};

// The fields for the rule's type, showing its values.
RuleTypeFields* createRuleTypeFields(const RenameRule& rule, RuleEdit edit, QWidget* parent = nullptr);

}  // namespace vlx
