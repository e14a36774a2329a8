#pragma once

#include "app/rename/ui/rule_editors/rule_field_widgets.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace vlx {

class AppComboBox;
class RuleSection;

// The rule's condition: a check value compared by an operator with a value,
// optionally negated, and twelve ready-made conditions. Opens expanded for a
// rule that has a condition.
class RuleConditionSection : public QWidget {
    Q_OBJECT
public:
    RuleConditionSection(const RenameRule& rule, RuleEdit edit, QWidget* parent = nullptr);

    // Shows the rule's condition where it differs from what is shown.
    void showRule(const RenameRule& rule);
    RuleSection* section() const { return section_; }

private:
    QLineEdit* checkValue_;
    AppComboBox* operator_;
    QWidget* compareField_;
    QLineEdit* compareValue_;
    QCheckBox* negate_;
    RuleCheckLine* compareCheck_;
    RuleSection* section_;
};

// The rule's file filter: a regex a file name must match for the rule to
// run. Opens collapsed.
class RuleFileFilterSection : public QWidget {
    Q_OBJECT
public:
    RuleFileFilterSection(const RenameRule& rule, RuleEdit edit, QWidget* parent = nullptr);

    void showRule(const RenameRule& rule);
    RuleSection* section() const { return section_; }

private:
    QLineEdit* filter_;
    RuleSection* section_;
};

}  // namespace vlx
