#pragma once

#include "app/browse/movies/film_details_text.h"
#include "app/browse/ui/card_grid.h"
#include "app/ui_kit/responsive_scale.h"

#include <QHash>
#include <QIcon>
#include <QPoint>
#include <QRectF>

#include <optional>

namespace vlx {

// The sizes of a film card at a scale: every card of a grid is exactly
// `cardHeight` high, so rows line up whatever the title length.
struct FilmCardMetrics {
    double margin = 0;         // inside the frame
    double posterHeight = 0;   // the poster area, full width
    double posterGap = 0;      // poster to meta row
    double metaRowHeight = 0;  // icon, year, flags, duplicate chip
    double metaGap = 0;        // between the pieces of the meta row, and meta row to title
    double titleLineHeight = 0;
    double titleGap = 0;  // title to resolution line
    double smallLineHeight = 0;
    double titleSize = 0;
    double smallSize = 0;
    double cardHeight = 0;
    double maxColumnWidth = 0;  // a grid column is at most this wide
    double spacing = 0;         // between rows and between columns
};
FilmCardMetrics filmCardMetrics(const ResponsiveScale& scale);

// Where the parts of one card lie; empty rectangles for parts it does not show.
struct FilmCardRegions {
    QRectF frame;
    QRectF poster;
    QRectF checkBox;
    QRectF badge;
    QRectF metaRow;
    QRectF attention;  // the attention badges, side by side
    QRectF duplicateChip;
    QRectF episodeWarning;
    QRectF title;
    QRectF resolution;
};

// Paints one film of the films model as a compact poster card for a list
// view in icon mode, reading the model's film roles. Reads nothing but the
// model: the poster comes
// from the `Poster` role (the placeholder while it is null) and scaled copies
// are cached, so painting a screenful of a 20,000-film grid stays cheap.
//
// Clicks are passed on as signals: the check box toggles the selection, the
// match badge asks for the match decision, the duplicate chip opens the
// duplicates, anywhere else opens the film; the right button asks for the
// context menu at the pointer.
class FilmCardDelegate : public CardGridDelegate {
    Q_OBJECT
public:
    explicit FilmCardDelegate(FilmMatchReader matchReader, QObject* parent = nullptr);

    CardGridSizes gridSizes(const ResponsiveScale& scale) const override;

    FilmCardRegions regions(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    ItemHits hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) override;

Q_SIGNALS:
    void decisionRequested(const QModelIndex& index);

private:
    bool looksLikeEpisode(const LibraryMovie& film) const;

    FilmMatchReader matchReader_;
    // Kept for the life of the delegate: the cache of recoloured icons knows
    // an icon by its cache key.
    QIcon fallbackIcon_;
    // Whether a path looks like an episode, remembered per path: the name
    // patterns are too slow to run on every paint.
    mutable QHash<QString, bool> episodeClues_;
};

}  // namespace vlx
