#pragma once

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"

#include <QColor>
#include <QIcon>

#include <functional>

class QLabel;

namespace vlx {

// Keeps a label's font (a design size, scaled with the window) and colour in
// step with the theme and the UI scale.
void styleDashboardLabel(QLabel* label, double designSize, int weight, PaletteColour colour);

// Shows `icon` in a label, `designSize` square, in one colour of the palette.
void styleDashboardIcon(QLabel* label, const QIcon& icon, double designSize, PaletteColour colour);

// The frame of a stat tile or a breakdown chip, in pixels; their padding
// lies inside it.
inline constexpr int kDashboardFrameWidth = 1;

// The fixed status colours of the dashboard figures, light or dark by theme.
QColor dashboardSuccessGreen(const AppPalette& palette);
QColor dashboardWarningAmber(const AppPalette& palette);
QColor dashboardErrorRed(const AppPalette& palette);

}  // namespace vlx
