/*
 * Gives the push buttons inside a tab strip an outlined look, with the checked one filled in the
 * accent colour. The style sheet is built inside a RestyleHook, so its colours are read from the
 * palette each time the hook runs.
 */
#include "app/naming/ui/tab_strip_style.h"

#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QWidget>

namespace vlx {

void styleTabStrip(QWidget* strip) {
    new RestyleHook(strip, [strip] {
        const AppPalette palette = paletteOf(strip);
        const QColor accent = palette.accentColor();
        // A strip named "tabs" yields the selector "#tabs QPushButton", so the object name must be
        // set before the hook's function runs.
        const QString name = QLatin1Char('#') + strip->objectName();
        strip->setStyleSheet(QStringLiteral("%1 QPushButton { padding: 5px 12px; border: 1px solid %2; "
                                            "border-radius: 6px; background: transparent; color: %3; } "
                                            "%1 QPushButton:checked { background: %4; color: %5; "
                                            "border-color: %4; }")
                                 .arg(name, cssColor(palette.borderColor()), cssColor(palette.textPrimaryColor()),
                                      cssColor(accent), cssColor(textColorOn(accent))));
    });
}

}  // namespace vlx
