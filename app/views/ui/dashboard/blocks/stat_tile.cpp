/*
 * Shows one figure as a framed panel and sets such panels side by side in equal shares. The
 * constructor builds the labels once from the content; restyle(), registered through a
 * RestyleHook, sets radius, frame and margins from the palette and the scale. An accent colours
 * the icon and the value and, at 0.3 alpha, the border.
 */
#include "app/views/ui/dashboard/blocks/stat_tile.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/blocks/block_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx::dashboard {

// Only the first character counts: "+3" is rising, while "3", "-1.0 GB" and an empty text are not.
bool isRisingTrend(const QString& trend) {
    return trend.startsWith(QLatin1Char('+'));
}

// The base class is initialised before the members, so it takes onTap while `content` is still
// whole, and by copy, because the body tests content_.onTap again. After the move into content_
// the parameter must not be read any more.
StatTile::StatTile(StatTileContent content, QWidget* parent)
    : TapPanel(content.onTap, parent),
      content_(std::move(content)),
      value_(plainLabel(content_.value)),
      caption_(plainLabel(content_.caption)) {
    // Ignored drops the width hint, so a long value cannot claim more than the equal share that
    // statTileRow() gives.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (content_.onTap) new HoverLift(this);
    const std::optional<QColor> accent = content_.accent;

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    if (content_.icon) {
        auto* icon = new QLabel;
        styleDashboardIcon(icon, *content_.icon, 13,
                           [accent](const AppPalette& p) { return accent.value_or(p.textMutedColor()); });
        top->addWidget(icon);
        top->addSpacing(5);
    }
    QLabel* label = plainLabel(content_.label);
    styleDashboardLabel(label, 11, 500, [](const AppPalette& p) { return p.textMutedColor(); });
    top->addWidget(label, 1);
    // A trend that is set but empty still counts: it keeps the chevron out and takes the amber
    // colour. The tile opens on tap either way.
    if (content_.trend) {
        trend_ = plainLabel(*content_.trend);
        const bool rising = isRisingTrend(*content_.trend);
        styleDashboardLabel(trend_, 10, 600, [rising](const AppPalette& p) {
            return rising ? dashboardSuccessGreen(p) : dashboardWarningAmber(p);
        });
        top->addWidget(trend_);
    } else if (content_.onTap) {
        chevron_ = new QLabel;
        styleDashboardIcon(chevron_, appIcon(QStringLiteral("chevron-right")), 10,
                           [](const AppPalette& p) { return p.textMutedColor(); });
        top->addWidget(chevron_);
    }
    column->addLayout(top);
    column->addSpacing(4);
    styleDashboardLabel(value_, 22, 700,
                        [accent](const AppPalette& p) { return accent.value_or(p.textPrimaryColor()); });
    column->addWidget(value_);
    column->addSpacing(2);
    caption_->setWordWrap(true);
    styleDashboardLabel(caption_, 11, 400, [](const AppPalette& p) { return p.textSecondaryColor(); });
    column->addWidget(caption_);
    column->setSpacing(0);
    if (opensSomething()) setAccessibleName(content_.label + QStringLiteral(": ") + content_.value);
    new RestyleHook(this, [this] { restyle(); });
}

void StatTile::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    QColor border = palette.borderColor();
    if (content_.accent) {
        border = *content_.accent;
        border.setAlphaF(0.3F);
    }
    setRadius(px(scale.scaledSpacing(8)));
    setFrame(palette.surfaceColor(), border, kDashboardFrameWidth);
    const int pad = px(scale.scaledSpacing(12)) + kDashboardFrameWidth;
    layout()->setContentsMargins(pad, pad, pad, pad);
}

// The same stretch for each tile splits the width evenly: three tiles in 300 pixels get 100 each,
// less the spacing. The row becomes the tiles' parent but has none itself, so the caller must
// place it.
QWidget* statTileRow(const std::vector<StatTile*>& tiles) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (StatTile* tile : tiles) layout->addWidget(tile, 1);
    return row;
}

}  // namespace vlx::dashboard
