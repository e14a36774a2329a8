/*
 * Turns button presses and typed text into clamped whole numbers and hands each to the owner's
 * callback. The two buttons go straight to pass(), while the box goes through submitText(), which
 * reads its text with steppedValueFromText() first. After construction value_ changes in
 * setValue() alone, so the owner has to answer the callback with setValue() for the next step to
 * start from the new number.
 */
#include "app/ui_kit/number_stepper.h"

#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>

namespace vlx {

// With the range 1 to 999, " +7 " gives 7, "-5" gives 1 and "5000" gives 999, while "1.5" and an
// empty text give nothing.
std::optional<int> steppedValueFromText(const QString& text, int minimum, int maximum) {
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong number = trimmed.toLongLong(&ok);
    // Digits past the range of a long long are still a whole number, far
    // beyond either end.
    if (!ok) return trimmed.startsWith(u'-') ? minimum : maximum;
    // Clamping while the number is still 64 bits wide keeps the cast from overflowing. `minimum`
    // must not exceed `maximum`, as std::clamp requires.
    return static_cast<int>(std::clamp<qlonglong>(number, minimum, maximum));
}

NumberStepper::NumberStepper(int value, int minimum, std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent),
      value_(value),
      minimum_(minimum),
      onChange_(std::move(onChange)),
      minus_(new QToolButton(this)),
      box_(new QLineEdit(this)),
      plus_(new QToolButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    minus_->setText(QStringLiteral("−"));
    plus_->setText(QStringLiteral("+"));
    minus_->setObjectName(QStringLiteral("number-stepper-minus"));
    plus_->setObjectName(QStringLiteral("number-stepper-plus"));
    box_->setObjectName(QStringLiteral("number-stepper-box"));
    box_->setAlignment(Qt::AlignCenter);
    box_->setText(QString::number(value_));
    row->addWidget(minus_);
    row->addWidget(box_);
    row->addWidget(plus_);
    // Steps from value_, not from text still being typed in the box. At either end the callback
    // still runs, with the unchanged number.
    connect(minus_, &QToolButton::clicked, this, [this] { pass(std::clamp(value_ - 1, minimum_, kMaximum)); });
    connect(plus_, &QToolButton::clicked, this, [this] { pass(std::clamp(value_ + 1, minimum_, kMaximum)); });
    // Enter and leaving the box both end an edit.
    connect(box_, &QLineEdit::editingFinished, this, &NumberStepper::submitText);
    new RestyleHook(this, [this] { restyle(); });
}

void NumberStepper::setValue(int value) {
    value_ = value;
    box_->setText(QString::number(value_));
}

void NumberStepper::pass(int value) {
    if (onChange_) onChange_(value);
}

void NumberStepper::submitText() {
    const std::optional<int> typed = steppedValueFromText(box_->text(), minimum_, kMaximum);
    if (!typed) {
        box_->setText(QString::number(value_));
        return;
    }
    // Shows the number as it was read, so "007" becomes "7". This comes before pass(), so that a
    // setValue() made inside the callback has the last word.
    box_->setText(QString::number(*typed));
    pass(*typed);
}

void NumberStepper::restyle() {
    const ResponsiveScale scale = responsiveScaleOf(this);
    box_->setFixedSize(px(scale.scaledSpacing(64)), px(scale.scaledSpacing(32)));
    box_->setFont(fontOfSize(14, QFont::DemiBold));
}

}  // namespace vlx
