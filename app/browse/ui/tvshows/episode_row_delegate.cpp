/*
 * Paints the season headers and episode rows of a show's list and says what a click on each part
 * does. For an episode, one function works out all rectangles from the row's face, and both
 * painting and click lookup use it, so the two agree. Clicks change nothing here: they become
 * signals that carry the model index, or the season number for a header. Row height comes from the
 * same metrics as the rectangles, so a new line or larger piece has to be added to both.
 */
#include "app/browse/ui/tvshows/episode_row_delegate.h"

#include "app/browse/ui/attention_chips.h"
#include "app/browse/ui/detail_row_paint.h"
#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/browse/ui/movies/genre_header.h"
#include "app/browse/ui/tvshows/episode_list_model.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/path_display.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vlx {

namespace {

// The title and path lines are at least an icon high: the check box and the
// copy button sit on them.
DetailRowMetrics episodeRowMetrics(const ResponsiveScale& scale) {
    DetailRowMetrics m = detailRowMetrics(scale);
    m.titleLine = std::max(m.titleLine, m.icon);
    m.pathLine = std::max(m.pathLine, m.icon);
    return m;
}

// A header has no face and would give an empty one, so callers test `isHeader` first.
EpisodeRowFace faceOf(const QModelIndex& index) {
    return index.data(episode_roles::Face).value<EpisodeRowFace>();
}

bool isHeader(const QModelIndex& index) {
    return index.data(episode_roles::IsSeasonHeader).toBool();
}

QString buttonTooltip(EpisodeRowButton button, const EpisodeRowFace& face) {
    switch (button) {
        case EpisodeRowButton::Duplicates:
            return face.duplicateTooltip;
        case EpisodeRowButton::CopyPath:
            return QStringLiteral("Copy path");
        case EpisodeRowButton::FixMatch:
            return face.fixMatchTooltip.value_or(QString());
        case EpisodeRowButton::AddToPlaylist:
            return QStringLiteral("Add to playlist");
        case EpisodeRowButton::Remove:
            return QStringLiteral("Remove from library, or delete the file");
        case EpisodeRowButton::MoreActions:
            return QStringLiteral("All actions for this episode");
    }
    return {};
}

RowButtonGlyph glyphOf(EpisodeRowButton button) {
    switch (button) {
        case EpisodeRowButton::Duplicates:
        case EpisodeRowButton::CopyPath:
            return RowButtonGlyph::Sheets;
        case EpisodeRowButton::FixMatch:
            return RowButtonGlyph::Pencil;
        case EpisodeRowButton::AddToPlaylist:
            return RowButtonGlyph::Plus;
        case EpisodeRowButton::Remove:
            return RowButtonGlyph::Bin;
        case EpisodeRowButton::MoreActions:
            return RowButtonGlyph::Dots;
    }
    // Reached only by a value outside the enum, since each button has its case above.
    return RowButtonGlyph::Dots;
}

void paintSeasonHeader(QPainter& painter, const QRectF& rect, const QModelIndex& index, const QFont& base,
                       const ResponsiveScale& scale, const AppPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double padding = scale.scaledSpacing(8);
    const double half = scale.factor * 5;
    paintFoldChevron(painter, QPointF(rect.left() + padding + half, rect.center().y()), half,
                     index.data(episode_roles::SeasonFolded).toBool(), palette);

    // From here `x` is the left edge of the next piece. Each text moves it on by its own width and
    // a gap, so the label, the count and the rule must be drawn in this order.
    double x = rect.left() + padding + half * 2 + scale.scaledSpacing(8);
    const auto drawText = [&](const QString& text, const QFont& font, const QColor& colour) {
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(x, rect.top(), width + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += width + scale.scaledSpacing(8);
    };
    drawText(index.data(episode_roles::SeasonLabel).toString(), sizedFont(base, scale.factor * 12, QFont::Bold),
             palette.textPrimaryColor());
    drawText(index.data(episode_roles::SeasonCountText).toString(), sizedFont(base, scale.factor * 10),
             palette.textMutedColor());
    painter.setPen(QPen(palette.borderColor(), 1));
    // The rule fills what the texts leave over. In a narrow row they may reach the right padding,
    // and a line drawn then would run backwards over them.
    if (x < rect.right() - padding) {
        painter.drawLine(QPointF(x, rect.center().y()), QPointF(rect.right() - padding, rect.center().y()));
    }
    painter.restore();
}

QColor kitMatchBadgeColour(MatchAttention attention, const AppPalette& palette) {
    // The colours of the kit's match badge.
    if (isCautionMatchBadge(attention)) return palette.amberAccentColor();
    return QColor(palette.isDark() ? 0xFCA5A5 : 0x991B1B);
}

}  // namespace

EpisodeRowDelegate::EpisodeRowDelegate(QObject* parent) : LibraryItemDelegate(parent) {}

// The row has three lines: title, facts and path. A header gets no rectangles at all, and a piece
// the episode lacks keeps an empty one, which painting can test for.
EpisodeRowRegions EpisodeRowDelegate::regions(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    EpisodeRowRegions r;
    if (isHeader(index)) return r;
    const DetailRowMetrics m = episodeRowMetrics(scaleOf(option));
    const QRectF row(option.rect);
    const EpisodeRowFace face = faceOf(index);

    std::vector<EpisodeRowButton> kinds;
    // The button exists only when its tooltip does, so a row without it places three trailing
    // buttons instead of four.
    if (face.fixMatchTooltip) kinds.push_back(EpisodeRowButton::FixMatch);
    kinds.insert(kinds.end(),
                 {EpisodeRowButton::AddToPlaylist, EpisodeRowButton::Remove, EpisodeRowButton::MoreActions});
    // The result is the limit for the text: all three lines end two gaps before it.
    const double right = placeTrailingButtons(row, m, kinds, r.buttons);

    const double top = row.top() + m.padding;
    const double left = row.left() + m.padding;
    // Centres the box on the title line. The line is at least as high as the icon, so the offset
    // is never negative; 24 and 20 give 2.
    r.checkBox = QRectF(left, top + (m.titleLine - m.icon) / 2, m.icon, m.icon);
    // `lead` is the right end of what has been placed so far, and each optional piece moves it on.
    // With a gap of 6 and the box ending at 28, it starts at 34; a 60 wide badge then covers 40 to
    // 100 and the title begins at 112. Without a badge the title begins at 46.
    double lead = r.checkBox.right() + m.gap;
    const QFont base = baseFontOf(option);
    if (face.matchBadge) {
        // Measured in the very font that `paint` uses for chips; with another one the text would
        // not fit its badge.
        const QSizeF size = chipSize(*face.matchBadge, sizedFont(base, m.pathSize, QFont::DemiBold));
        r.matchBadge = QRectF(lead + m.gap, top + (m.titleLine - size.height()) / 2, size.width(), size.height());
        lead = r.matchBadge.right();
    }
    if (face.attention.anySet()) {
        const auto count = static_cast<double>(attentionChipTexts(face.attention, 1).size());
        // Square chips with a quarter of an icon between them: three chips of 20 take 60 + 10 =
        // 70. `hitsOf` walks over them with the same spacing.
        r.attention = QRectF(lead + m.gap, r.checkBox.top(), count * m.icon + (count - 1) * m.icon / 4, m.icon);
        lead = r.attention.right();
    }
    if (face.duplicateCopies > 0) {
        r.duplicates = QRectF(lead + m.gap, r.checkBox.top(), m.icon, m.icon);
        // Joins the other buttons although it stands before the title, so it is painted, dimmed
        // and clicked like them.
        r.buttons.emplace_back(EpisodeRowButton::Duplicates, r.duplicates);
        lead = r.duplicates.right();
    }
    const double textLeft = left;
    const double textRight = right - m.gap * 2;
    const double titleLeft = lead + m.gap * 2;
    // Clamped because a narrow row can leave less than nothing for the text, and a negative width
    // would turn the rectangle inside out.
    r.title = QRectF(titleLeft, top, std::max(0.0, textRight - titleLeft), m.titleLine);
    r.facts = QRectF(textLeft, r.title.bottom() + m.gap, std::max(0.0, textRight - textLeft), m.factLine);
    // The copy button is a square as high as the path line, and the path gives up that side and a
    // gap. With text from 8 to 500, a side of 20 and a gap of 6, the path ends at 474 and the
    // button covers 480 to 500.
    const double copySide = m.pathLine;
    r.path =
        QRectF(textLeft, r.facts.bottom() + m.gap, std::max(0.0, textRight - textLeft - copySide - m.gap), m.pathLine);
    r.buttons.emplace_back(EpisodeRowButton::CopyPath,
                           QRectF(r.path.right() + m.gap, r.path.top(), copySide, copySide));
    return r;
}

void EpisodeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ResponsiveScale scale = scaleOf(option);
    const AppPalette palette = paletteOf(option.widget);
    const QFont base = baseFontOf(option);
    const QRectF row(option.rect);
    painter->save();
    // Comes before everything else, as it covers the whole row; headers get it too, since they can
    // be clicked.
    if (option.state & QStyle::State_MouseOver) painter->fillRect(row, palette.hoverSurfaceColor());
    if (isHeader(index)) {
        paintSeasonHeader(*painter, row, index, base, scale, palette);
        painter->restore();
        return;
    }
    const DetailRowMetrics m = episodeRowMetrics(scale);
    const EpisodeRowFace face = faceOf(index);
    const EpisodeRowRegions r = regions(option, index);

    // The tick comes from the model's set of selected paths, not from the view's own selection.
    paintCheckBox(*painter, r.checkBox, index.data(episode_roles::Selected).toBool(), palette);
    const QFont chipFont = sizedFont(base, m.pathSize, QFont::DemiBold);
    if (face.matchBadge) {
        paintChip(*painter, r.matchBadge, *face.matchBadge, kitMatchBadgeColour(face.matchAttention, palette), chipFont);
    }
    if (!r.attention.isEmpty()) paintAttentionChips(*painter, r.attention.topLeft(), m.icon, face.attention, palette);

    paintElidedLine(*painter, r.title, face.titleLine, sizedFont(base, m.titleSize, QFont::DemiBold),
                    palette.textPrimaryColor(), Qt::ElideRight);

    std::vector<RowChip> chips;
    // A badge brings a colour for each theme, so the choice is made at every paint and follows a
    // change of theme.
    for (const EpisodeBadge& badge : face.badges)
        chips.push_back({badge.text, palette.isDark() ? badge.dark : badge.light});
    if (face.quality) chips.push_back({face.quality->text, qualityChipColour(face.quality->tone, palette)});
    paintFactsAndChips(*painter, r.facts, face.factsLine, palette.textMutedColor(), sizedFont(base, m.factSize),
                       chipFont, m.gap, chips);

    QString pathText = shortenPathForDisplay(face.path);
    if (!face.pathFacts.isEmpty()) pathText += QStringLiteral(" · ") + face.pathFacts;
    // Cut in the middle so that both the start of the path and the facts at its end stay in sight.
    paintElidedLine(*painter, r.path, pathText, sizedFont(base, m.pathSize), palette.textMutedColor(), Qt::ElideMiddle);
    paintRowButtons(*painter, r.buttons, buttons_, EpisodeRowButton::FixMatch, glyphOf, palette);
    paintRowDivider(*painter, row, palette);
    painter->restore();
}

QSize EpisodeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Without a widget there is no width to take, so 800 stands in.
    const int width = option.widget != nullptr ? option.widget->width() : 800;
    const ResponsiveScale scale = scaleOf(option);
    // A season header is as high as the film list's genre header.
    if (isHeader(index)) return QSize(width, static_cast<int>(std::ceil(genreHeaderHeight(scale))));
    // Rounded up, as the scaled height can be a fraction: 71.2 becomes 72, while cutting it to 71
    // would clip the row.
    return QSize(width, static_cast<int>(std::ceil(detailRowHeight(episodeRowMetrics(scale)))));
}

void EpisodeRowDelegate::setButtonUnavailable(EpisodeRowButton button, const QString& reason) {
    // Only stored: the button looks and answers differently from the next paint and the next
    // lookup on, and no repaint is asked for here.
    buttons_.setUnavailable(button, reason);
}

// Each action keeps its own copy of the index. A plain model index holds only until the rows
// change, so an action must not be stored beyond that.
RegionAction EpisodeRowDelegate::buttonAction(EpisodeRowButton button, const QModelIndex& index, const QRectF& rect) {
    switch (button) {
        case EpisodeRowButton::Duplicates:
            return duplicatesAction(index);
        case EpisodeRowButton::CopyPath:
            return [this, index](const RegionClick&) { Q_EMIT copyPathRequested(index); };
        case EpisodeRowButton::FixMatch:
            return [this, index](const RegionClick&) { Q_EMIT fixMatchRequested(index); };
        case EpisodeRowButton::AddToPlaylist:
            return [this, index](const RegionClick&) { Q_EMIT addToPlaylistRequested(index); };
        case EpisodeRowButton::Remove:
            return [this, index](const RegionClick&) { Q_EMIT removeRequested(index); };
        case EpisodeRowButton::MoreActions:
            // The button's corner is remembered in the row's coordinates and turned into a screen
            // point only when the click comes, so the menu opens at the button.
            return [this, index, corner = rect.bottomRight()](const RegionClick& click) {
                Q_EMIT actionsMenuRequested(index, click.onScreen(corner));
            };
    }
    return {};
}

ItemHits EpisodeRowDelegate::hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
    ItemHits hits;
    if (isHeader(index)) {
        // The whole header is one target and has no regions of its own.
        hits.click = [this, index](const RegionClick&) {
            Q_EMIT seasonFoldRequested(index.data(episode_roles::Season).toInt());
        };
        return hits;
    }
    const EpisodeRowRegions r = regions(option, index);
    const EpisodeRowFace face = faceOf(index);
    // The callbacks may refer to local variables because `addRegions` calls them before it
    // returns; what outlives this function is the action, which has its own copies.
    buttons_.addRegions(
        hits, r.buttons, [&](EpisodeRowButton kind) { return buttonTooltip(kind, face); },
        [this, &index](EpisodeRowButton kind, const QRectF& rect) { return buttonAction(kind, index, rect); });
    hits.regions.push_back(selectionRegion(r.checkBox, index, QStringLiteral("Select for metadata operations")));
    if (face.matchBadge) hits.regions.push_back({r.matchBadge, {}, matchBadgeTooltip(face.matchAttention, std::nullopt)});
    // An empty action makes a region that only explains itself. Here it gives the full path, which
    // the painted line may show shortened.
    hits.regions.push_back({r.path, {}, face.path});
    const double side = r.attention.height();
    double x = r.attention.left();
    for (const AttentionChipText& chip : attentionChipTexts(face.attention, 1)) {
        hits.regions.push_back({QRectF(x, r.attention.top(), side, side), {}, chip.tooltip});
        // One chip and the quarter gap after it, matching the width reserved in `regions`: sides
        // of 20 start at 0, 25 and 50.
        x += side * 1.25;
    }
    // Episode rows only: a header has already returned with folding as its sole answer.
    answerOpenAndMenu(hits, index);
    return hits;
}

void configureEpisodeList(QListView* view, EpisodeRowDelegate* delegate) {
    // Season headers are lower than the episode rows.
    configureHitRegionList(view, delegate, false);
}

}  // namespace vlx
