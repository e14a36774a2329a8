/*
 * Builds the editing widget that suits a rule's type and keeps it in step with the rule. User
 * input leaves as a small change function passed to the RuleEdit callback, so no widget here
 * alters a rule by itself; values come back through showRule. The regex, template, case and insert
 * fields all write to `replacement`, and insert and remove share `position`, so what such a field
 * means depends on the rule's type.
 */
#include "app/naming/ui/rule_editors/rule_type_fields.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/number_stepper.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

// Used both to build the position steppers and to clamp in showRule; the two must agree, or a
// stepper could be given a value below its own range.
constexpr int kPositionMinimum = -999;
constexpr int kStepperWidth = 160;

// Passing the owner to the constructor installs the layout on it, so widgets added to the column
// become the owner's children.
QVBoxLayout* columnOf(QWidget* owner) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    return column;
}

// The value a stepper shows: the stored one, held within the stepper's range
// so that its buttons never step from a number it cannot hold.
int stepperValueOf(qint64 stored, int minimum) {
    // Clamping happens in 64 bits, before the cast: 4294967297 cast first would turn into 1. With
    // a minimum of -999 a stored -5000 shows as -999, and with a minimum of 0 a stored -3 shows as
    // 0. The number in the rule itself is not changed by this.
    return static_cast<int>(std::clamp<qint64>(stored, minimum, NumberStepper::kMaximum));
}

// The body shows each written value back through showRule, so the stepper
// needs no state of its own.
NumberStepper* ruleStepper(const QString& objectName, qint64 stored, int minimum, std::function<void(int)> write) {
    // The value is clamped before the stepper sees it, and `write` is moved in, so the callback
    // lives on in the stepper after this function returns.
    auto* stepper = new NumberStepper(stepperValueOf(stored, minimum), minimum, std::move(write));
    stepper->setObjectName(objectName);
    stepper->setFixedWidth(kStepperWidth);
    return stepper;
}

// Pattern, replacement and the two flags of regex replace and rearrange.
class RegexFields : public RuleTypeFields {
public:
    RegexFields(const RenameRule& rule, const RuleEdit& edit) {
        pattern_ = monospaceBox(QStringLiteral("rule-pattern"), QStringLiteral("Regex pattern (e.g.  (\\w+)_(\\d+)  )"),
                                rule.pattern);
        // The placeholder is chosen from the rule's type here and showRule does not renew it, so a
        // rule that changes type needs newly built fields to get the fitting hint.
        replacement_ =
            monospaceBox(QStringLiteral("rule-replacement"), replacementPlaceholderOf(rule.type), rule.replacement);
        auto* column = columnOf(this);
        column->addWidget(pattern_);
        patternCheck_ = new RuleCheckLine(QStringLiteral("rule-check-pattern"), CheckMode::Regex, this);
        column->addWidget(patternCheck_);
        column->addWidget(replacement_);
        replacementCheck_ = new RuleCheckLine(QStringLiteral("rule-check-replacement"), CheckMode::Template, this);
        column->addWidget(replacementCheck_);
        caseInsensitive_ = new QCheckBox(QStringLiteral("Case insensitive"), this);
        caseInsensitive_->setObjectName(QStringLiteral("rule-case-insensitive"));
        firstMatch_ = new QCheckBox(QStringLiteral("First match only"), this);
        firstMatch_->setObjectName(QStringLiteral("rule-first-match"));
        auto* flags = new QHBoxLayout;
        flags->addWidget(caseInsensitive_);
        flags->addWidget(firstMatch_);
        flags->addStretch(1);
        column->addLayout(flags);
        // Both boxes were built with their text, but the check lines and tick boxes get their
        // first state from this call.
        showRule(rule);
        // Each handler keeps its own copy of `edit`, since the constructor's reference need not
        // outlive the call. The inner change captures by reference, so the callback has to apply
        // it at once and not store it for later.
        connect(pattern_, &QLineEdit::textEdited, this,
                [edit](const QString& text) { edit([&](RenameRule& r) { r.pattern = text; }); });
        connect(replacement_, &QLineEdit::textEdited, this,
                [edit](const QString& text) { edit([&](RenameRule& r) { r.replacement = text; }); });
        // The box says the opposite of the field: ticking "Case insensitive" stores caseSensitive
        // = false. showRule inverts it again, and the two must be kept in step.
        connect(caseInsensitive_, &QCheckBox::clicked, this,
                [edit](bool ticked) { edit([&](RenameRule& r) { r.caseSensitive = !ticked; }); });
        connect(firstMatch_, &QCheckBox::clicked, this,
                [edit](bool ticked) { edit([&](RenameRule& r) { r.firstMatchOnly = ticked; }); });
    }

    void showRule(const RenameRule& rule) override {
        showBoxText(pattern_, rule.pattern);
        showBoxText(replacement_, rule.replacement);
        patternCheck_->showCheckOf(rule.pattern);
        replacementCheck_->showCheckOf(rule.replacement);
        // setChecked does not emit clicked, so showing a rule writes nothing back. Listening to
        // toggled instead would turn each shown change into an edit.
        caseInsensitive_->setChecked(!rule.caseSensitive);
        firstMatch_->setChecked(rule.firstMatchOnly);
    }

private:
    QLineEdit* pattern_;
    QLineEdit* replacement_;
    RuleCheckLine* patternCheck_;
    RuleCheckLine* replacementCheck_;
    QCheckBox* caseInsensitive_;
    QCheckBox* firstMatch_;
};

// One template box of the template-like types; the text goes to `replacement`.
class TemplateFields : public RuleTypeFields {
public:
    TemplateFields(const RenameRule& rule, const RuleEdit& edit) {
        box_ = monospaceBox(QStringLiteral("rule-template"), replacementPlaceholderOf(rule.type), rule.replacement);
        auto* column = columnOf(this);
        column->addWidget(box_);
        check_ = new RuleCheckLine(QStringLiteral("rule-check-template"), CheckMode::Template, this);
        column->addWidget(check_);
        // Gives the check line its first verdict; the box was already built with the same text.
        showRule(rule);
        connect(box_, &QLineEdit::textEdited, this,
                [edit](const QString& text) { edit([&](RenameRule& r) { r.replacement = text; }); });
    }

    // The verdict is renewed even when the box is left alone, because after typing the box already
    // holds the new text while the check line still judges the old one.
    void showRule(const RenameRule& rule) override {
        showBoxText(box_, rule.replacement);
        check_->showCheckOf(rule.replacement);
    }

private:
    QLineEdit* box_;
    RuleCheckLine* check_;
};

// The case mode picker; the chosen mode's value goes to `replacement`.
class CaseFields : public RuleTypeFields {
public:
    // No showRule call is needed here, as the picker is built with the mode it should show.
    CaseFields(const RenameRule& rule, const RuleEdit& edit) {
        QList<ComboOption> options;
        for (const CaseModeChoice& choice : caseModeChoices()) options << comboOption(choice.value, choice.label);
        // shownCaseMode stands between the stored text and the picker both here and in showRule,
        // so the two always select by the same mapping. The picker's callback stores the option's
        // value, not its label.
        picker_ = comboBox(shownCaseMode(rule.replacement), options,
                           [edit](const QString& value) { edit([&](RenameRule& r) { r.replacement = value; }); });
        picker_->setObjectName(QStringLiteral("rule-case-mode"));
        auto* column = columnOf(this);
        column->addWidget(picker_);
    }

    void showRule(const RenameRule& rule) override { picker_->setValue(shownCaseMode(rule.replacement)); }

private:
    AppComboBox* picker_;
};

// The position stepper and the text put in there.
class InsertFields : public RuleTypeFields {
public:
    InsertFields(const RenameRule& rule, const RuleEdit& edit) {
        position_ = ruleStepper(QStringLiteral("rule-position"), rule.position, kPositionMinimum,
                                [edit](int value) { edit([&](RenameRule& r) { r.position = value; }); });
        // A plain line edit without a check line: no verdict is given on the text to insert.
        text_ = new QLineEdit(rule.replacement);
        text_->setObjectName(QStringLiteral("rule-insert-text"));
        text_->setPlaceholderText(QStringLiteral("Text to insert at position"));
        auto* row = new QHBoxLayout;
        row->addWidget(labelledField(QStringLiteral("Position"), position_));
        row->addWidget(labelledField(QStringLiteral("Text to insert"), text_), 1);
        auto* column = columnOf(this);
        // Widgets in `row` get their parent at this point, when the row joins a layout that is
        // installed on this widget.
        column->addLayout(row);
        column->addWidget(
            toneLabel(QStringLiteral("Negative position counts from end (e.g. -4 inserts before the last 4 chars)"), 11,
                      TextTone::Muted));
        connect(text_, &QLineEdit::textEdited, this,
                [edit](const QString& text) { edit([&](RenameRule& r) { r.replacement = text; }); });
    }

    void showRule(const RenameRule& rule) override {
        // The same minimum as in the constructor, so a position outside the range is shown the
        // same way before and after an edit.
        position_->setValue(stepperValueOf(rule.position, kPositionMinimum));
        showBoxText(text_, rule.replacement);
    }

private:
    NumberStepper* position_;
    QLineEdit* text_;
};

// The position and count steppers of a removal.
class RemoveFields : public RuleTypeFields {
public:
    RemoveFields(const RenameRule& rule, const RuleEdit& edit) {
        position_ = ruleStepper(QStringLiteral("rule-position"), rule.position, kPositionMinimum,
                                [edit](int value) { edit([&](RenameRule& r) { r.position = value; }); });
        // Unlike a position, a count has no meaning from the end, so its range starts at 0.
        count_ = ruleStepper(QStringLiteral("rule-count"), rule.count, 0,
                             [edit](int value) { edit([&](RenameRule& r) { r.count = value; }); });
        auto* row = new QHBoxLayout;
        row->addWidget(labelledField(QStringLiteral("Position"), position_));
        row->addWidget(labelledField(QStringLiteral("Count"), count_));
        row->addStretch(1);
        auto* column = columnOf(this);
        column->addLayout(row);
        column->addWidget(toneLabel(
            QStringLiteral("Remove [count] characters starting at [position]. Negative position counts from end."), 11,
            TextTone::Muted));
    }

    void showRule(const RenameRule& rule) override {
        position_->setValue(stepperValueOf(rule.position, kPositionMinimum));
        // The 0 repeats the minimum given to the count stepper above; change both together.
        count_->setValue(stepperValueOf(rule.count, 0));
    }

private:
    NumberStepper* position_;
    NumberStepper* count_;
};

}  // namespace

// The kind is read once, at creation. showRule refreshes values but cannot swap one set of fields
// for another, so a rule whose type moves to a different kind needs a new widget from here.
RuleTypeFields* createRuleTypeFields(const RenameRule& rule, RuleEdit edit, QWidget* parent) {
    RuleTypeFields* fields = nullptr;
    // There is no default case: a new RuleFieldsKind needs its own branch, because `fields` starts
    // null and is used right after the switch.
    switch (ruleFieldsKindOf(rule.type)) {
        case RuleFieldsKind::Regex:
            fields = new RegexFields(rule, edit);
            break;
        case RuleFieldsKind::Template:
            fields = new TemplateFields(rule, edit);
            break;
        case RuleFieldsKind::Case:
            fields = new CaseFields(rule, edit);
            break;
        case RuleFieldsKind::Insert:
            fields = new InsertFields(rule, edit);
            break;
        case RuleFieldsKind::Remove:
            fields = new RemoveFields(rule, edit);
            break;
    }
    // The field classes take no parent in their constructors, so ownership is settled here. With a
    // null parent the caller owns the widget.
    fields->setParent(parent);
    return fields;
}

}  // namespace vlx
