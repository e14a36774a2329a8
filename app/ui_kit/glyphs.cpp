/*
 * Draws small line icons from vector coordinates and recolours existing icons. The glyph functions
 * all go through one canvas routine, which prepares a transparent pixmap scaled to a 24-unit grid
 * and hands its painter to a callback. Recolouring takes another path: it lets the icon render
 * itself and then replaces the colour while keeping the transparency.
 */
#include "app/ui_kit/glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace vlx {
namespace {

// Draws on a 24 x 24 grid.
void draw(QPainter& p, Glyph glyph, const QColor& colour) {
    // The round cap matters beyond looks: it turns each drawPoint below into a round dot 2 units
    // across. The width is in grid units, so strokes grow with the glyph.
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case Glyph::Close:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case Glyph::Copy:
            p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
            p.drawPolyline(QPolygonF({QPointF(5, 16), QPointF(5, 4), QPointF(15, 4)}));
            break;
        case Glyph::Info:
        case Glyph::Error:
        case Glyph::Success:
            // The three share the circle, and only the mark inside differs.
            p.drawEllipse(QRectF(3, 3, 18, 18));
            if (glyph == Glyph::Info) {
                p.drawLine(QPointF(12, 11), QPointF(12, 17));
                p.drawPoint(QPointF(12, 7.5));
            } else if (glyph == Glyph::Error) {
                p.drawLine(QPointF(12, 7), QPointF(12, 13));
                p.drawPoint(QPointF(12, 16.5));
            } else {
                p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
            }
            break;
        case Glyph::Warning:
            p.drawPolygon(QPolygonF({QPointF(12, 3.5), QPointF(21, 20), QPointF(3, 20)}));
            p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
            p.drawPoint(QPointF(12, 17));
            break;
        case Glyph::Check:
            p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 7)}));
            break;
        case Glyph::ArrowRight:
            p.drawLine(QPointF(4, 12), QPointF(19, 12));
            p.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(19, 12), QPointF(13, 18)}));
            break;
        case Glyph::Tip: {
            QPainterPath bulb;
            bulb.moveTo(9, 16);
            bulb.cubicTo(9, 13, 5, 12, 5, 8.5);
            bulb.cubicTo(5, 4.5, 8.5, 2, 12, 2);
            bulb.cubicTo(15.5, 2, 19, 4.5, 19, 8.5);
            bulb.cubicTo(19, 12, 15, 13, 15, 16);
            bulb.closeSubpath();
            p.drawPath(bulb);
            p.drawLine(QPointF(9.5, 19), QPointF(14.5, 19));
            p.drawLine(QPointF(10.5, 22), QPointF(13.5, 22));
            break;
        }
        case Glyph::Keyboard:
            p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
            for (const double x : {6.5, 10.0, 13.5, 17.0}) p.drawPoint(QPointF(x, 10));
            p.drawLine(QPointF(8, 14.5), QPointF(16, 14.5));
            break;
    }
}

}  // namespace

// A size of zero or less becomes 1, so the pixmap is never asked for with an empty side.
QPixmap gridGlyphPixmap(int size, qreal devicePixelRatio, const std::function<void(QPainter&)>& paint) {
    const int side = std::max(1, size);
    // The size here is in device pixels: side 16 at ratio 1.5 gives 24 x 24. Setting the ratio
    // next lets the painter keep working in logical units.
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps 24 grid units onto the side. At size 12 the factor is 0.5, so a 2-unit stroke is 1
    // logical pixel wide.
    painter.scale(side / 24.0, side / 24.0);
    paint(painter);
    return pixmap;
}

QPixmap glyphPixmap(Glyph glyph, const QColor& colour, int size, qreal devicePixelRatio) {
    return gridGlyphPixmap(size, devicePixelRatio, [&](QPainter& painter) { draw(painter, glyph, colour); });
}

QIcon glyphIcon(Glyph glyph, const QColor& colour, int size) {
    // Without an application object there is no ratio to ask for, so 1.0 is used.
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    return QIcon(glyphPixmap(glyph, colour, size, ratio));
}

QPixmap tintedPixmap(const QIcon& icon, const QColor& colour, int size, qreal devicePixelRatio) {
    const int side = std::max(1, size);
    QPixmap pixmap = icon.pixmap(QSize(side, side), devicePixelRatio);
    // An icon that yields nothing gives a null pixmap, which cannot be painted on, so callers get
    // it back as it is.
    if (pixmap.isNull()) return pixmap;
    QPainter painter(&pixmap);
    // SourceIn keeps the alpha already in the pixmap and takes only the colour from the fill, so
    // antialiased edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The size is in device pixels but the painter counts logical ones. At ratio 2 the rectangle
    // is therefore larger than the pixmap, and the excess is clipped.
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), colour);
    return pixmap;
}

}  // namespace vlx
