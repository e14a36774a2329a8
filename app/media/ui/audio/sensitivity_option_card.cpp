/*
 * Draws one selectable card whose look depends on selected_ and the current palette. A tap only
 * runs the callback given to the constructor; the card changes its look when its owner calls
 * setSelected().
 */
#include "app/media/ui/audio/sensitivity_option_card.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

SensitivityOptionCard::SensitivityOptionCard(const QString& title, const QString& description, bool selected,
                                             std::function<void()> onTap, QWidget* parent)
    : TapPanel(std::move(onTap), parent), selected_(selected) {
    setRadius(8);
    setAccessibleName(title);
    setAccessibleDescription(description);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    column->addWidget(toneLabel(title, 12, TextTone::Primary, 600, this));
    column->addWidget(toneLabel(description, 11, TextTone::Secondary, 400, this));
    // Colours come from the palette in force when restyle() runs, so they have to be worked out
    // again through this hook.
    new RestyleHook(this, [this] { restyle(); });
}

void SensitivityOptionCard::setSelected(bool selected) {
    // An owner may set every card on each refresh; unchanged ones skip the restyling.
    if (selected == selected_) return;
    selected_ = selected;
    restyle();
}

void SensitivityOptionCard::restyle() {
    const AppPalette palette = paletteOf(this);
    setFrame(selected_ ? withOpacity(palette.accentColor(), 0.16) : palette.subtleSurfaceColor(),
             selected_ ? palette.accentColor() : palette.borderColor(), selected_ ? 1.5 : 1.0);
}

}  // namespace vlx
