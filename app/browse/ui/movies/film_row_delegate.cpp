/*
 * Lays out, paints and answers clicks for the rows of the detailed film list, which are either
 * films or genre headers. `regions` computes a film row's rectangles, and both painting and hit
 * testing start from it, so what is drawn and what reacts stay aligned. Clicks are turned into
 * signals that carry the row's index or the genre's name; the delegate carries out no film action
 * itself. Genre headers are handled first in each path because they have no film to read.
 */
#include "app/browse/ui/movies/film_row_delegate.h"

#include "app/browse/movies/attention_flags.h"
#include "app/browse/movies/film_chips.h"
#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/detail_row_paint.h"
#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/browse/ui/movies/genre_header.h"
#include "app/ui_kit/ui_scope.h"

#include <QPainter>

#include <cmath>

namespace vlx {

namespace {

QString buttonTooltip(FilmRowButton button, const QString& matchText) {
    switch (button) {
        case FilmRowButton::FixMatch:
            // The match text is appended so that hovering the pencil tells what is in question
            // before the user opens anything.
            return QStringLiteral("Fix match — ") + matchText;
        case FilmRowButton::AddToPlaylist:
            return QStringLiteral("Add to playlist");
        case FilmRowButton::RemoveOrDelete:
            return QStringLiteral("Remove from library, or delete the file");
        case FilmRowButton::MoreActions:
            return QStringLiteral("All actions for this movie");
    }
    return {};
}

RowButtonGlyph glyphOf(FilmRowButton button) {
    switch (button) {
        case FilmRowButton::FixMatch:
            return RowButtonGlyph::Pencil;
        case FilmRowButton::AddToPlaylist:
            return RowButtonGlyph::Plus;
        case FilmRowButton::RemoveOrDelete:
            return RowButtonGlyph::BinWithHandle;
        case FilmRowButton::MoreActions:
            return RowButtonGlyph::Dots;
    }
    return RowButtonGlyph::Dots;
}

}  // namespace

double filmRowHeight(const ResponsiveScale& scale) {
    return detailRowHeight(detailRowMetrics(scale));
}

FilmRowDelegate::FilmRowDelegate(FilmMatchReader matchReader, QObject* parent)
    : LibraryItemDelegate(parent), matchReader_(std::move(matchReader)) {}

// Works from the outside in: buttons claim the right end, then the check box, status icon, badges
// and duplicate chip fill the left, and the text gets what remains. A genre header returns empty
// rectangles.
FilmRowRegions FilmRowDelegate::regions(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    FilmRowRegions r;
    if (index.data(movie_roles::IsGenreHeader).toBool()) return r;
    const DetailRowMetrics m = detailRowMetrics(scaleOf(option));
    const QRectF row(option.rect);
    const LibraryMovie film = filmOf(index);
    const FilmMatchReading match = matchReader_(film);

    std::vector<FilmRowButton> kinds;
    // The pencil appears only when the match has a decision label, and it comes first, so the
    // order of the other three is the same in rows with and without it.
    if (match.decisionLabel) kinds.push_back(FilmRowButton::FixMatch);
    kinds.insert(kinds.end(),
                 {FilmRowButton::AddToPlaylist, FilmRowButton::RemoveOrDelete, FilmRowButton::MoreActions});
    // The returned position is used below as the limit the text must stay left of.
    const double right = placeTrailingButtons(row, m, kinds, r.buttons);

    const double top = row.top() + m.padding;
    const double left = row.left() + m.padding;
    // Centred on the title line: a 24-high line and a 16-high icon give an offset of 4.
    r.checkBox = QRectF(left, top + (m.titleLine - m.icon) / 2, m.icon, m.icon);
    r.statusIcon = QRectF(r.checkBox.right() + m.gap * 2, r.checkBox.top(), m.icon, m.icon);
    double lead = r.statusIcon.right();
    const AttentionFlags flags = flagsOf(index, film);
    if (flags.anySet()) {
        const auto count = static_cast<double>(attentionIcons(flags, paletteOf(option.widget)).size());
        // Must equal the width `attentionBadges` draws. With an icon of 16 and three flags it is
        // 48 for the icons plus 8 for two quarter gaps, 56 in all. A different spacing here would
        // let the chip or title overlap the badges.
        lead += m.gap + count * m.icon + (count - 1) * m.icon / 4;
    }
    if (const int copies = index.data(movie_roles::DuplicateCopies).toInt(); copies > 0) {
        // Measured with the same font that `paint` draws the chip in. A row without copies leaves
        // the chip's rectangle empty, which the other methods test instead of asking for the count
        // again.
        const QSizeF size = chipSize(duplicateBadgeText(copies), sizedFont(baseFontOf(option), m.pathSize));
        r.duplicateChip = QRectF(lead + m.gap, top + (m.titleLine - size.height()) / 2, size.width(), size.height());
        lead = r.duplicateChip.right();
    }
    const double textLeft = lead + m.gap * 2;
    const double textRight = right - m.gap * 2;
    // In a narrow view the leading pieces can pass the buttons; the width then stops at 0 instead
    // of turning negative.
    const double textWidth = std::max(0.0, textRight - textLeft);
    r.title = QRectF(textLeft, top, textWidth, m.titleLine);
    r.facts = QRectF(textLeft, r.title.bottom() + m.gap, textWidth, m.factLine);
    r.path = QRectF(textLeft, r.facts.bottom() + m.gap, textWidth, m.pathLine);
    return r;
}

void FilmRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ResponsiveScale scale = scaleOf(option);
    const AppPalette palette = paletteOf(option.widget);
    const QFont base = baseFontOf(option);
    const QRectF row(option.rect);
    painter->save();
    // A header takes the whole row and returns early, so the painter is restored here as well.
    if (index.data(movie_roles::IsGenreHeader).toBool()) {
        paintGenreHeader(*painter, row,
                         {index.data(movie_roles::GenreName).toString(), index.data(movie_roles::GenreCount).toInt(),
                          index.data(movie_roles::GenreCollapsed).toBool()},
                         base, scale, palette);
        painter->restore();
        return;
    }
    const DetailRowMetrics m = detailRowMetrics(scale);
    const LibraryMovie film = filmOf(index);
    const FilmMatchReading match = matchReader_(film);
    const FilmRowRegions r = regions(option, index);
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;

    // The hover fill goes first because it covers the whole row and would hide anything painted
    // before it.
    if (option.state & QStyle::State_MouseOver) painter->fillRect(row, palette.hoverSurfaceColor());
    paintCheckBox(*painter, r.checkBox, index.data(movie_roles::Selected).toBool(), palette);
    const FilmStatusIcon status = filmStatusIcon(effectiveMovieStatus(film), match.needsVerification);
    const QPixmap statusPixmap = filmIconPixmap(filmStatusIconImage(status), filmStatusIconColour(status, palette),
                                                std::max(1, int(std::lround(m.icon))), ratio);
    painter->drawPixmap(r.statusIcon, statusPixmap, QRectF(statusPixmap.rect()));
    const AttentionFlags flags = flagsOf(index, film);
    // The starting point has to match the one in `hitsOf`, otherwise tooltips would appear beside
    // their badges.
    for (const StatusBadgeIcon& badge :
         attentionBadges(QPointF(r.statusIcon.right() + m.gap, r.statusIcon.top()), m.icon, flags, palette, ratio))
        badge.paint(*painter);
    const QFont pathFont = sizedFont(base, m.pathSize);
    if (!r.duplicateChip.isEmpty()) {
        paintChip(*painter, r.duplicateChip, duplicateBadgeText(index.data(movie_roles::DuplicateCopies).toInt()),
                  palette.duplicateTextColor(), pathFont);
    }

    paintElidedLine(*painter, r.title, filmRowTitle(index.data(movie_roles::DisplayTitle).toString(), film),
                    sizedFont(base, m.titleSize, QFont::DemiBold), palette.textPrimaryColor(), Qt::ElideRight);

    // Codec chips come first and the quality verdict, if there is one, after them.
    std::vector<RowChip> chips;
    for (const FilmChip& chip : filmCodecChips(film)) chips.push_back({chip.text, filmChipColour(chip.kind, palette)});
    if (const auto quality = qualityVerdictChip(film.qualityVerdict))
        chips.push_back({quality->text, qualityChipColour(quality->tone, palette)});
    paintFactsAndChips(*painter, r.facts, filmRowFactText(film, match.text), palette.textSecondaryColor(),
                       sizedFont(base, m.factSize), sizedFont(base, m.pathSize, QFont::DemiBold), m.gap, chips);

    paintElidedLine(*painter, r.path, filmRowPathText(film), pathFont, palette.textMutedColor(), Qt::ElideMiddle);
    paintRowButtons(*painter, r.buttons, buttons_, FilmRowButton::FixMatch, glyphOf, palette);
    paintRowDivider(*painter, row, palette);
    painter->restore();
}

QSize FilmRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int width = option.widget != nullptr ? option.widget->width() : 800;
    // Rounded up so that a fractional height doesn't clip the row: 71.2 becomes 72. The height
    // ignores the index, so genre headers are as tall as film rows.
    return QSize(width, static_cast<int>(std::ceil(filmRowHeight(scaleOf(option)))));
}

void FilmRowDelegate::setButtonUnavailable(FilmRowButton button, const QString& reason) {
    // The same `buttons_` object is used for painting the buttons and for adding their regions, so
    // one call here reaches both.
    buttons_.setUnavailable(button, reason);
}

// The returned actions run at a later click, so they copy the index and hold no reference to the
// arguments.
RegionAction FilmRowDelegate::buttonAction(FilmRowButton button, const QModelIndex& index, const QRectF& rect) {
    switch (button) {
        case FilmRowButton::FixMatch:
            return [this, index](const RegionClick&) { Q_EMIT fixMatchRequested(index); };
        case FilmRowButton::AddToPlaylist:
            return [this, index](const RegionClick&) { Q_EMIT addToPlaylistRequested(index); };
        case FilmRowButton::RemoveOrDelete:
            return [this, index](const RegionClick&) { Q_EMIT removeOrDeleteRequested(index); };
        case FilmRowButton::MoreActions:
            // The menu opens under its button: the button's lower left corner is kept now and
            // converted to a screen position when the click comes.
            return [this, index, corner = rect.bottomLeft()](const RegionClick& click) {
                Q_EMIT actionsMenuRequested(index, click.onScreen(corner));
            };
    }
    return {};
}

ItemHits FilmRowDelegate::hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
    ItemHits hits;
    if (index.data(movie_roles::IsGenreHeader).toBool()) {
        // The whole header is one click target with no regions of its own. The genre's name is
        // read at the time of the click.
        hits.click = [this, index](const RegionClick&) {
            Q_EMIT genreFoldRequested(index.data(movie_roles::GenreName).toString());
        };
        return hits;
    }
    const FilmRowRegions r = regions(option, index);
    const LibraryMovie film = filmOf(index);
    const QString matchText = matchReader_(film).text;
    buttons_.addRegions(
        hits, r.buttons, [&](FilmRowButton kind) { return buttonTooltip(kind, matchText); },
        [this, &index](FilmRowButton kind, const QRectF& rect) { return buttonAction(kind, index, rect); });
    hits.regions.push_back(selectionRegion(r.checkBox, index, QStringLiteral("Select for metadata operations")));
    // An empty chip gets no region, so rows without duplicates have no invisible target.
    if (!r.duplicateChip.isEmpty()) {
        hits.regions.push_back({r.duplicateChip, duplicatesAction(index),
                                duplicateBadgeText(index.data(movie_roles::DuplicateCopies).toInt())});
    }
    // Rebuilds the badges from the same corner and side as in `paint`, since the status icon is
    // one icon side wide. Here the pixel ratio comes from the widget, as there is no painter.
    const QPointF badgesAt(r.statusIcon.right() + detailRowMetrics(scaleOf(option)).gap, r.statusIcon.top());
    for (const StatusBadgeIcon& badge : attentionBadges(badgesAt, r.statusIcon.width(), flagsOf(index, film),
                                                        paletteOf(option.widget),
                                                        option.widget != nullptr ? option.widget->devicePixelRatioF() : 1.0))
        hits.regions.push_back(badge.region());
    answerOpenAndMenu(hits, index);
    return hits;
}

void configureFilmRowList(QListView* view, FilmRowDelegate* delegate) {
    configureHitRegionList(view, delegate, true);
}

}  // namespace vlx
