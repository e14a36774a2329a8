/*
 * Wraps a SectionHeading and a chevron button so that a click on either calls the context's toggle
 * with the section id. The collapsed state is read once, in the constructor, and picks the tooltip
 * and the chevron. A click does not change it here, so the new state shows on a header that is
 * built afterwards.
 */
#include "app/views/ui/dashboard/blocks/collapsible_section_header.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

CollapsibleSectionHeader::CollapsibleSectionHeader(const DashboardSectionContext& context, const QString& sectionId,
                                                   const QIcon& icon, const QString& title, const QString& subtitle,
                                                   const std::optional<std::vector<QWidget*>>& extraTrailing,
                                                   bool prominent, QWidget* parent)
    : QWidget(parent),
      toggleSection_([toggle = context.toggleSectionCollapsed, sectionId] {
          // The toggle was copied out of the context, so a click does not need the context to be
          // alive; an empty one makes the click do nothing.
          if (toggle) toggle(sectionId);
      }),
      collapsed_(context.isSectionCollapsed && context.isSectionCollapsed(sectionId)),
      toggle_(new QToolButton) {
    toggle_->setAutoRaise(true);
    toggle_->setCursor(Qt::PointingHandCursor);
    toggle_->setToolTip(collapsed_ ? QStringLiteral("Expand this section") : QStringLiteral("Collapse this section"));
    const QIcon chevron = appIcon(collapsed_ ? QStringLiteral("chevron-right") : QStringLiteral("chevron-down"));
    new RestyleHook(toggle_, [this, chevron] {
        const int size = px(responsiveScaleOf(toggle_).scaleByBlend(12));
        toggle_->setIconSize(QSize(size, size));
        toggle_->setIcon(
            QIcon(tintedPixmap(chevron, paletteOf(toggle_).textMutedColor(), size, toggle_->devicePixelRatioF())));
    });
    connect(toggle_, &QToolButton::clicked, this, [this] { toggleSection_(); });

    // List order is row order: the caller's widgets, a gap, then the chevron. Two extras make four
    // elements; with none the gap is left out.
    std::vector<QWidget*> trailing = extraTrailing.value_or(std::vector<QWidget*>{});
    if (!trailing.empty()) {
        auto* gap = new QWidget;
        gap->setFixedWidth(8);
        trailing.push_back(gap);
    }
    trailing.push_back(toggle_);
    heading_ = new SectionHeading(title, icon, subtitle, trailing, prominent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading_);
    setCursor(Qt::PointingHandCursor);
}

// Toggling on release lets the user cancel by dragging out of the header first. The chevron button
// handles its own clicks, so they do not toggle a second time here.
void CollapsibleSectionHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggleSection_();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace vlx
