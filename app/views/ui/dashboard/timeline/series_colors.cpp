#include "app/views/ui/dashboard/timeline/series_colors.h"

namespace vlx {

SeriesColors seriesColors(const AppPalette& palette) {
    const bool dark = palette.isDark();
    return {palette.accentColor(), QColor(dark ? 0x86EFAC : 0x166534), QColor(dark ? 0xFDE047 : 0x854D0E)};
}

}  // namespace vlx
