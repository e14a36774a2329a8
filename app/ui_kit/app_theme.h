#pragma once

#include "app/ui_kit/accent_swatch.h"
#include "app/ui_kit/app_palette.h"

#include <QObject>
#include <QPalette>

class QStyle;

namespace vlx {

class ThemeState;

// The Qt palette that stands for an app palette: window and base from the
// page and card surfaces, text from the text roles, the theme accent as the
// highlight and link colour.
QPalette qtPaletteFor(const AppPalette& palette, const AccentSwatch& themeAccent);

// Fusion, with a tool button that opens its menu on a press made wide enough
// for its arrow and its label drawn clear of it: plain Fusion sizes such a
// button for the label alone and paints the arrow over its last letter.
QStyle* createAppStyle();

// Gives the whole application the app style (createAppStyle) and the Qt palette of the
// theme's current palette, now and after every theme change.
class AppThemeApplier : public QObject {
    Q_OBJECT
public:
    explicit AppThemeApplier(ThemeState& theme, QObject* parent = nullptr);

private:
    void apply();

    ThemeState& theme_;
};

}  // namespace vlx
