#include "app/views/ui/dashboard/blocks/block_style.h"

#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>

namespace vlx {

void styleDashboardLabel(QLabel* label, double designSize, int weight, PaletteColour colour) {
    new RestyleHook(label, [label, designSize, weight, colour = std::move(colour)] {
        label->setFont(fontOfSize(responsiveScaleOf(label).scaleByBlend(designSize), weight));
        setTextColour(label, colour(paletteOf(label)));
    });
}

void styleDashboardIcon(QLabel* label, const QIcon& icon, double designSize, PaletteColour colour) {
    new RestyleHook(label, [label, icon, designSize, colour = std::move(colour)] {
        const int size = px(responsiveScaleOf(label).scaleByBlend(designSize));
        label->setFixedSize(size, size);
        label->setPixmap(tintedPixmap(icon, colour(paletteOf(label)), size, label->devicePixelRatioF()));
    });
}

QColor dashboardSuccessGreen(const AppPalette& palette) {
    return palette.isDark() ? QColor(134, 239, 172) : QColor(22, 101, 52);
}

QColor dashboardWarningAmber(const AppPalette& palette) {
    return palette.isDark() ? QColor(253, 224, 71) : QColor(133, 77, 14);
}

QColor dashboardErrorRed(const AppPalette& palette) {
    return palette.isDark() ? QColor(255, 176, 166) : QColor(150, 18, 18);
}

}  // namespace vlx
