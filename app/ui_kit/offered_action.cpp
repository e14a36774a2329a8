/*
 * Puts one availability flag onto buttons, menu entries and other widgets, keeping their wording
 * and their marker property in step. Each of the apply methods ends in mark(), and
 * shownUnavailable() reads that marker back.
 */
#include "app/ui_kit/offered_action.h"

#include <QAbstractButton>
#include <QAction>
#include <QVariant>
#include <QWidget>

namespace vlx {

QString OfferedAction::described(const QString& text) const {
    if (available_) return text;
    if (text.isEmpty()) return notInThisBuildReason();
    return labelWithReason(text, notInThisBuildReason());
}

void OfferedAction::applyTo(QAbstractButton& button, const QString& tooltip, bool ready) const {
    button.setEnabled(enabled(ready));
    button.setToolTip(described(tooltip));
    mark(button);
}

void OfferedAction::applyTo(QAction& entry, const QString& tooltip, bool ready) const {
    entry.setEnabled(enabled(ready));
    if (!tooltip.isEmpty() || !available_) entry.setToolTip(described(tooltip));
    // The marker of an earlier call is tested before mark() sets it below, so applying twice while
    // unavailable adds the reason to the label once.
    if (!available_ && !shownUnavailable(entry)) entry.setText(described(entry.text()));
    mark(entry);
}

void OfferedAction::applyToPartOf(QWidget& control, const QString& tooltip) const {
    control.setToolTip(described(tooltip));
    mark(control);
}

bool OfferedAction::shownUnavailable(const QObject& control) {
    return control.property(kUnavailableProperty).isValid();
}

void OfferedAction::mark(QObject& control) const {
    // Setting an invalid QVariant removes a dynamic property, so shownUnavailable() turns false
    // again once the action is available.
    control.setProperty(kUnavailableProperty, available_ ? QVariant() : QVariant(notInThisBuildReason()));
}

}  // namespace vlx
