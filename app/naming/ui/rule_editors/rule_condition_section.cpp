/*
 * Builds the part of a rule card that decides when the rule runs: a value to check, an operator, a
 * value to compare with, a negation and ready-made conditions. The controls never change a rule
 * themselves; each hands the edit callback a small function that makes the change. showRule is the
 * way back, filling the controls from a rule, and RuleBodyEditor calls it after every edit.
 */
#include "app/naming/ui/rule_editors/rule_condition_section.h"

#include "app/naming/rules/rule_condition_text.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kOperatorWidth = 150;

// The buttons' object names count from 0 in list order, so reordering the quick conditions also
// moves the names.
QWidget* quickConditionButtons(const RuleEdit& edit) {
    auto* holder = new QWidget;
    auto* row = new WrappingRowLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    const QList<QuickCondition>& quick = quickConditions();
    for (qsizetype i = 0; i < quick.size(); ++i) {
        const QuickCondition& condition = quick[i];
        auto* button = new QPushButton(condition.label);
        button->setObjectName(QStringLiteral("rule-condition-quick-%1").arg(i));
        button->setToolTip(quickConditionTooltip(condition));
        button->setCursor(Qt::PointingHandCursor);
        QObject::connect(button, &QPushButton::clicked, holder,
                         [edit, condition] { edit([&](RenameRule& r) { r = withQuickCondition(r, condition); }); });
        row->addWidget(button);
    }
    return holder;
}

}  // namespace

RuleConditionSection::RuleConditionSection(const RenameRule& rule, RuleEdit edit, QWidget* parent)
    : RuleSection(QStringLiteral("rule-condition"), appIcon(QStringLiteral("filter")), !rule.condition.isEmpty(),
                  parent) {
    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(8);
    column->addWidget(toneLabel(QStringLiteral("Only run this rule when the condition is met. Use {ext}, {name}, "
                                               "{parent}, {meta:file_size}, or any template placeholder."),
                                11, TextTone::Muted));

    checkValue_ = monospaceBox(QStringLiteral("rule-condition-value"),
                               QStringLiteral("{ext}  or  {name}  or  {meta:file_size}"), rule.condition);
    QList<ComboOption> operators;
    for (const ConditionOperatorChoice& choice : conditionOperatorChoices()) {
        operators << comboOption(choice.name, choice.label);
    }
    operator_ = comboBox(
        shownConditionOperator(rule.conditionOperator), operators,
        [edit](const QString& op) { edit([&](RenameRule& r) { r.conditionOperator = op; }); }, VlxComboWidth::Fill);
    operator_->setObjectName(QStringLiteral("rule-condition-operator"));
    operator_->setFixedWidth(kOperatorWidth);
    compareValue_ = monospaceBox(QStringLiteral("rule-condition-compare"), {}, rule.conditionValue);
    // The caption and the box are wrapped in one widget, so showRule can hide or show them
    // together.
    compareField_ = labelledField(QStringLiteral("Compare to"), compareValue_);
    auto* fields = new QHBoxLayout;
    fields->addWidget(labelledField(QStringLiteral("Check value"), checkValue_), 3);
    fields->addWidget(labelledField(QStringLiteral("Operator"), operator_), 0, Qt::AlignTop);
    fields->addWidget(compareField_, 2);
    column->addLayout(fields);

    negate_ = new QCheckBox(QStringLiteral("Negate (run when condition is FALSE)"));
    negate_->setObjectName(QStringLiteral("rule-condition-negate"));
    column->addWidget(negate_);
    column->addWidget(toneLabel(QStringLiteral("Quick conditions"), 12, TextTone::Primary, 600));
    column->addWidget(quickConditionButtons(edit));
    compareCheck_ = new RuleCheckLine(QStringLiteral("rule-condition-check"), CheckMode::Regex, content());
    column->addWidget(compareCheck_);
    showRule(rule);

    // textEdited and clicked report only the user's actions. With textChanged, filling a box in
    // showRule would itself count as an edit and call back into the editor.
    connect(checkValue_, &QLineEdit::textEdited, this,
            [edit](const QString& text) { edit([&](RenameRule& r) { r.condition = text; }); });
    connect(compareValue_, &QLineEdit::textEdited, this,
            [edit](const QString& text) { edit([&](RenameRule& r) { r.conditionValue = text; }); });
    connect(negate_, &QCheckBox::clicked, this,
            [edit](bool ticked) { edit([&](RenameRule& r) { r.conditionNegate = ticked; }); });
}

// Runs after each keystroke as well as for a new rule, so it updates the existing widgets and
// never replaces them, which would lose the focus.
void RuleConditionSection::showRule(const RenameRule& rule) {
    setTitle(conditionSectionTitle(rule), !rule.condition.isEmpty());
    showBoxText(checkValue_, rule.condition);
    operator_->setValue(shownConditionOperator(rule.conditionOperator));
    // A value kept under "truthy" stays stored and returns with its box.
    compareField_->setVisible(conditionHasCompareValue(rule));
    // The hint depends on the operator, so it is set again each time in case that has changed.
    compareValue_->setPlaceholderText(compareValuePlaceholder(rule.conditionOperator));
    showBoxText(compareValue_, rule.conditionValue);
    negate_->setChecked(rule.conditionNegate);
    // The compare value goes to the regex check only when the rule really uses it as a pattern.
    // Otherwise the line gets an empty string, so plain text such as "a(b" is not checked as a
    // regex.
    compareCheck_->showCheckOf(conditionChecksCompareRegex(rule) ? rule.conditionValue : QString());
}

}  // namespace vlx
