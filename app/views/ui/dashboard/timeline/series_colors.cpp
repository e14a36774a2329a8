/*
 * Maps the theme's accent, success green and warning amber to TV, films and storage.
 */
#include "app/views/ui/dashboard/timeline/series_colors.h"

#include "app/views/ui/dashboard/blocks/block_style.h"

namespace vlx {

SeriesColors seriesColors(const AppPalette& palette) {
    return {palette.accentColor(), dashboardSuccessGreen(palette), dashboardWarningAmber(palette)};
}

}  // namespace vlx
