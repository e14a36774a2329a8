#pragma once

#include "app/browse/ui/card_grid.h"

#include <QIcon>
#include <QPoint>
#include <QRectF>

namespace vlx {

// The sizes of a show card at a scale: every card of the grid is exactly
// `cardHeight` high, so rows line up whatever the name's length.
struct ShowCardMetrics {
    double margin = 0;        // inside the frame
    double posterHeight = 0;  // the poster area, full width
    double posterGap = 0;     // poster to title
    double controlRowHeight = 0;
    double controlGap = 0;  // title to facts row, and between the facts row's pieces
    double titleSize = 0;
    double titleLineHeight = 0;
    double folderGap = 0;  // facts row to folder line
    double factsSize = 0;
    double folderSize = 0;
    double folderLineHeight = 0;
    double cardHeight = 0;
    double maxColumnWidth = 0;
    double spacing = 0;
};
ShowCardMetrics showCardMetrics(const ResponsiveScale& scale);

// Where the parts of one card lie; empty rectangles for parts it does not show.
struct ShowCardRegions {
    QRectF frame;
    QRectF poster;
    QRectF checkBox;
    QRectF badge;
    QRectF title;
    QRectF factsRow;
    QRectF factsText;
    QRectF attention;
    QRectF duplicates;
    QRectF missing;
    QRectF folder;
};

// Paints one show of the show list model as a poster card for a `CardGrid`,
// reading only the model's roles (`tv_show_roles`): the poster arrives
// decoded in the `Poster` role (a TV icon stands in while it is null).
//
// Clicks leave as signals: the check box toggles the selection, the
// attention badge asks for the match fix ("not a show" when the label says
// so), the duplicates button opens the duplicates, anywhere else opens the
// show; the right button asks for the context menu at the pointer.
class ShowCardDelegate : public CardGridDelegate {
    Q_OBJECT
public:
    explicit ShowCardDelegate(QObject* parent = nullptr);

    CardGridSizes gridSizes(const ResponsiveScale& scale) const override;
    ShowCardRegions regions(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    ItemHits hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) override;

Q_SIGNALS:
    void fixMatchRequested(const QModelIndex& index, bool notAShow);

private:
    // Kept for the life of the delegate: the cache of recoloured icons knows
    // an icon by its cache key.
    QIcon tvIcon_;
};

}  // namespace vlx
