/*
 * Draws the small folder and chevron glyphs as unfilled outlines with a rounded pen. The
 * coordinates are fixed whatever size is asked for; fitting them to the pixmap is left to
 * gridGlyphPixmap().
 */
#include "app/views/ui/dashboard/drilldown/drill_down_glyphs.h"

#include "app/ui_kit/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace vlx {

namespace {

// The tab runs from x 3 to 9 and slopes down two units to the body's top edge at x 11.
QPainterPath folderOutline() {
    QPainterPath path;
    path.moveTo(3, 6.5);
    path.lineTo(9, 6.5);
    path.lineTo(11, 8.5);
    path.lineTo(21, 8.5);
    path.lineTo(21, 19);
    path.lineTo(3, 19);
    path.closeSubpath();
    return path;
}

}  // namespace

QPixmap drillDownGlyphPixmap(DrillDownGlyph glyph, const QColor& colour, int size, qreal devicePixelRatio) {
    return gridGlyphPixmap(size, devicePixelRatio, [&](QPainter& p) {
        p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (glyph) {
            case DrillDownGlyph::FolderWithSubfolders:
                p.drawPath(folderOutline());
                p.drawLine(QPointF(3, 11.5), QPointF(21, 11.5));
                break;
            case DrillDownGlyph::Folder:
                p.drawPath(folderOutline());
                break;
            case DrillDownGlyph::ChevronRight:
                p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(15, 12), QPointF(9, 18)}));
                break;
            case DrillDownGlyph::ChevronDown:
                // The same shape as ChevronRight with x and y swapped: (9, 6) becomes (6, 9).
                p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(12, 15), QPointF(18, 9)}));
                break;
        }
    });
}

}  // namespace vlx
