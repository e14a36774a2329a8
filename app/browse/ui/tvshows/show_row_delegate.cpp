/*
 * Lays out, paints and hit-tests one row of the show list. The sizes come from one set of metrics
 * worked out from the scale, which the row height, the layout and the painting share. regions()
 * turns these and the model's roles into rectangles, and both paint() and hitsOf() start from it,
 * so a piece is clicked where it is drawn. An empty rectangle is how regions() tells the other two
 * to leave a piece out.
 */
#include "app/browse/ui/tvshows/show_row_delegate.h"

#include "app/browse/tvshows/show_card_text.h"
#include "app/browse/tvshows/show_grouping.h"
#include "app/browse/tvshows/tv_show_roles.h"
#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vlx {

namespace {

struct ShowRowMetrics {
    double padding = 0;
    double gap = 0;
    double titleSize = 0;
    double summarySize = 0;
    double titleLine = 0;
    double summaryLine = 0;
    double icon = 0;
};

ShowRowMetrics showRowMetrics(const ResponsiveScale& scale) {
    ShowRowMetrics m;
    m.padding = scale.scaledSpacing(8);
    m.gap = scale.scaledSpacing(6);
    m.titleSize = scale.factor * 13;
    m.summarySize = scale.factor * 11;
    m.titleLine = m.titleSize * 1.35;
    m.summaryLine = m.summarySize * 1.35;
    m.icon = std::max(14.0, scale.scaleByBlend(16));
    return m;
}

}  // namespace

// Adds up the same lines and half gap that regions() centres in the row, so a change to one needs
// the other. With a padding of 8, a gap of 6 and factor 1 this gives 16 + 17.55 + 3 + 14.85 + 1 =
// 52.4.
double showRowHeight(const ResponsiveScale& scale) {
    const ShowRowMetrics m = showRowMetrics(scale);
    return m.padding * 2 + m.titleLine + m.gap / 2 + m.summaryLine + 1;
}

ShowRowDelegate::ShowRowDelegate(QObject* parent) : LibraryItemDelegate(parent) {}

// Works inwards from both ends: the check box takes the left, the trailing pieces take what they
// need from the right, and the two text lines get the width left between them.
ShowRowRegions ShowRowDelegate::regions(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ShowRowMetrics m = showRowMetrics(scaleOf(option));
    const QFont base = baseFontOf(option);
    const QRectF row = QRectF(option.rect).adjusted(m.padding, m.padding, -m.padding, -m.padding);
    ShowRowRegions r;
    r.checkBox = QRectF(row.left(), row.center().y() - m.icon / 2, m.icon, m.icon);

    // The trailing pieces from the right: chevron, badge or warning, missing pill, duplicates.
    double right = row.right();
    // Each call takes its width off the right end and moves `right` past the piece and one gap, so
    // the order of the calls is the order on screen. With right at 600, a width of 16 and a gap of
    // 6, the piece spans 584 to 600 and the next one ends at 578.
    const auto placeRight = [&](double width, double height) {
        const QRectF at(right - width, row.center().y() - height / 2, width, height);
        right = at.left() - m.gap;
        return at;
    };
    r.chevron = placeRight(m.icon, m.icon);
    const QString label = index.data(tv_show_roles::StatusLabel).toString();
    // The badge and the warning share one place: a show with a status label gets the badge even
    // when it has mismatched episodes, so at most one of the two is set.
    if (!label.isEmpty()) {
        const QSizeF size = chipSize(label, sizedFont(base, m.summarySize, QFont::DemiBold));
        r.badge = placeRight(size.width(), size.height());
    } else if (index.data(tv_show_roles::MismatchedCount).toInt() > 0) {
        r.warning = placeRight(m.icon, m.icon);
    }
    if (const int missing = index.data(tv_show_roles::MissingCount).toInt(); missing > 0) {
        // Measured with the text and font that paint() draws the pill with; if the two differ, the
        // text no longer fits its pill.
        const QSizeF size = chipSize(missingRowPillText(missing), sizedFont(base, m.summarySize, QFont::DemiBold));
        r.missing = placeRight(size.width(), size.height());
    }
    if (index.data(tv_show_roles::DuplicateCount).toInt() > 0) r.duplicates = placeRight(m.icon, m.icon);

    const double left = r.checkBox.right() + m.gap * 1.5;
    // In a very narrow row the trailing pieces can reach past the left edge; the width then stops
    // at zero instead of turning negative.
    const double width = std::max(0.0, right - left);
    // Centres the two lines and the half gap between them as one block.
    const double top = row.center().y() - (m.titleLine + m.gap / 2 + m.summaryLine) / 2;
    r.title = QRectF(left, top, width, m.titleLine);
    r.summary = QRectF(left, r.title.bottom() + m.gap / 2, width, m.summaryLine);
    return r;
}

void ShowRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ShowRowMetrics m = showRowMetrics(scaleOf(option));
    const AppPalette palette = paletteOf(option.widget);
    const ShowRowRegions r = regions(option, index);
    const QFont base = baseFontOf(option);
    // Glyphs are rendered for the pixel density of the device painted on; without a device the
    // ratio is 1.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const bool selected = index.data(tv_show_roles::Selected).toBool();

    // The painter is shared with whatever the view draws next, so pen, font and render hint are
    // put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The selection tint goes before the hover colour: a selected row looks the same under the
    // mouse.
    if (selected) {
        QColor tint = palette.accentColor();
        tint.setAlphaF(0.12f);
        painter->fillRect(option.rect, tint);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, palette.hoverSurfaceColor());
    }
    paintCheckBox(*painter, r.checkBox, selected, palette);

    const QFont titleFont = sizedFont(base, m.titleSize, QFont::Bold);
    painter->setFont(titleFont);
    painter->setPen(palette.textPrimaryColor());
    // The name is cut with an ellipsis at the title's width, so a long one does not run under the
    // pieces on the right.
    painter->drawText(r.title, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(titleFont).elidedText(index.data(tv_show_roles::DisplayName).toString(),
                                                          Qt::ElideRight, r.title.width()));
    const QFont summaryFont = sizedFont(base, m.summarySize);
    painter->setFont(summaryFont);
    painter->setPen(palette.textSecondaryColor());
    painter->drawText(r.summary, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(summaryFont).elidedText(index.data(tv_show_roles::RowSummary).toString(),
                                                            Qt::ElideRight, r.summary.width()));

    if (!r.duplicates.isEmpty()) {
        const QPixmap copy = glyphPixmap(Glyph::Copy, palette.textSecondaryColor(), pixelSide(m.icon), ratio);
        // The source rectangle is the whole pixmap in its own pixels, which the painter fits into
        // the region whatever the ratio.
        painter->drawPixmap(r.duplicates, copy, QRectF(copy.rect()));
    }
    const QFont chipFont = sizedFont(base, m.summarySize, QFont::DemiBold);
    if (!r.missing.isEmpty()) {
        paintChip(*painter, r.missing, missingRowPillText(index.data(tv_show_roles::MissingCount).toInt()),
                  palette.amberAccentColor(), chipFont);
    }
    if (!r.badge.isEmpty()) {
        const QString label = index.data(tv_show_roles::StatusLabel).toString();
        const auto status = index.data(tv_show_roles::Status).value<MatchAttention>();
        paintChip(*painter, r.badge, label, matchBadgeColour(status, palette), chipFont);
    }
    if (!r.warning.isEmpty()) {
        const QPixmap warning = glyphPixmap(Glyph::Warning, palette.cautionIconColor(), pixelSide(m.icon), ratio);
        painter->drawPixmap(r.warning, warning, QRectF(warning.rect()));
    }
    const QPixmap chevron = glyphPixmap(Glyph::ArrowRight, palette.textMutedColor(), pixelSide(m.icon), ratio);
    painter->drawPixmap(r.chevron, chevron, QRectF(chevron.rect()));
    painter->restore();
}

QSize ShowRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // An option without a width yet gets 600. The height is rounded up, so 52.4 becomes 53 and no
    // part of a line is cut off.
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    return QSize(width, static_cast<int>(std::ceil(showRowHeight(scaleOf(option)))));
}

// Builds the clickable regions from the same rectangles as paint(). The check box is present for
// every row, the others only when their rectangle is not empty; the warning and the chevron add no
// region of their own here.
ItemHits ShowRowDelegate::hitsOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const ShowRowRegions r = regions(option, index);
    ItemHits hits;
    hits.regions.push_back(selectionRegion(r.checkBox, index));
    if (!r.badge.isEmpty()) {
        const auto status = index.data(tv_show_roles::Status).value<MatchAttention>();
        // Worked out now and captured, so the signal carries the status the row had when its hits
        // were built.
        const bool notAShow = status == MatchAttention::notAShow;
        hits.regions.push_back(
            {r.badge, [this, index, notAShow](const RegionClick&) { Q_EMIT fixMatchRequested(index, notAShow); },
             matchBadgeTooltip(status, std::nullopt)});
    }
    if (!r.duplicates.isEmpty()) {
        hits.regions.push_back(
            {r.duplicates, duplicatesAction(index), duplicatesText(index.data(tv_show_roles::DuplicateCount).toInt())});
    }
    // The pill has a tooltip but an empty action.
    if (!r.missing.isEmpty())
        hits.regions.push_back({r.missing, {}, missingRowPillTooltip(index.data(tv_show_roles::MissingCount).toInt())});
    answerOpenAndMenu(hits, index);
    return hits;
}

}  // namespace vlx
