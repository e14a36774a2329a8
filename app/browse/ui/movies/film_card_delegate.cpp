/*
 * Lays out, paints and answers clicks on a film card from one shared geometry. The scale is turned
 * into sizes by filmCardMetrics, and regions places the parts of one index with them. Both paint
 * and hitsOf start from those rectangles, so a click meets what was drawn. Whether an optional
 * part shows is settled in regions, and an empty rectangle stands for a part left out. A change of
 * position or size therefore belongs there, while texts and colours are read again where they are
 * needed.
 */
#include "app/browse/ui/movies/film_card_delegate.h"

#include "app/browse/movies/attention_flags.h"
#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/browse/ui/movies/poster_thumbnail.h"
#include "app/catalog/names/folder_clues.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vlx {

namespace {

AppPalette paletteFor(const QStyleOptionViewItem& option) {
    return paletteOf(option.widget);
}

}  // namespace

FilmCardMetrics filmCardMetrics(const ResponsiveScale& scale) {
    FilmCardMetrics m;
    m.margin = scale.scaledSpacing(10);
    m.posterHeight = scale.scaleByWidth(150);
    m.posterGap = scale.scaledSpacing(8);
    m.smallSize = scale.factor * 10;
    m.titleSize = scale.factor * 12;
    // The blended scale can grow more slowly than the font, so the row is kept at least one small
    // text line high.
    m.metaRowHeight = std::max(scale.scaleByBlend(14), m.smallSize * 1.3);
    m.metaGap = scale.scaledSpacing(6);
    m.titleLineHeight = m.titleSize * 1.3;
    m.titleGap = scale.scaledSpacing(4);
    m.smallLineHeight = m.smallSize * 1.3;
    // Adds up the parts in the order regions stacks them; a part added there must be counted here
    // too. Two title lines and the resolution line are counted even for a film that lacks them. In
    // a cell of this height, `margin` + 3 stays free between the resolution line and the frame.
    m.cardHeight = m.margin * 2 + m.posterHeight + m.posterGap + m.metaRowHeight + m.metaGap + m.titleLineHeight * 2 +
                   m.titleGap + m.smallLineHeight + 4;
    m.maxColumnWidth = scale.scaleByWidth(200);
    m.spacing = scale.scaledSpacing(8);
    return m;
}

FilmCardDelegate::FilmCardDelegate(FilmMatchReader matchReader, QObject* parent)
    : CardGridDelegate(parent), matchReader_(std::move(matchReader)), fallbackIcon_(filmFallbackIcon()) {}

CardGridSizes FilmCardDelegate::gridSizes(const ResponsiveScale& scale) const {
    const FilmCardMetrics m = filmCardMetrics(scale);
    return {m.cardHeight, m.maxColumnWidth, m.spacing};
}

bool FilmCardDelegate::looksLikeEpisode(const LibraryMovie& film) const {
    // The lookup goes by path alone, so a film that moves gets a fresh answer, while the old
    // path's entry stays until the next clearing.
    const auto known = episodeClues_.constFind(film.filePath);
    if (known != episodeClues_.constEnd()) return known.value();
    // The whole cache is dropped at once: it can reach 50,001 paths, and the next unknown path
    // empties it. Cards drawn after that work out their clue again.
    if (episodeClues_.size() > 50000) episodeClues_.clear();
    const bool clue = hasEpisodeClue(film.fileName, film.filePath);
    episodeClues_.insert(film.filePath, clue);
    return clue;
}

// Places the fixed parts from top to bottom, while `x` runs along the meta row from the left as
// icon, year, flags and duplicate chip take their width. The episode warning is fixed to the right
// end instead.
FilmCardRegions FilmCardDelegate::regions(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const FilmCardMetrics m = filmCardMetrics(scaleOf(option));
    const LibraryMovie film = filmOf(index);
    const QFont smallFont = sizedFont(baseFontOf(option), m.smallSize);
    FilmCardRegions r;
    // The half pixel puts the 1-wide border on pixel centres, which keeps it sharp under
    // antialiasing and inside the cell.
    r.frame = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const double inner = r.frame.width() - m.margin * 2;
    r.poster = QRectF(r.frame.left() + m.margin, r.frame.top() + m.margin, inner, m.posterHeight);
    // A title size of 12 gives a box of 16.8; the floor of 16 takes over below about 11.4.
    const double box = std::max(16.0, m.titleSize * 1.4);
    r.checkBox = QRectF(r.poster.left() + 6, r.poster.top() + 6, box, box);
    if (const std::optional<QString> label = matchReader_(film).decisionLabel) {
        const QFont badgeFont = sizedFont(baseFontOf(option), m.smallSize * 0.9, QFont::DemiBold);
        const QSizeF size = chipSize(*label, badgeFont);
        // The 18 is three gaps of 6: left of the check box, between box and badge, and right of
        // the badge. A poster 180 wide with a box of 16.8 leaves at most 145.2. With no room at
        // all the width is zero or less, so the rectangle counts as empty and the badge is
        // skipped.
        const double width = std::min(size.width(), r.poster.width() - box - 18);
        r.badge = QRectF(r.poster.right() - 6 - width, r.poster.top() + 6, width, size.height());
    }
    r.metaRow = QRectF(r.poster.left(), r.poster.bottom() + m.posterGap, inner, m.metaRowHeight);
    // Skips the film icon, whose side in paint is the same 0.9 of the row height. The two must
    // change together, or the flags and chip would drift from the year.
    double x = r.metaRow.left() + m.metaRowHeight * 0.9 + m.metaGap;
    if (film.year && !film.year->isEmpty()) x += QFontMetricsF(smallFont).horizontalAdvance(*film.year);
    const AttentionFlags flags = flagsOf(index, film);
    if (flags.anySet()) {
        const double side = m.metaRowHeight * 0.8;
        const auto count = static_cast<double>(attentionIcons(flags, paletteFor(option)).size());
        // Icons stand a quarter of their side apart: three of side 12 take 36 + 6 = 42.
        r.attention = QRectF(x + m.metaGap, r.metaRow.center().y() - side / 2, count * side + (count - 1) * side / 4, side);
        x = r.attention.right();
    }
    const double warningSide = m.metaRowHeight * 0.9;
    // Needed before the chip is placed, since the chip has to leave room for the warning.
    const bool episodeClue = looksLikeEpisode(film);
    if (const int copies = index.data(movie_roles::DuplicateCopies).toInt(); copies > 0) {
        const QSizeF size = chipSize(duplicateBadgeText(copies), smallFont);
        // With the row ending at 190, `x` at 100, a gap of 6 and a warning of 13, the room is 190
        // - 19 - 106 = 65, so a chip of 80 is cut to 65. Negative room becomes zero width, which
        // hides the chip.
        const double room = r.metaRow.right() - (episodeClue ? warningSide + m.metaGap : 0) - (x + m.metaGap);
        r.duplicateChip = QRectF(x + m.metaGap, r.metaRow.center().y() - size.height() / 2,
                                 std::max(0.0, std::min(size.width(), room)), size.height());
    }
    if (episodeClue) {
        r.episodeWarning =
            QRectF(r.metaRow.right() - warningSide, r.metaRow.center().y() - warningSide / 2, warningSide, warningSide);
    }
    r.title = QRectF(r.poster.left(), r.metaRow.bottom() + m.metaGap, inner, m.titleLineHeight * 2);
    r.resolution = QRectF(r.poster.left(), r.title.bottom() + m.titleGap, inner, m.smallLineHeight);
    return r;
}

void FilmCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LibraryMovie film = filmOf(index);
    const FilmCardMetrics m = filmCardMetrics(scaleOf(option));
    const AppPalette palette = paletteFor(option);
    const FilmCardRegions r = regions(option, index);
    const bool selected = index.data(movie_roles::Selected).toBool();
    const QFont base = baseFontOf(option);
    const QFont smallFont = sizedFont(base, m.smallSize);
    // Icon pixmaps are made for the device's pixel ratio, so they stay sharp on a high-density
    // screen.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;

    // The same painter goes on to draw other cards, so pen, brush, font and hints are put back at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(selected ? palette.accentColor() : palette.borderColor(), 1));
    painter->setBrush(selected ? withOpacity(palette.accentColor(), 0.12) : palette.subtleSurfaceColor());
    painter->drawRoundedRect(r.frame, 6, 6);

    // The poster goes first because the check box and the badge lie over its top corners.
    paintPoster(*painter, r.poster, index.data(movie_roles::Poster).value<QImage>(), fallbackIcon_, palette);
    paintCheckBox(*painter, r.checkBox, selected, palette);
    if (!r.badge.isEmpty()) {
        // Read a second time, as the regions carry only the badge's place and not its text or
        // decision.
        const FilmMatchReading match = matchReader_(film);
        const QString label = match.decisionLabel.value_or(QString());
        const QFont badgeFont = sizedFont(base, m.smallSize * 0.9, QFont::DemiBold);
        painter->setPen(Qt::NoPen);
        // A nearly opaque ground under the chip keeps its text readable over any poster.
        painter->setBrush(withOpacity(palette.subtleSurfaceColor(), 0.92));
        painter->drawRoundedRect(r.badge, 4, 4);
        paintChip(*painter, r.badge, QFontMetricsF(badgeFont).elidedText(label, Qt::ElideRight, r.badge.width() - 8),
                  matchBadgeColour(match.decision.value_or(MatchAttention::needsMatch), palette), badgeFont);
    }

    // Meta row: film icon, year, attention flags, duplicate chip, episode warning.
    const double iconSide = m.metaRowHeight * 0.9;
    // The rounded side is kept at 1 or more, so a tiny scale does not ask for an empty pixmap.
    // Drawing then fits it to the exact, unrounded square.
    const QPixmap filmIcon =
        filmIconPixmap(FilmIcon::Film, palette.accentColor(), std::max(1, int(std::lround(iconSide))), ratio);
    painter->drawPixmap(QRectF(r.metaRow.left(), r.metaRow.center().y() - iconSide / 2, iconSide, iconSide), filmIcon,
                        QRectF(filmIcon.rect()));
    double x = r.metaRow.left() + iconSide + m.metaGap;
    painter->setFont(smallFont);
    painter->setPen(palette.textSecondaryColor());
    if (film.year && !film.year->isEmpty()) {
        const double width = QFontMetricsF(smallFont).horizontalAdvance(*film.year);
        // The spare unit of width keeps rounding from cutting off the last digit.
        painter->drawText(QRectF(x, r.metaRow.top(), width + 1, r.metaRow.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          *film.year);
        x += width;
    }
    // Takes its position and size from the region, as hitsOf does, so that the badges' tooltips
    // lie over the drawn icons.
    for (const StatusBadgeIcon& badge :
         attentionBadges(r.attention.topLeft(), r.attention.height(), flagsOf(index, film), palette, ratio))
        badge.paint(*painter);
    if (!r.duplicateChip.isEmpty()) {
        const QString text =
            QFontMetricsF(smallFont).elidedText(duplicateBadgeText(index.data(movie_roles::DuplicateCopies).toInt()),
                                                Qt::ElideRight, r.duplicateChip.width() - 8);
        paintChip(*painter, r.duplicateChip, text, palette.duplicateTextColor(), smallFont);
    }
    if (!r.episodeWarning.isEmpty()) {
        const QPixmap warning = filmIconPixmap(FilmIcon::Attention, palette.warningTextColor(),
                                               std::max(1, int(std::lround(r.episodeWarning.width()))), ratio);
        painter->drawPixmap(r.episodeWarning, warning, QRectF(warning.rect()));
    }

    const QString displayTitle = index.data(movie_roles::DisplayTitle).toString();
    const QString title = filmCardTitle(film, titleOverrideIn(displayTitle, film));
    const QFont titleFont = sizedFont(base, m.titleSize, QFont::DemiBold);
    painter->setFont(titleFont);
    painter->setPen(palette.textPrimaryColor());
    // The limit of two matches the height reserved for the title; a third line would run into the
    // resolution.
    const QStringList lines = elidedLines(title, titleFont, r.title.width(), 2);
    for (qsizetype line = 0; line < lines.size(); ++line) {
        painter->drawText(QRectF(r.title.left(), r.title.top() + double(line) * m.titleLineHeight, r.title.width(),
                                 m.titleLineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, lines[line]);
    }
    if (film.resolution && !film.resolution->isEmpty()) {
        painter->setFont(smallFont);
        painter->setPen(palette.textSecondaryColor());
        painter->drawText(r.resolution, Qt::AlignLeft | Qt::AlignVCenter, *film.resolution);
    }
    painter->restore();
}

// Builds the answers for one card at its present geometry. The handlers hold a plain QModelIndex,
// which a change of the model can invalidate, so the result is for use at once and not for
// keeping.
ItemHits FilmCardDelegate::hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const FilmCardRegions r = regions(option, index);
    ItemHits hits;
    hits.regions.push_back(selectionRegion(r.checkBox, index));
    if (!r.badge.isEmpty()) {
        const LibraryMovie film = filmOf(index);
        hits.regions.push_back({r.badge, [this, index](const RegionClick&) { Q_EMIT decisionRequested(index); },
                                matchBadgeTooltip(matchReader_(film).decision.value_or(MatchAttention::needsMatch),
                                                  matchBadgeExplanation(film.matchNotes))});
    }
    // Added without a test: an empty rectangle contains no point. The region has a tooltip but no
    // click action of its own.
    hits.regions.push_back({r.episodeWarning, {}, QStringLiteral("Looks like a TV episode — might need to move.")});
    for (const StatusBadgeIcon& badge :
         attentionBadges(r.attention.topLeft(), r.attention.height(), flagsOf(index, filmOf(index)), paletteFor(option),
                         option.widget != nullptr ? option.widget->devicePixelRatioF() : 1.0))
        hits.regions.push_back(badge.region());
    if (!r.duplicateChip.isEmpty()) {
        hits.regions.push_back({r.duplicateChip, duplicatesAction(index),
                                duplicateBadgeText(index.data(movie_roles::DuplicateCopies).toInt())});
    }
    answerOpenAndMenu(hits, index);
    return hits;
}

}  // namespace vlx
