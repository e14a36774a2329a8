/*
 * Paints small line glyphs as vector shapes in a given colour and returns them as icons.
 * pipelineGlyphIcon() picks the pixel ratio and has draw() paint on the grid, and draw() passes
 * the two switch glyphs on to drawSwitch().
 */
#include "app/naming/ui/profile_editor/editor_glyphs.h"

#include "app/ui_kit/glyphs.h"

#include <QGuiApplication>
#include <QPainter>

namespace vlx {
namespace {

// Relies on the pen and empty brush that draw() has just set, and leaves both changed, so nothing
// should be painted after it without setting them again.
void drawSwitch(QPainter& p, const QColor& colour, bool on) {
    const QRectF track(2, 7, 20, 10);
    if (on) {
        p.setBrush(colour);
        p.drawRoundedRect(track, 5, 5);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(13.5, 8.5, 7, 7));
    } else {
        // The brush is still empty here, so the track is only an outline. The dot keeps the 2.0
        // pen, which widens its 5 units to 7, the size of the white knob drawn without a pen.
        // Their centres, x = 7 and x = 17, lie 5 units either side of the track's middle at 12.
        p.drawRoundedRect(track, 5, 5);
        p.setBrush(colour);
        p.drawEllipse(QRectF(4.5, 9.5, 5, 5));
    }
}

// Draws on a 24 x 24 grid.
void draw(QPainter& p, PipelineGlyph glyph, const QColor& colour) {
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case PipelineGlyph::Plus:
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        case PipelineGlyph::ArrowUp:
            p.drawLine(QPointF(12, 19), QPointF(12, 5));
            p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(12, 5), QPointF(18, 11)}));
            break;
        // The down glyphs are the up glyphs mirrored about y = 12, so a y of 11 becomes 13 and 5
        // becomes 19. Change both of a pair together.
        case PipelineGlyph::ArrowDown:
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawPolyline(QPolygonF({QPointF(6, 13), QPointF(12, 19), QPointF(18, 13)}));
            break;
        case PipelineGlyph::SwitchOn:
        case PipelineGlyph::SwitchOff:
            drawSwitch(p, colour, glyph == PipelineGlyph::SwitchOn);
            break;
        case PipelineGlyph::ChevronUp:
            p.drawPolyline(QPolygonF({QPointF(6, 15), QPointF(12, 9), QPointF(18, 15)}));
            break;
        case PipelineGlyph::ChevronDown:
            p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(12, 15), QPointF(18, 9)}));
            break;
        case PipelineGlyph::Pipeline:
            p.drawRoundedRect(QRectF(6, 2.5, 12, 5), 1.5, 1.5);
            p.drawRoundedRect(QRectF(6, 16.5, 12, 5), 1.5, 1.5);
            p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
            p.drawPolyline(QPolygonF({QPointF(9, 12.5), QPointF(12, 15.5), QPointF(15, 12.5)}));
            break;
    }
}

}  // namespace

QIcon pipelineGlyphIcon(PipelineGlyph glyph, const QColor& colour, int size) {
    // Without an application object there is no screen to ask, so the ratio falls back to 1.0.
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    return QIcon(gridGlyphPixmap(size, ratio, [&](QPainter& painter) { draw(painter, glyph, colour); }));
}

}  // namespace vlx
