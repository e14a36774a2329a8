#pragma once

#include "app/browse/ui/library_item_delegate.h"
#include "app/browse/ui/row_buttons.h"
#include "app/ui_kit/responsive_scale.h"

#include <QPoint>
#include <QRectF>

#include <vector>

class QListView;

namespace vlx {

// The buttons of an episode row: the duplicates button of a duplicate, the
// path line's copy button, then the trailing buttons in their order.
enum class EpisodeRowButton { Duplicates, CopyPath, FixMatch, AddToPlaylist, Remove, MoreActions };

// Where the parts of one row lie; empty rectangles for parts it does not show.
struct EpisodeRowRegions {
    QRectF checkBox;
    QRectF matchBadge;
    QRectF attention;
    QRectF duplicates;
    QRectF title;
    QRectF facts;
    QRectF path;
    std::vector<std::pair<EpisodeRowButton, QRectF>> buttons;
};

// Paints the entries of the episode list (`EpisodeListModel`): a season
// header (chevron, label in bold, episode count, a rule to the end) or an
// episode row (tick box, match badge, attention chips, duplicates button,
// title line, facts line with the technical badges and the quality chip, the
// path line with its facts and copy button, and the trailing buttons: Fix
// match while a decision is due, Add to playlist, Remove, all actions). It
// reads nothing but the model.
//
// Clicks leave as signals: a header asks to fold or unfold its season, the
// tick box toggles the selection, each button asks for its action, anywhere
// else opens the episode; the right button asks for the context menu.
class EpisodeRowDelegate : public LibraryItemDelegate {
    Q_OBJECT
public:
    explicit EpisodeRowDelegate(QObject* parent = nullptr);

    EpisodeRowRegions regions(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // A button whose action this build cannot carry out: drawn dimmed, its
    // tooltip says why, and a click on it asks for nothing.
    void setButtonUnavailable(EpisodeRowButton button, const QString& reason);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    ItemHits hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) override;

Q_SIGNALS:
    void seasonFoldRequested(int season);
    void copyPathRequested(const QModelIndex& index);
    void fixMatchRequested(const QModelIndex& index);
    void addToPlaylistRequested(const QModelIndex& index);
    void removeRequested(const QModelIndex& index);
    // The menu button: the menu opens with its top right at this point.
    void actionsMenuRequested(const QModelIndex& index, const QPoint& globalPosition);

private:
    RegionAction buttonAction(EpisodeRowButton button, const QModelIndex& index, const QRectF& rect);

    RowButtons<EpisodeRowButton> buttons_;
};

// Sets a list view up for the episode list: no selection or editing of its
// own (the page keeps the selection), per-pixel scrolling, hover tracking.
void configureEpisodeList(QListView* view, EpisodeRowDelegate* delegate);

}  // namespace vlx
