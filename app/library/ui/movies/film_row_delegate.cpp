#include "app/library/ui/movies/film_row_delegate.h"

#include "app/library/movies/attention_flags.h"
#include "app/library/movies/film_chips.h"
#include "app/library/movies/movie_roles.h"
#include "app/library/ui/movies/film_paint_pieces.h"
#include "app/library/ui/movies/genre_header.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vlx {

namespace {

struct FilmRowMetrics {
    double padding = 0;
    double gap = 0;
    double titleSize = 0;
    double factSize = 0;
    double pathSize = 0;
    double titleLine = 0;
    double factLine = 0;
    double pathLine = 0;
    double icon = 0;
    double button = 0;
};

FilmRowMetrics filmRowMetrics(const ResponsiveScale& scale) {
    FilmRowMetrics m;
    m.padding = scale.scaledSpacing(8);
    m.gap = scale.scaledSpacing(4);
    m.titleSize = scale.factor * 13;
    m.factSize = scale.factor * 11;
    m.pathSize = scale.factor * 10;
    m.titleLine = m.titleSize * 1.3;
    m.factLine = std::max(m.factSize * 1.3 + 4, m.factSize * 1.6);
    m.pathLine = m.pathSize * 1.3;
    m.icon = std::max(14.0, scale.scaleByBlend(16));
    m.button = std::max(24.0, scale.scaleByBlend(28));
    return m;
}

QString buttonTooltip(FilmRowButton button, const QString& matchText) {
    switch (button) {
        case FilmRowButton::FixMatch:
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
    const FilmRowMetrics m = filmRowMetrics(scale);
    return m.padding * 2 + m.titleLine + m.gap + m.factLine + m.gap + m.pathLine + 1;
}

FilmRowDelegate::FilmRowDelegate(FilmMatchReader matchReader, QObject* parent)
    : HitRegionDelegate(parent), matchReader_(std::move(matchReader)) {}

FilmRowRegions FilmRowDelegate::regions(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    FilmRowRegions r;
    if (index.data(movie_roles::IsGenreHeader).toBool()) return r;
    const FilmRowMetrics m = filmRowMetrics(scaleOf(option));
    const QRectF row(option.rect);
    const LibraryMovie film = filmOf(index);
    const FilmMatchReading match = matchReader_(film);

    double right = row.right() - m.padding;
    std::vector<FilmRowButton> kinds;
    if (match.decisionLabel) kinds.push_back(FilmRowButton::FixMatch);
    kinds.insert(kinds.end(),
                 {FilmRowButton::AddToPlaylist, FilmRowButton::RemoveOrDelete, FilmRowButton::MoreActions});
    right -= m.button * double(kinds.size()) + m.gap * double(kinds.size() - 1);
    double x = right;
    for (FilmRowButton kind : kinds) {
        r.buttons.emplace_back(kind, QRectF(x, row.center().y() - m.button / 2, m.button, m.button));
        x += m.button + m.gap;
    }

    const double top = row.top() + m.padding;
    const double left = row.left() + m.padding;
    r.checkBox = QRectF(left, top + (m.titleLine - m.icon) / 2, m.icon, m.icon);
    r.statusIcon = QRectF(r.checkBox.right() + m.gap * 2, r.checkBox.top(), m.icon, m.icon);
    double lead = r.statusIcon.right();
    const AttentionFlags flags = flagsOf(index, film);
    if (flags.anySet()) {
        const auto count = static_cast<double>(attentionIcons(flags, paletteOf(option.widget)).size());
        lead += m.gap + count * m.icon + (count - 1) * m.icon / 4;
    }
    if (const int copies = index.data(movie_roles::DuplicateCopies).toInt(); copies > 0) {
        const QSizeF size = chipSize(duplicateBadgeText(copies), sizedFont(baseFontOf(option), m.pathSize));
        r.duplicateChip = QRectF(lead + m.gap, top + (m.titleLine - size.height()) / 2, size.width(), size.height());
        lead = r.duplicateChip.right();
    }
    const double textLeft = lead + m.gap * 2;
    const double textRight = right - m.gap * 2;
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
    if (index.data(movie_roles::IsGenreHeader).toBool()) {
        paintGenreHeader(*painter, row,
                         {index.data(movie_roles::GenreName).toString(), index.data(movie_roles::GenreCount).toInt(),
                          index.data(movie_roles::GenreCollapsed).toBool()},
                         base, scale, palette);
        painter->restore();
        return;
    }
    const FilmRowMetrics m = filmRowMetrics(scale);
    const LibraryMovie film = filmOf(index);
    const FilmMatchReading match = matchReader_(film);
    const FilmRowRegions r = regions(option, index);
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;

    if (option.state & QStyle::State_MouseOver) painter->fillRect(row, palette.hoverSurfaceColor());
    paintCheckBox(*painter, r.checkBox, index.data(movie_roles::Selected).toBool(), palette);
    const FilmStatusIcon status = filmStatusIcon(effectiveMovieStatus(film), match.needsVerification);
    const QPixmap statusPixmap = filmIconPixmap(filmStatusIconImage(status), filmStatusIconColour(status, palette),
                                                std::max(1, int(std::lround(m.icon))), ratio);
    painter->drawPixmap(r.statusIcon, statusPixmap, QRectF(statusPixmap.rect()));
    const AttentionFlags flags = flagsOf(index, film);
    if (flags.anySet())
        paintAttentionIcons(*painter, QPointF(r.statusIcon.right() + m.gap, r.statusIcon.top()), m.icon, flags,
                            palette);
    const QFont pathFont = sizedFont(base, m.pathSize);
    if (!r.duplicateChip.isEmpty()) {
        paintChip(*painter, r.duplicateChip, duplicateBadgeText(index.data(movie_roles::DuplicateCopies).toInt()),
                  palette.duplicateTextColor(), pathFont);
    }

    const QFont titleFont = sizedFont(base, m.titleSize, QFont::DemiBold);
    painter->setFont(titleFont);
    painter->setPen(palette.textPrimaryColor());
    painter->drawText(
        r.title, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(titleFont).elidedText(filmRowTitle(index.data(movie_roles::DisplayTitle).toString(), film),
                                            Qt::ElideRight, r.title.width()));

    // The fact line, then the chips after it while they fit.
    const QFont factFont = sizedFont(base, m.factSize);
    const QFontMetricsF factMetrics(factFont);
    const QString facts = filmRowFactText(film, match.text);
    const double factWidth = std::min(factMetrics.horizontalAdvance(facts), r.facts.width());
    painter->setFont(factFont);
    painter->setPen(palette.textSecondaryColor());
    painter->drawText(QRectF(r.facts.left(), r.facts.top(), factWidth + 1, r.facts.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, factMetrics.elidedText(facts, Qt::ElideRight, r.facts.width()));
    double x = r.facts.left() + factWidth + m.gap * 2;
    const QFont chipFont = sizedFont(base, m.pathSize, QFont::DemiBold);
    const auto drawChip = [&](const QString& text, const QColor& colour) {
        const QSizeF size = chipSize(text, chipFont);
        if (x + size.width() > r.facts.right()) return;
        paintChip(*painter, QRectF(x, r.facts.center().y() - size.height() / 2, size.width(), size.height()), text,
                  colour, chipFont);
        x += size.width() + m.gap;
    };
    for (const FilmChip& chip : filmCodecChips(film)) drawChip(chip.text, filmChipColour(chip.kind, palette));
    if (const auto quality = qualityVerdictChip(film.qualityVerdict))
        drawChip(quality->text, qualityChipColour(quality->tone, palette));

    painter->setFont(pathFont);
    painter->setPen(palette.textMutedColor());
    painter->drawText(r.path, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(pathFont).elidedText(filmRowPathText(film), Qt::ElideMiddle, r.path.width()));

    for (const auto& [kind, rect] : r.buttons) {
        QColor colour = kind == FilmRowButton::FixMatch ? palette.accentColor() : palette.textSecondaryColor();
        if (buttons_.isUnavailable(kind)) colour = palette.textMutedColor();
        paintRowButtonGlyph(*painter, rect, glyphOf(kind), colour);
    }
    painter->setPen(QPen(palette.borderColor(), 1));
    painter->drawLine(QPointF(row.left(), row.bottom() - 0.5), QPointF(row.right(), row.bottom() - 0.5));
    painter->restore();
}

QSize FilmRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int width = option.widget != nullptr ? option.widget->width() : 800;
    return QSize(width, static_cast<int>(std::ceil(filmRowHeight(scaleOf(option)))));
}

void FilmRowDelegate::setButtonUnavailable(FilmRowButton button, const QString& reason) {
    buttons_.setUnavailable(button, reason);
}

RegionAction FilmRowDelegate::buttonAction(FilmRowButton button, const QModelIndex& index, const QRectF& rect) {
    switch (button) {
        case FilmRowButton::FixMatch:
            return [this, index](const RegionClick&) { Q_EMIT fixMatchRequested(index); };
        case FilmRowButton::AddToPlaylist:
            return [this, index](const RegionClick&) { Q_EMIT addToPlaylistRequested(index); };
        case FilmRowButton::RemoveOrDelete:
            return [this, index](const RegionClick&) { Q_EMIT removeOrDeleteRequested(index); };
        case FilmRowButton::MoreActions:
            return [this, index, corner = rect.bottomLeft()](const RegionClick& click) {
                Q_EMIT actionsMenuRequested(index, click.onScreen(corner));
            };
    }
    return {};
}

ItemHits FilmRowDelegate::hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
    ItemHits hits;
    if (index.data(movie_roles::IsGenreHeader).toBool()) {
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
    hits.regions.push_back({r.checkBox, [this, index](const RegionClick&) { Q_EMIT selectionToggled(index); },
                            QStringLiteral("Select for metadata operations")});
    if (!r.duplicateChip.isEmpty()) {
        hits.regions.push_back({r.duplicateChip,
                                [this, index](const RegionClick&) { Q_EMIT duplicatesRequested(index); },
                                duplicateBadgeText(index.data(movie_roles::DuplicateCopies).toInt())});
    }
    const double side = r.statusIcon.width();
    double x = r.statusIcon.right() + filmRowMetrics(scaleOf(option)).gap;
    for (const AttentionIcon& icon : attentionIcons(flagsOf(index, film), paletteOf(option.widget))) {
        hits.regions.push_back({QRectF(x, r.statusIcon.top(), side, side), {}, icon.tooltip});
        x += side * 1.25;
    }
    hits.click = [this, index](const RegionClick&) { Q_EMIT openRequested(index); };
    hits.contextMenu = [this, index](const RegionClick& click) {
        Q_EMIT contextMenuRequested(index, click.globalPosition);
    };
    return hits;
}

void configureFilmRowList(QListView* view, FilmRowDelegate* delegate) {
    configureHitRegionList(view, delegate, true);
}

}  // namespace vlx
