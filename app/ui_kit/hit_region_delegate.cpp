/*
 * Routes mouse and tooltip events on painted list items to the regions that a subclass reports.
 * Regions are asked for anew at each event that needs them, so they follow the current layout and
 * data, and are tried in list order. Left clicks act on release, while the context menu opens on
 * the right press.
 */
#include "app/ui_kit/hit_region_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vlx {

void StatusBadgeIcon::paint(QPainter& painter) const {
    painter.drawPixmap(rect, icon, QRectF(icon.rect()));
}

QString HitRegionDelegate::tooltipAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPointF at) {
    const ItemHits hits = hitsOf(option, index);
    for (const HitRegion& region : hits.regions) {
        // Availability plays no part here, so a disabled region still explains itself.
        if (!region.tooltip.isEmpty() && region.rect.contains(at)) return region.tooltip;
    }
    return hits.tooltip;
}

bool HitRegionDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Screen position minus viewport position gives the viewport's corner: (500, 300) less (20,
    // 40) is (480, 260).
    const RegionClick click{mouse->globalPosition().toPoint(),
                            mouse->globalPosition().toPoint() - mouse->position().toPoint()};
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        const ItemHits hits = hitsOf(option, index);
        if (hits.contextMenu) hits.contextMenu(click);
        return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    // Presses and double clicks are taken without acting. A double click brings two releases, so
    // the action runs twice.
    if (event->type() != QEvent::MouseButtonRelease) return true;
    const ItemHits hits = hitsOf(option, index);
    const QPointF at = mouse->position();
    for (const HitRegion& region : hits.regions) {
        if (!region.rect.contains(at)) continue;
        // Tested before the action, so an unavailable region blocks those beneath it even when it
        // has no action.
        if (!region.available) return true;
        if (!region.action) continue;
        // The regions live in a local copy, so the running action stays valid even if it changes
        // the model.
        region.action(click);
        return true;
    }
    if (hits.click) hits.click(click);
    return true;
}

bool HitRegionDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = tooltipAt(option, index, event->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

void configureHitRegionList(QListView* view, HitRegionDelegate* delegate, bool uniformRows) {
    // The view does not take ownership of the delegate, so the caller must keep it alive as long
    // as the view uses it.
    view->setItemDelegate(delegate);
    view->setViewMode(QListView::ListMode);
    view->setUniformItemSizes(uniformRows);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setMouseTracking(true);
    view->setFrameShape(QFrame::NoFrame);
}

}  // namespace vlx
