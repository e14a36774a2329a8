#include "app/track_record/ui/track_record_glyphs.h"

#include "app/ui_kit/glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace vlx {

namespace {

qreal pixelRatio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPen glyphPen(const QColor& colour) {
    return QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

QIcon trackRecordUndoIcon(const QColor& colour, int size) {
    return QIcon(gridGlyphPixmap(size, pixelRatio(), [&colour](QPainter& p) {
        p.setPen(glyphPen(colour));
        p.setBrush(Qt::NoBrush);
        QPainterPath hook;
        hook.moveTo(5, 10);
        hook.lineTo(15, 10);
        hook.cubicTo(18.5, 10, 20, 12.5, 20, 14.5);
        hook.cubicTo(20, 17, 18, 19, 15, 19);
        hook.lineTo(9, 19);
        p.drawPath(hook);
        p.drawPolyline(QPolygonF({QPointF(9, 5.5), QPointF(4.5, 10), QPointF(9, 14.5)}));
    }));
}

QIcon trackRecordSearchIcon(const QColor& colour, int size) {
    return QIcon(gridGlyphPixmap(size, pixelRatio(), [&colour](QPainter& p) {
        p.setPen(glyphPen(colour));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 4, 12, 12));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
    }));
}

}  // namespace vlx
