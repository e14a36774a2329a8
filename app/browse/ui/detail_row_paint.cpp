/*
 * Works out the measures of a row with a title, a facts line and a path line, and paints the
 * pieces such a row is made of. detailRowMetrics turns a scale into sizes and detailRowHeight adds
 * them up, so both must change together when a line is added. The painting functions set the
 * painter's font, pen or brush without restoring them, so a caller must not count on earlier
 * settings.
 */
#include "app/browse/ui/detail_row_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vlx {

DetailRowMetrics detailRowMetrics(const ResponsiveScale& scale) {
    DetailRowMetrics m;
    m.padding = scale.scaledSpacing(8);
    m.gap = scale.scaledSpacing(4);
    m.titleSize = scale.factor * 13;
    m.factSize = scale.factor * 11;
    m.pathSize = scale.factor * 10;
    m.titleLine = m.titleSize * 1.3;
    // The fixed 4 decides at small sizes and the factor at large ones: a size of 11 gives 18.3
    // against 17.6, and from about 13.3 upwards the second is larger.
    m.factLine = std::max(m.factSize * 1.3 + 4, m.factSize * 1.6);
    m.pathLine = m.pathSize * 1.3;
    m.icon = std::max(14.0, scale.scaleByBlend(16));
    m.button = std::max(24.0, scale.scaleByBlend(28));
    return m;
}

double detailRowHeight(const DetailRowMetrics& m) {
    // The last 1 leaves room for the line that paintRowDivider draws along the bottom edge.
    return m.padding * 2 + m.titleLine + m.gap + m.factLine + m.gap + m.pathLine + 1;
}

void paintElidedLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& colour, Qt::TextElideMode elide) {
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(font).elidedText(text, elide, rect.width()));
}

void paintFactsAndChips(QPainter& painter, const QRectF& facts, const QString& text, const QColor& colour,
                        const QFont& factFont, const QFont& chipFont, double gap, const std::vector<RowChip>& chips) {
    const QFontMetricsF factMetrics(factFont);
    const double factWidth = std::min(factMetrics.horizontalAdvance(text), facts.width());
    painter.setFont(factFont);
    painter.setPen(colour);
    // The rectangle is 1 wider than the measured text, so that rounding does not clip the last
    // letter.
    painter.drawText(QRectF(facts.left(), facts.top(), factWidth + 1, facts.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     factMetrics.elidedText(text, Qt::ElideRight, facts.width()));
    double x = facts.left() + factWidth + gap * 2;
    for (const RowChip& chip : chips) {
        const QSizeF size = chipSize(chip.text, chipFont);
        // A chip that does not fit is skipped without ending the loop, as a narrower one may still
        // fit: with 60 left, a chip of 80 is passed over and one of 40 is drawn.
        if (x + size.width() > facts.right()) continue;
        paintChip(painter, QRectF(x, facts.center().y() - size.height() / 2, size.width(), size.height()), chip.text,
                  chip.colour, chipFont);
        x += size.width() + gap;
    }
}

void paintFoldChevron(QPainter& painter, QPointF centre, double half, bool folded, const AppPalette& palette) {
    QPainterPath arrow;
    // The arrow points right when folded and down when open.
    if (folded) {
        arrow.moveTo(centre + QPointF(-half / 2, -half));
        arrow.lineTo(centre + QPointF(half / 2, 0));
        arrow.lineTo(centre + QPointF(-half / 2, half));
    } else {
        arrow.moveTo(centre + QPointF(-half, -half / 2));
        arrow.lineTo(centre + QPointF(0, half / 2));
        arrow.lineTo(centre + QPointF(half, -half / 2));
    }
    painter.setPen(QPen(palette.textSecondaryColor(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A brush left over from earlier painting would fill the open angle.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
}

void paintRowDivider(QPainter& painter, const QRectF& row, const AppPalette& palette) {
    painter.setPen(QPen(palette.borderColor(), 1));
    // Half a unit up centres the line in the last pixel row: with the bottom at 60 it covers 59 to
    // 60 and stays inside the row.
    painter.drawLine(QPointF(row.left(), row.bottom() - 0.5), QPointF(row.right(), row.bottom() - 0.5));
}

}  // namespace vlx
