#include "app/views/ui/dashboard/blocks/breakdown_chip.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/blocks/block_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace vlx {

BreakdownChip::BreakdownChip(const QString& label, qint64 count, std::function<void()> onTap,
                             std::optional<QColor> colour, QWidget* parent)
    : QFrame(parent),
      onTap_(std::move(onTap)),
      colour_(colour),
      text_(plainLabel(label + QStringLiteral(": ") + QString::number(count))) {
    setCursor(Qt::PointingHandCursor);
    if (onTap_) {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(text_->text());
    }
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
    if (hasFocus()) border = palette.accentColor();
    setStyleSheet(QStringLiteral("vlx--BreakdownChip { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(cssColor(palette.subtleSurfaceColor()), cssColor(border))
                      .arg(px(scale.scaledSpacing(16))));
    layout()->setContentsMargins(px(scale.scaledSpacing(12)), px(scale.scaledSpacing(6)), px(scale.scaledSpacing(12)),
                                 px(scale.scaledSpacing(6)));
}

void BreakdownChip::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (onTap_ && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        onTap_();
        return;
    }
    QFrame::keyPressEvent(event);
}

void BreakdownChip::focusInEvent(QFocusEvent* event) {
    restyle();
    QFrame::focusInEvent(event);
}

void BreakdownChip::focusOutEvent(QFocusEvent* event) {
    restyle();
    QFrame::focusOutEvent(event);
}

void BreakdownChip::mouseReleaseEvent(QMouseEvent* event) {
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        onTap_();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

}  // namespace vlx
