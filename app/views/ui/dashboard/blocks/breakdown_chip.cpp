/*
 * Puts a text label and a chevron on a tappable panel and styles them in two steps. The
 * constructor fixes the text, its weight and the layout; restyle(), registered through a
 * RestyleHook, sets the radius, frame and margins from the palette and the responsive scale. The
 * optional colour feeds both: it colours the text and, at 0.4 alpha, the border.
 */
#include "app/views/ui/dashboard/blocks/breakdown_chip.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/blocks/block_style.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vlx {

BreakdownChip::BreakdownChip(const QString& label, qint64 count, std::function<void()> onTap,
                             std::optional<QColor> colour, QWidget* parent)
    : TapPanel(std::move(onTap), parent),
      colour_(colour),
      text_(plainLabel(label + QStringLiteral(": ") + QString::number(count))) {
    // The accessible name is the finished text, so the label "Film" with a count of 12 reads
    // "Film: 12".
    if (opensSomething()) setAccessibleName(text_->text());
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    styleDashboardLabel(text_, 13, colour ? 600 : 400,
                        [colour](const AppPalette& p) { return colour.value_or(p.textPrimaryColor()); });
    row->addWidget(text_);
    row->addSpacing(4);
    auto* chevron = new QLabel;
    styleDashboardIcon(chevron, appIcon(QStringLiteral("chevron-right")), 10,
                       [](const AppPalette& p) { return p.textMutedColor(); });
    row->addWidget(chevron);
    new RestyleHook(this, [this] { restyle(); });
}

void BreakdownChip::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    QColor border = palette.borderColor();
    if (colour_) {
        border = *colour_;
        border.setAlphaF(0.4F);
    }
    setRadius(px(scale.scaledSpacing(16)));
    setFrame(palette.subtleSurfaceColor(), border, kDashboardFrameWidth);
    // The frame width is added to the scaled padding so that a thicker frame does not eat into the
    // room around the text.
    const int across = px(scale.scaledSpacing(12)) + kDashboardFrameWidth;
    const int down = px(scale.scaledSpacing(6)) + kDashboardFrameWidth;
    layout()->setContentsMargins(across, down, across, down);
}

}  // namespace vlx
