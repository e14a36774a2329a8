/*
 * Sets up a flat, checkable tool button and takes its text colour from the app palette according
 * to its checked state.
 */
#include "app/browse/ui/view_mode_button.h"

#include "app/ui_kit/ui_scope.h"

namespace vlx {

ViewModeButton::ViewModeButton(const QString& text, const QString& tooltip, QWidget* parent) : QToolButton(parent) {
    setText(text);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCheckable(true);
    setAutoRaise(true);
    new RestyleHook(this, [this] { restyle(); });
}

void ViewModeButton::setActive(bool active) {
    // The checked state must be set first, because restyle picks the colour from it.
    setChecked(active);
    restyle();
}

void ViewModeButton::restyle() {
    const AppPalette palette = paletteOf(this);
    QPalette colours = this->palette();
    colours.setColor(QPalette::ButtonText, isChecked() ? palette.accentColor() : palette.textSecondaryColor());
    setPalette(colours);
}

}  // namespace vlx
