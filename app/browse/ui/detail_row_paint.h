#pragma once

#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/browse/ui/row_buttons.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/responsive_scale.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

class QPainter;

namespace vlx {

// The painting the detailed film and episode rows share: a title line, a
// fact line with chips after the facts, a path line, square buttons at the
// row's end and a divider under it.

struct DetailRowMetrics {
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

DetailRowMetrics detailRowMetrics(const ResponsiveScale& scale);
// The three lines with their gaps, the padding and the divider.
double detailRowHeight(const DetailRowMetrics& m);

// Places `kinds` at the row's end, left to right, each a square button
// centred on the row's middle; gives the left edge of the first.
template <typename Button>
double placeTrailingButtons(const QRectF& row, const DetailRowMetrics& m, const std::vector<Button>& kinds,
                            std::vector<std::pair<Button, QRectF>>& placed) {
    const auto count = static_cast<double>(kinds.size());
    const double left = row.right() - m.padding - (m.button * count + m.gap * (count - 1));
    double x = left;
    for (Button kind : kinds) {
        placed.emplace_back(kind, QRectF(x, row.center().y() - m.button / 2, m.button, m.button));
        x += m.button + m.gap;
    }
    return left;
}

// Draws the placed buttons: `accented` in the accent colour, an unavailable
// one dimmed, the others in the secondary text colour.
template <typename Button, typename GlyphOf>
void paintRowButtons(QPainter& painter, const std::vector<std::pair<Button, QRectF>>& placed,
                     const RowButtons<Button>& buttons, Button accented, GlyphOf glyphOf, const AppPalette& palette) {
    for (const auto& [kind, rect] : placed) {
        QColor colour = kind == accented ? palette.accentColor() : palette.textSecondaryColor();
        if (buttons.isUnavailable(kind)) colour = palette.textMutedColor();
        paintRowButtonGlyph(painter, rect, glyphOf(kind), colour);
    }
}

// One line of text in `font` and `colour`, cut to the width of `rect`.
void paintElidedLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& colour, Qt::TextElideMode elide);

struct RowChip {
    QString text;
    QColor colour;
};

// The fact text in `colour`, then the chips after it, `gap` apart, as long
// as each fits in `facts`.
void paintFactsAndChips(QPainter& painter, const QRectF& facts, const QString& text, const QColor& colour,
                        const QFont& factFont, const QFont& chipFont, double gap, const std::vector<RowChip>& chips);

// The chevron of a foldable group header, `half` its half width around
// `centre`: pointing right while the group is folded, down while it is open.
void paintFoldChevron(QPainter& painter, QPointF centre, double half, bool folded, const AppPalette& palette);

// The line under a row.
void paintRowDivider(QPainter& painter, const QRectF& row, const AppPalette& palette);

}  // namespace vlx
