#pragma once

#include "app/naming/rules/rename_rule.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace vlx {

class ElidedLabel;

// The band at the top of a rule card that reads the rule's condition
// ("if {ext} == .txt"). It hides itself while the rule has no condition.
// On an expanded card it also offers "Clear condition", which hands the
// rule without its condition on through ruleChanged.
class RuleConditionStrip : public QWidget {
    Q_OBJECT
public:
    explicit RuleConditionStrip(const RenameRule& rule, QWidget* parent = nullptr);

    // Shows another state of the rule (an edit in the card's body).
    void setRule(const RenameRule& rule);
    const RenameRule& rule() const { return rule_; }
    // Whether the clear button is offered: only while the card is expanded.
    void setClearOffered(bool offered);

Q_SIGNALS:
    void ruleChanged(const vlx::RenameRule& rule);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    RenameRule rule_;
    QLabel* icon_;
    ElidedLabel* text_;
    QToolButton* clear_;
};

}  // namespace vlx
