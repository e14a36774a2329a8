#pragma once

#include "app/browse/ui/library_item_delegate.h"
#include "app/ui_kit/responsive_scale.h"

#include <QPoint>
#include <QRectF>

namespace vlx {

// Where the parts of one detailed show row lie; empty rectangles for parts
// it does not show.
struct ShowRowRegions {
    QRectF checkBox;
    QRectF title;
    QRectF summary;
    QRectF duplicates;
    QRectF missing;
    QRectF badge;
    QRectF warning;
    QRectF chevron;
};

// The height of every detailed show row.
double showRowHeight(const ResponsiveScale& scale);

// Paints one show of the show list model as the detailed row: check box,
// bold name, the counts line, then on the right the duplicates button, the
// missing pill, the attention badge (or a warning icon when episodes are
// mismatched) and a chevron. Reads nothing but the model's roles
// (`tv_show_roles`); a selected show's row is highlighted.
//
// Clicks leave as signals: the check box toggles the selection, the badge
// asks for the match fix, the duplicates button opens the duplicates,
// anywhere else opens the show; the right button asks for the context menu.
class ShowRowDelegate : public LibraryItemDelegate {
    Q_OBJECT
public:
    explicit ShowRowDelegate(QObject* parent = nullptr);

    ShowRowRegions regions(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    ItemHits hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) override;

Q_SIGNALS:
    void fixMatchRequested(const QModelIndex& index, bool notAShow);
};

}  // namespace vlx
