/*
 * A flat push button whose font and colours come from restyle(), which the constructor hands to a
 * RestyleHook rather than calling it directly.
 */
#include "app/ui_kit/link_button.h"

#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

namespace vlx {

LinkButton::LinkButton(const QString& label, QWidget* parent, double size) : QPushButton(label, parent), size_(size) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    new RestyleHook(this, [this] { restyle(); });
}

void LinkButton::restyle() {
    const AppPalette palette = paletteOf(this);
    // size_ is used as given, without the responsive scale, so 12 means 12 pixels.
    setFont(fontOfSize(size_, QFont::DemiBold));
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 2px 4px; }"
                                 "QPushButton:disabled { color: %2; }")
                      .arg(cssColor(palette.accentColor()), cssColor(palette.textMutedColor())));
}

}  // namespace vlx
