#pragma once

#include "app/ui_kit/app_palette.h"

#include <QColor>

namespace vlx {

// The colours of the timeline's and growth section's series: TV, films and
// total storage, by the theme's brightness.
struct SeriesColors {
    QColor tv;
    QColor films;
    QColor storage;

    bool operator==(const SeriesColors&) const = default;
};
SeriesColors seriesColors(const AppPalette& palette);

}  // namespace vlx
