#pragma once

#include "app/naming/rules/rename_rule.h"
#include "app/ui_kit/painted_panel.h"

#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class AppComboBox;
class ElidedLabel;
class RuleBodyEditor;
class RuleConditionStrip;

// What a card asks of the pipeline that holds it; the pipeline changes its
// list and tells the card (or all cards) what to show.
struct RuleCardActions {
    std::function<void()> toggleExpansion;
    std::function<void()> toggleEnabled;
    std::function<void(RenameRuleType)> chooseType;
    std::function<void(RenameRuleScope)> chooseScope;
    std::function<void()> moveUp;
    std::function<void()> moveDown;
    std::function<void()> duplicate;
    std::function<void()> remove;
    // Every edit in the body's fields, each keystroke included.
    std::function<void(const RenameRule&)> editFields;
};

// One rule of the pipeline: its condition strip when it has a condition, the
// clickable header (position badge, type, summary, scope chip, enable switch,
// chevron) and, while expanded, the pickers, the list buttons and the body
// that edits the type's fields, the condition and the file filter.
class RuleCard : public PaintedPanel {
    Q_OBJECT
public:
    RuleCard(const RenameRule& rule, int index, int ruleCount, bool expanded, RuleCardActions actions,
             QWidget* parent = nullptr);

    // Shows the rule's current values. The body keeps its widgets (the user
    // may be typing in them) unless the type changed, which needs others.
    void showRule(const RenameRule& rule);

private:
    QWidget* buildHeader();
    QWidget* buildPickerRow(int index, int ruleCount);
    void restyle();

    RenameRule rule_;
    bool expanded_;
    RuleCardActions actions_;
    QVBoxLayout* column_ = nullptr;
    RuleConditionStrip* conditionStrip_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    ElidedLabel* summary_ = nullptr;
    QLabel* scopeChip_ = nullptr;
    QToolButton* enableSwitch_ = nullptr;
    QLabel* chevron_ = nullptr;
    AppComboBox* typePicker_ = nullptr;
    AppComboBox* scopePicker_ = nullptr;
    QToolButton* moveUpButton_ = nullptr;
    QToolButton* moveDownButton_ = nullptr;
    QToolButton* duplicateButton_ = nullptr;
    QToolButton* removeButton_ = nullptr;
    RuleBodyEditor* body_ = nullptr;
};

}  // namespace vlx
