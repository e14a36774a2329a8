/*
 * Lays out, paints and makes clickable the cards of the TV show grid. Sizes derive from the
 * responsive scale, and one layout function turns them, together with the model's data, into
 * rectangles for a card. Painting and hit testing both call that function afresh, so what is drawn
 * and what reacts to the mouse coincide. An empty rectangle means that a part is absent, and both
 * sides skip or neutralise it. Fonts and factors used for measuring are repeated when painting and
 * have to be changed in both places.
 */
#include "app/browse/ui/tvshows/show_card_delegate.h"

#include "app/browse/attention_chip_text.h"
#include "app/browse/movies/attention_flags.h"
#include "app/browse/tvshows/show_card_text.h"
#include "app/browse/tvshows/show_grouping.h"
#include "app/browse/tvshows/tv_show_roles.h"
#include "app/browse/ui/attention_chips.h"
#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/browse/ui/movies/poster_thumbnail.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vlx {

namespace {

AttentionFlags attentionOf(const QModelIndex& index) {
    return index.data(tv_show_roles::Attention).value<AttentionFlags>();
}

// What the chips mean for the show's E episodes, one chip per line.
QString attentionTooltip(const QModelIndex& index) {
    QStringList lines;
    for (const AttentionChipText& chip :
         attentionChipTexts(attentionOf(index), index.data(tv_show_roles::EpisodeCount).toInt()))
        lines << chip.tooltip;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Turns the scale into all lengths of a card. Nothing here depends on a show, which lets the grid
// use one height for all cards.
ShowCardMetrics showCardMetrics(const ResponsiveScale& scale) {
    ShowCardMetrics m;
    m.margin = scale.scaledSpacing(10);
    m.posterHeight = scale.scaleByWidth(150);
    m.posterGap = scale.scaledSpacing(8);
    m.factsSize = scale.factor * 10;
    m.folderSize = scale.factor * 9;
    // The row must hold its icons, the facts text and the missing pill, so the tallest wins. At a
    // factor of 1 the text needs 10 * 1.3 = 13 and the pill 9 * 1.3 + 2 = 13.7, so the row is at
    // least 13.7 high.
    m.controlRowHeight = std::max({scale.scaleByBlend(14), m.factsSize * 1.3, m.folderSize * 1.3 + 2});
    m.controlGap = scale.scaledSpacing(6);
    m.titleSize = scale.factor * 12;
    m.titleLineHeight = m.titleSize * 1.3;
    m.folderGap = scale.scaledSpacing(4);
    m.folderLineHeight = m.folderSize * 1.3;
    // Adds up the same stack that regions() builds from top to bottom, plus 4 spare pixels. Two
    // title lines and the folder line are counted even when a show needs less. A part added to the
    // layout has to be added here too.
    m.cardHeight = m.margin * 2 + m.posterHeight + m.posterGap + m.controlRowHeight + m.controlGap +
                   m.titleLineHeight * 2 + m.folderGap + m.folderLineHeight + 4;
    m.maxColumnWidth = scale.scaleByWidth(220);
    m.spacing = scale.scaledSpacing(8);
    return m;
}

ShowCardDelegate::ShowCardDelegate(QObject* parent)
    : CardGridDelegate(parent), tvIcon_(appIcon(QStringLiteral("tv"))) {}

CardGridSizes ShowCardDelegate::gridSizes(const ResponsiveScale& scale) const {
    const ShowCardMetrics m = showCardMetrics(scale);
    return {m.cardHeight, m.maxColumnWidth, m.spacing};
}

// Works from the top down, each part placed relative to the one before. Needs the same option and
// index as the paint call to give matching rectangles.
ShowCardRegions ShowCardDelegate::regions(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ShowCardMetrics m = showCardMetrics(scaleOf(option));
    const QFont base = baseFontOf(option);
    const QFont factsFont = sizedFont(base, m.factsSize);
    ShowCardRegions r;
    // Half a pixel inward on each side puts a one pixel outline on whole pixels: an item from 0 to
    // 200 gets a frame from 0.5 to 199.5.
    r.frame = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const double inner = r.frame.width() - m.margin * 2;
    r.poster = QRectF(r.frame.left() + m.margin, r.frame.top() + m.margin, inner, m.posterHeight);
    // Grows with the title but stays at least 16 pixels wide, to remain easy to hit. A title size
    // of 12 gives 16.8.
    const double box = std::max(16.0, m.titleSize * 1.4);
    r.checkBox = QRectF(r.poster.right() - 6 - box, r.poster.bottom() - 6 - box, box, box);
    const QString label = index.data(tv_show_roles::StatusLabel).toString();
    if (!label.isEmpty()) {
        const QFont badgeFont = sizedFont(base, m.factsSize * 0.9, QFont::DemiBold);
        const QSizeF size = chipSize(label, badgeFont);
        // A long label is capped so that 6 pixels of poster stay free on both sides; paint()
        // elides the text to fit.
        const double width = std::min(size.width(), r.poster.width() - 12);
        r.badge = QRectF(r.poster.right() - 6 - width, r.poster.top() + 6, width, size.height());
    }
    r.title = QRectF(r.poster.left(), r.poster.bottom() + m.posterGap, inner, m.titleLineHeight * 2);
    r.factsRow = QRectF(r.poster.left(), r.title.bottom() + m.controlGap, inner, m.controlRowHeight);

    // The facts row from the left: TV icon, facts, attention icons,
    // duplicates button, missing pill. The facts text gives way (elided) to
    // the pieces after it.
    const double iconSide = m.controlRowHeight * 0.9;
    const AttentionFlags flags = attentionOf(index);
    const double attentionSide = m.controlRowHeight * 0.8;
    // Only the number of chips matters for the width, so the episode count passed here is a dummy
    // 1.
    const auto attentionCount = static_cast<double>(attentionChipTexts(flags, 1).size());
    // Chips are a quarter of their side apart: three chips of side 12 take 3 * 12 + 2 * 3 = 42.
    // With no chips the width comes out negative, so it is used only behind the count checks
    // below.
    const QSizeF attentionSize(attentionCount * attentionSide + (attentionCount - 1) * attentionSide / 4,
                               attentionSide);
    const bool duplicates = index.data(tv_show_roles::DuplicateCount).toInt() > 0;
    const int missing = index.data(tv_show_roles::MissingCount).toInt();
    const QSizeF missingSize =
        missing > 0 ? chipSize(missingPillText(missing), sizedFont(base, m.folderSize, QFont::Bold)) : QSizeF();
    // Width to keep free to the right of the facts, with one gap before each piece that is
    // present.
    double extras = 0;
    if (attentionCount > 0) extras += m.controlGap + attentionSize.width();
    if (duplicates) extras += m.controlGap + iconSide;
    if (missing > 0) extras += m.controlGap + missingSize.width();
    double x = r.factsRow.left() + iconSide + m.controlGap / 2;
    // The extra pixel keeps rounding from eliding a text that just fits.
    const double factsWidth =
        QFontMetricsF(factsFont).horizontalAdvance(index.data(tv_show_roles::CardFacts).toString()) + 1;
    // Takes the text's own width if there is room, else what the extras leave. With a row of 180,
    // an icon of 12, a gap of 6 and only the duplicates button, the text starts at 15 and may be
    // 180 - 15 - 18 = 147 wide. The inner max keeps the upper bound from going below zero, which
    // std::clamp requires.
    r.factsText = QRectF(x, r.factsRow.top(), std::clamp(factsWidth, 0.0, std::max(0.0, r.factsRow.right() - x - extras)),
                         r.factsRow.height());
    x = r.factsText.right();
    // Puts a piece one gap after the previous one, centred in the row, and moves x to its right
    // edge. A piece that does not fit gets an empty rectangle and leaves x alone, so a narrower
    // one after it may still find room.
    const auto place = [&](QSizeF size) {
        // When the text was cut, the last piece ends exactly at the row's edge, so half a pixel of
        // tolerance absorbs floating point error.
        if (x + m.controlGap + size.width() > r.factsRow.right() + 0.5) return QRectF();
        const QRectF at(x + m.controlGap, r.factsRow.center().y() - size.height() / 2, size.width(), size.height());
        x = at.right();
        return at;
    };
    if (attentionCount > 0) r.attention = place(attentionSize);
    if (duplicates) r.duplicates = place(QSizeF(iconSide, iconSide));
    if (missing > 0) r.missing = place(missingSize);
    // Without a folder name the rectangle stays empty, but the card keeps its height.
    if (!index.data(tv_show_roles::FolderName).toString().isEmpty()) {
        r.folder = QRectF(r.poster.left(), r.factsRow.bottom() + m.folderGap, inner, m.folderLineHeight);
    }
    return r;
}

void ShowCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ShowCardMetrics m = showCardMetrics(scaleOf(option));
    const AppPalette palette = paletteOf(option.widget);
    const ShowCardRegions r = regions(option, index);
    const bool selected = index.data(tv_show_roles::Selected).toBool();
    const QFont base = baseFontOf(option);
    const QFont factsFont = sizedFont(base, m.factsSize);
    // Pixmaps are made for the device's pixel ratio so that they stay sharp on high density
    // screens.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Selection shows as a thicker accent outline and a light accent tint.
    painter->setPen(QPen(selected ? palette.accentColor() : palette.borderColor(), selected ? 2 : 1));
    painter->setBrush(selected ? withOpacity(palette.accentColor(), 0.12) : palette.subtleSurfaceColor());
    painter->drawRoundedRect(r.frame, 6, 6);

    // The poster goes first, because the tick box and the badge lie on top of it.
    paintPoster(*painter, r.poster, index.data(tv_show_roles::Poster).value<QImage>(), tvIcon_, palette);
    paintCheckBox(*painter, r.checkBox, selected, palette);
    if (!r.badge.isEmpty()) {
        const QString label = index.data(tv_show_roles::StatusLabel).toString();
        // Must equal the font regions() measured the label with, or the text will not suit the
        // badge's width.
        const QFont badgeFont = sizedFont(base, m.factsSize * 0.9, QFont::DemiBold);
        painter->setPen(Qt::NoPen);
        // A nearly opaque ground under the chip keeps the label readable over any poster.
        painter->setBrush(withOpacity(palette.subtleSurfaceColor(), 0.92));
        painter->drawRoundedRect(r.badge, 4, 4);
        paintChip(*painter, r.badge, QFontMetricsF(badgeFont).elidedText(label, Qt::ElideRight, r.badge.width() - 8),
                  matchBadgeColour(index.data(tv_show_roles::Status).value<MatchAttention>(), palette), badgeFont);
    }

    const QFont titleFont = sizedFont(base, m.titleSize, QFont::Bold);
    painter->setFont(titleFont);
    painter->setPen(palette.textPrimaryColor());
    // At most two lines; a short title fills the first and leaves the second blank.
    const QStringList lines =
        elidedLines(index.data(tv_show_roles::DisplayName).toString(), titleFont, r.title.width(), 2);
    for (qsizetype line = 0; line < lines.size(); ++line) {
        painter->drawText(QRectF(r.title.left(), r.title.top() + double(line) * m.titleLineHeight, r.title.width(),
                                 m.titleLineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, lines[line]);
    }

    // The icon has no rectangle of its own in the regions. This factor must match the one in
    // regions(), which starts the facts text to the right of it.
    const double iconSide = m.controlRowHeight * 0.9;
    const QPixmap tv = cachedTintedPixmap(tvIcon_, palette.accentColor(), pixelSide(iconSide), ratio);
    painter->drawPixmap(QRectF(r.factsRow.left(), r.factsRow.center().y() - iconSide / 2, iconSide, iconSide), tv,
                        QRectF(tv.rect()));
    painter->setFont(factsFont);
    painter->setPen(palette.textSecondaryColor());
    painter->drawText(r.factsText, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(factsFont).elidedText(index.data(tv_show_roles::CardFacts).toString(),
                                                          Qt::ElideRight, r.factsText.width()));
    if (!r.attention.isEmpty())
        paintAttentionChips(*painter, r.attention.topLeft(), r.attention.height(), attentionOf(index), palette);
    if (!r.duplicates.isEmpty()) {
        const QPixmap copy =
            glyphPixmap(Glyph::Copy, palette.textSecondaryColor(), pixelSide(r.duplicates.width()), ratio);
        painter->drawPixmap(r.duplicates, copy, QRectF(copy.rect()));
    }
    if (!r.missing.isEmpty()) {
        // Text and font repeat those the pill was measured with in regions().
        paintChip(*painter, r.missing, missingPillText(index.data(tv_show_roles::MissingCount).toInt()),
                  palette.amberAccentColor(), sizedFont(base, m.folderSize, QFont::Bold));
    }
    if (!r.folder.isEmpty()) {
        QFont folderFont = sizedFont(base, m.folderSize);
        folderFont.setItalic(true);
        painter->setFont(folderFont);
        painter->setPen(palette.textMutedColor());
        painter->drawText(r.folder, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(folderFont).elidedText(index.data(tv_show_roles::FolderName).toString(),
                                                               Qt::ElideRight, r.folder.width()));
    }
    painter->restore();
}

// Builds the clickable and tooltip areas from the layout that paint() uses, leaving out the
// optional buttons and badges that were not placed.
ItemHits ShowCardDelegate::hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const ShowCardRegions r = regions(option, index);
    const QString reason = index.data(tv_show_roles::UnsureReason).toString();
    ItemHits hits;
    hits.regions.push_back(selectionRegion(r.checkBox, index));
    if (!r.badge.isEmpty()) {
        const auto status = index.data(tv_show_roles::Status).value<MatchAttention>();
        hits.regions.push_back(
            {r.badge,
             [this, index, notAShow = status == MatchAttention::notAShow](const RegionClick&) {
                 Q_EMIT fixMatchRequested(index, notAShow);
             },
             matchBadgeTooltip(status, reason.isEmpty() ? std::nullopt : std::optional<QString>(reason))});
    }
    // The empty action means that the chips only explain themselves in a tooltip.
    if (!r.attention.isEmpty()) hits.regions.push_back({r.attention, {}, attentionTooltip(index)});
    if (!r.duplicates.isEmpty()) {
        hits.regions.push_back(
            {r.duplicates, duplicatesAction(index), duplicatesText(index.data(tv_show_roles::DuplicateCount).toInt())});
    }
    // The card shows the elided folder name, the tooltip the full path. An empty rectangle
    // contains no point, so this needs no check.
    hits.regions.push_back({r.folder, {}, index.data(tv_show_roles::FolderPath).toString()});
    answerOpenAndMenu(hits, index);
    hits.tooltip = QStringLiteral("Right-click for folder, match and rename actions");
    return hits;
}

}  // namespace vlx
