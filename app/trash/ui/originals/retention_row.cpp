/*
 * Gathers each edit, by slider, box or typed number, into report(), which puts the row back to its
 * current value and hands the wished day count to the owner. The owner answers through setDays(),
 * which updates the controls without reporting anything back.
 */
#include "app/trash/ui/originals/retention_row.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/link_button.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace vlx {
namespace {

constexpr int kMinimumDays = 1;
constexpr int kMaximumDays = 365;
// Also where the disabled slider rests while the row shows "Never".
constexpr int kDaysWhenNeverCleared = 30;

}  // namespace

RetentionRow::RetentionRow(const QString& label, int days, std::function<void(int days)> onChange,
                           std::function<std::optional<int>(QWidget*)> askDays, QWidget* parent)
    : QWidget(parent),
      days_(days),
      onChange_(std::move(onChange)),
      value_(new LinkButton({}, nullptr, 13)),
      slider_(new QSlider(Qt::Horizontal)),
      never_(new QCheckBox(QStringLiteral("Never auto-delete"))) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->addWidget(toneLabel(label, 13, TextTone::Primary), 2);
    value_->setMinimumWidth(48);
    connect(value_, &QPushButton::clicked, this, [this, ask = std::move(askDays)] {
        if (!ask) return;
        const std::optional<int> entered = ask(this);
        // No answer, or a number outside 1 to 365, is dropped and the row stays as it was.
        if (entered && *entered >= kMinimumDays && *entered <= kMaximumDays) report(*entered);
    });
    row->addWidget(value_);
    slider_->setRange(kMinimumDays, kMaximumDays);
    row->addWidget(slider_, 3);
    row->addWidget(never_);
    // A drag reports once, where it ends; keys and clicks on the groove at once.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (!slider_->isSliderDown()) report(value);
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] { report(slider_->value()); });
    connect(never_, &QCheckBox::clicked, this, [this](bool checked) { report(checked ? -1 : kDaysWhenNeverCleared); });
    setDays(days);
}

void RetentionRow::setDays(int days) {
    days_ = days;
    // Without this, going from 60 days to never would move the slider to 30, and report(30) would
    // pass for a user's change, because days_ is already -1.
    const QSignalBlocker quietSlider(slider_);
    const QSignalBlocker quietBox(never_);
    const bool never = days < 0;
    never_->setChecked(never);
    slider_->setEnabled(!never);
    slider_->setValue(never ? kDaysWhenNeverCleared : days);
    value_->setText(never ? QStringLiteral("Never") : QStringLiteral("%1d").arg(days));
}

void RetentionRow::report(int days) {
    if (days == days_) return;
    // The owner decides: the row shows the old value until it is told otherwise.
    const int shown = days_;
    // With 30 shown and the slider let go at 60, the slider jumps back to 30 and onChange_ gets
    // 60.
    setDays(shown);
    if (onChange_) onChange_(days);
}

}  // namespace vlx
