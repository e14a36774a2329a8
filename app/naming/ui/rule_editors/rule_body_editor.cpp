#include "app/naming/ui/rule_editors/rule_body_editor.h"

#include "app/naming/ui/rule_editors/rule_condition_section.h"
#include "app/naming/ui/rule_editors/rule_file_filter_section.h"
#include "app/naming/ui/rule_editors/rule_type_fields.h"

#include <QVBoxLayout>

namespace vlx {

RuleBodyEditor::RuleBodyEditor(const RenameRule& rule, QWidget* parent) : QWidget(parent), rule_(rule) {
    const RuleEdit edit = [this](const RuleChange& change) { applyEdit(change); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    condition_ = new RuleConditionSection(rule_, edit, this);
    fileFilter_ = new RuleFileFilterSection(rule_, edit, this);
    replaceTypeFields();
    column->addWidget(condition_);
    column->addWidget(fileFilter_);
}

void RuleBodyEditor::setRule(const RenameRule& rule) {
    const bool sameFields = rule.type == rule_.type;
    rule_ = rule;
    if (sameFields) {
        showRule();
    } else {
        replaceTypeFields();
        condition_->showRule(rule_);
        fileFilter_->showRule(rule_);
    }
}

void RuleBodyEditor::applyEdit(const std::function<void(RenameRule&)>& change) {
    RenameRule changed = rule_;
    change(changed);
    const bool differs = changed != rule_;
    rule_ = changed;
    // Shown even when nothing changed, so a stepper or picker that showed a
    // value of its own shows the stored one again.
    showRule();
    if (differs) Q_EMIT ruleChanged(rule_);
}

// The type decides which fields there are and which examples they show.
void RuleBodyEditor::replaceTypeFields() {
    const RuleEdit edit = [this](const RuleChange& change) { applyEdit(change); };
    RuleTypeFields* fields = createRuleTypeFields(rule_, edit, this);
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (typeFields_) {
        delete column->replaceWidget(typeFields_, fields);
        // Out of the body at once; deleted later, as the change may come
        // from one of its own signals.
        typeFields_->hide();
        typeFields_->setParent(nullptr);
        typeFields_->deleteLater();
    } else {
        column->insertWidget(0, fields);
    }
    typeFields_ = fields;
}

void RuleBodyEditor::showRule() {
    typeFields_->showRule(rule_);
    condition_->showRule(rule_);
    fileFilter_->showRule(rule_);
}

}  // namespace vlx
