/*
 * Shows the feature-tip settings and keeps them in step with the CoachTipController. The switch
 * and the reset button write to the controller; its changed signal leads back to refresh(), which
 * sets the controls from the controller's state and the resetting_ flag. The card keeps no copy of
 * the tip state, so a change made elsewhere shows here too.
 */
#include "app/shell/ui/feature_tips_card.h"

#include "app/shell/coach_tip_controller.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/list_rows.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace vlx {

// Runs a modal dialog and returns once it is closed. Closing the window or pressing Escape rejects
// it just as "Cancel" does, so true means "Reset" was pressed.
bool confirmResetShownTips(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Reset shown tips?"));
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Reset shown tips?"), 16, TextTone::Primary, 600));
    QLabel* text =
        toneLabel(QStringLiteral("Every feature tip will re-appear the next time you open its target screen. "
                                 "Useful after a major update adds new tips or if you want a fresh tour."),
                  13, TextTone::Secondary);
    text->setMaximumWidth(420);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    auto* reset = new PrimaryButton(QStringLiteral("Reset"));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(reset, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(reset);
    column->addLayout(buttons);
    // Focus starts on "Cancel", so a stray press of Space does not confirm the reset.
    cancel->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

// An empty confirm falls back to the real dialog, so confirm_ can be called without a check. The
// status label starts blank and is filled by the refresh() at the end.
FeatureTipsCard::FeatureTipsCard(CoachTipController& controller, ConfirmReset confirm, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      confirm_(confirm ? std::move(confirm) : ConfirmReset(&confirmResetShownTips)),
      switch_(new QCheckBox(QStringLiteral("Show feature tips"))),
      status_(toneLabel({}, 12, TextTone::Secondary)),
      reset_(secondaryButton(QStringLiteral("Reset shown tips"))),
      ring_(new ProgressRing(14, 2)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QFont heading = switch_->font();
    heading.setWeight(QFont::DemiBold);
    switch_->setFont(heading);
    column->addWidget(switch_);
    QLabel* line = toneLabel(QStringLiteral("Surface a one-time hint the first time you open a major feature. Caps at "
                                            "one tip per session."),
                             12, TextTone::Secondary);
    line->setContentsMargins(24, 0, 0, 0);
    column->addWidget(line);
    column->addSpacing(4);
    column->addWidget(status_);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(reset_);
    buttonRow->addWidget(ring_);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    connect(switch_, &QCheckBox::toggled, this, [this](bool on) { controller_.setTipsEnabled(on); });
    connect(reset_, &QPushButton::clicked, this, &FeatureTipsCard::resetShownTips);
    connect(&controller_, &CoachTipController::changed, this, &FeatureTipsCard::refresh);
    refresh();
}

// Gives 0 its own sentence and drops the plural "s" for 1: "1 tip dismissed and won't re-appear."
// but "3 tips dismissed and won't re-appear."
QString FeatureTipsCard::statusText(int dismissed) {
    if (dismissed == 0) return QStringLiteral("No tips dismissed yet.");
    return QStringLiteral("%1 tip%2 dismissed and won't re-appear.")
        .arg(dismissed)
        .arg(dismissed == 1 ? QString() : QStringLiteral("s"));
}

void FeatureTipsCard::refresh() {
    const int dismissed = static_cast<int>(controller_.state().shownIds.size());
    // Without the blocker, setChecked() would emit toggled and write the value just read back to
    // the controller.
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(controller_.state().globallyEnabled);
    status_->setText(statusText(dismissed));
    // There is nothing to reset at zero dismissed tips, and a reset under way must not be started
    // again.
    reset_->setEnabled(dismissed > 0 && !resetting_);
    reset_->setText(resetting_ ? QStringLiteral("Resetting…") : QStringLiteral("Reset shown tips"));
    ring_->setVisible(resetting_);
}

void FeatureTipsCard::resetShownTips() {
    if (!confirm_(this)) return;
    resetting_ = true;
    // Shows the ring and the disabled button before the controller starts its work.
    refresh();
    // The card may be deleted while the controller works, so the guard is checked before any
    // member is touched again.
    QPointer<FeatureTipsCard> self(this);
    controller_.resetShownTips();
    if (!self) return;
    resetting_ = false;
    // A refresh set off by the controller during the reset still saw resetting_ as true; this one
    // hides the ring and restores the button's text.
    refresh();
}

}  // namespace vlx
