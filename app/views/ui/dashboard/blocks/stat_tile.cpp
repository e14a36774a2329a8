#include "app/views/ui/dashboard/blocks/stat_tile.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/blocks/block_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vlx::dashboard {

bool isRisingTrend(const QString& trend) {
    return trend.startsWith(QLatin1Char('+'));
}

StatTile::StatTile(StatTileContent content, QWidget* parent)
    : QFrame(parent),
      content_(std::move(content)),
      value_(plainLabel(content_.value)),
      caption_(plainLabel(content_.caption)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
    if (content_.onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(content_.label + QStringLiteral(": ") + content_.value);
    }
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
    if (hasFocus()) border = palette.accentColor();
    setStyleSheet(
        QStringLiteral("vlx--dashboard--StatTile { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(cssColor(palette.surfaceColor()), cssColor(border))
            .arg(px(scale.scaledSpacing(8))));
    const int pad = px(scale.scaledSpacing(12));
    layout()->setContentsMargins(pad, pad, pad, pad);
}

void StatTile::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (content_.onTap && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        content_.onTap();
        return;
    }
    QFrame::keyPressEvent(event);
}

void StatTile::focusInEvent(QFocusEvent* event) {
    restyle();
    QFrame::focusInEvent(event);
}

void StatTile::focusOutEvent(QFocusEvent* event) {
    restyle();
    QFrame::focusOutEvent(event);
}

void StatTile::mouseReleaseEvent(QMouseEvent* event) {
    if (content_.onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        content_.onTap();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

QWidget* statTileRow(const std::vector<StatTile*>& tiles) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (StatTile* tile : tiles) layout->addWidget(tile, 1);
    return row;
}

}  // namespace vlx::dashboard
