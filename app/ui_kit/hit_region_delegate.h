#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QListView;
class QPainter;

namespace vlx {

// Where a click on a painted item landed, for an action that opens a menu
// beside the part it was given for.
struct RegionClick {
    QPoint globalPosition;  // the pointer, on screen
    QPoint viewportOrigin;  // the view's viewport, on screen

    // A point of the viewport (a painted part's corner) on screen.
    QPoint onScreen(QPointF viewportPoint) const { return viewportOrigin + viewportPoint.toPoint(); }
};

using RegionAction = std::function<void(const RegionClick&)>;

// One part of a painted item that answers the pointer: a left click on it
// runs its action, resting on it shows its tooltip. A part without an action
// lets the click through to the parts after it, one without a tooltip lets
// the tooltip through; an unavailable part takes the click and does nothing
// (its tooltip says why).
struct HitRegion {
    QRectF rect;
    RegionAction action;
    QString tooltip;
    bool available = true;
};

// A status badge of a painted item: an icon already drawn at the badge's size
// in its colour, the square it is painted in, and the tooltip shown while the
// pointer rests on it. Painting and hit-testing take the same badges, so the
// tooltip is always where the icon is.
struct StatusBadgeIcon {
    QPixmap icon;
    QRectF rect;
    QString tooltip;

    void paint(QPainter& painter) const;
    [[nodiscard]] HitRegion region() const { return {rect, {}, tooltip}; }
};

// What the pointer can do over one item. The first region under the pointer
// that answers wins, so overlapping parts are listed from the top down; a
// click or a rest that no region answers goes to the item itself.
struct ItemHits {
    std::vector<HitRegion> regions;
    RegionAction click;        // a left click elsewhere on the item
    RegionAction contextMenu;  // a right press; without one the press is still taken
    QString tooltip;           // elsewhere on the item; empty hides the tooltip
};

// A delegate for views whose items are painted with parts of their own
// (check boxes, badges, buttons) instead of child widgets: the subclass says
// where an item's parts lie and what each does, this base turns the view's
// mouse and tooltip events into those actions.
//
// Every left press and double click is taken, so the view neither selects
// nor edits: the screen keeps its own selection and acts on the release.
class HitRegionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The parts of the item painted in `option.rect`, laid out as `paint`
    // lays them. Not const: the actions it hands out emit this delegate's
    // signals.
    [[nodiscard]] virtual ItemHits hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) = 0;

    // The tooltip at a point of an item, as the view shows it.
    [[nodiscard]] QString tooltipAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPointF at);

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// Sets `view` up as a list of rows painted by `delegate`: no selection or
// editing of its own (the screen keeps the selection), per-pixel scrolling,
// hover tracking for the rows' hover and tooltips. `uniformRows` when every
// row is as high as the first, which spares the view measuring each.
void configureHitRegionList(QListView* view, HitRegionDelegate* delegate, bool uniformRows);

}  // namespace vlx
