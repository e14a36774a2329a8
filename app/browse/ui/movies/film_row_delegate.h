#pragma once

#include "app/browse/movies/film_details_text.h"
#include "app/browse/ui/library_item_delegate.h"
#include "app/browse/ui/row_buttons.h"
#include "app/ui_kit/responsive_scale.h"

#include <QPoint>
#include <QRectF>

#include <vector>

class QListView;

namespace vlx {

// The trailing buttons of a film row, in their order.
enum class FilmRowButton { FixMatch, AddToPlaylist, RemoveOrDelete, MoreActions };

// Where the parts of one row lie; empty rectangles for parts it does not show.
struct FilmRowRegions {
    QRectF checkBox;
    QRectF statusIcon;
    QRectF duplicateChip;
    QRectF title;
    QRectF facts;
    QRectF path;
    std::vector<std::pair<FilmRowButton, QRectF>> buttons;
};

// The height of every row (and genre header entry) of the film list.
double filmRowHeight(const ResponsiveScale& scale);

// Paints one entry of the films model as the detailed list row: check box,
// status and attention icons, duplicate chip, title, the fact line with its
// HDR, codec and quality chips, the path, and the trailing buttons (fix match
// only while a match decision is due, add to playlist, remove or delete, all
// actions); a genre header entry is painted as the genre header. Reads
// nothing but the model.
//
// Clicks are passed on as signals: the check box toggles the selection, each
// button asks for its action, a header asks to fold or unfold its genre, and
// anywhere else opens the film; the right button asks for the context menu.
class FilmRowDelegate : public LibraryItemDelegate {
    Q_OBJECT
public:
    explicit FilmRowDelegate(FilmMatchReader matchReader, QObject* parent = nullptr);

    FilmRowRegions regions(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // A button whose action this build cannot carry out: drawn dimmed, its
    // tooltip says why, and a click on it asks for nothing.
    void setButtonUnavailable(FilmRowButton button, const QString& reason);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    ItemHits hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) override;

Q_SIGNALS:
    void fixMatchRequested(const QModelIndex& index);
    void addToPlaylistRequested(const QModelIndex& index);
    void removeOrDeleteRequested(const QModelIndex& index);
    // The "more" button: the menu opens downwards to the right of this point.
    void actionsMenuRequested(const QModelIndex& index, const QPoint& globalPosition);
    void genreFoldRequested(const QString& genre);

private:
    RegionAction buttonAction(FilmRowButton button, const QModelIndex& index, const QRectF& rect);

    FilmMatchReader matchReader_;
    RowButtons<FilmRowButton> buttons_;
};

// Sets a list view up for film rows: one row height for all, no selection or
// editing of its own (the page keeps the selection), per-pixel scrolling.
void configureFilmRowList(QListView* view, FilmRowDelegate* delegate);

}  // namespace vlx
