#pragma once

#include "app/naming/ui/rule_editors/rule_field_widgets.h"
#include "app/naming/ui/rule_editors/rule_section.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace vlx {

class AppComboBox;

// The rule's condition: a check value compared by an operator with a value,
// optionally negated, and twelve ready-made conditions. Opens expanded for a
// rule that has a condition.
class RuleConditionSection : public RuleSection {
    Q_OBJECT
public:
    RuleConditionSection(const RenameRule& rule, RuleEdit edit, QWidget* parent = nullptr);

    // Shows the rule's condition where it differs from what is shown.
    void showRule(const RenameRule& rule);

private:
    QLineEdit* checkValue_;
    AppComboBox* operator_;
    QWidget* compareField_;
    QLineEdit* compareValue_;
    QCheckBox* negate_;
    RuleCheckLine* compareCheck_;
};

}  // namespace vlx
