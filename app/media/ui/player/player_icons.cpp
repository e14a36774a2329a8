/*
 * Paints the player's button symbols as vectors, so one description serves any icon size.
 * playerIcon wraps a glyph and a colour in a GlyphEngine; when Qt asks for a picture, the engine
 * maps the 24-unit grid onto the target rectangle and lets drawGlyph fill in the shapes.
 */
#include "app/media/ui/player/player_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace vlx {
namespace {

// The tip points right, halfway down. For the play glyph (7, 4.5, 12, 15) the corners are (7,
// 4.5), (19, 12) and (7, 19.5), centred vertically on the grid. The fill uses the painter's brush,
// which must be set first.
void drawTriangle(QPainter& painter, double left, double top, double width, double height) {
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(left + width, top + height / 2);
    path.lineTo(left, top + height);
    path.closeSubpath();
    painter.fillPath(path, painter.brush());
}

void drawSpeaker(QPainter& painter) {
    QPainterPath path;
    path.moveTo(3, 9);
    path.lineTo(7, 9);
    path.lineTo(12, 4.5);
    path.lineTo(12, 19.5);
    path.lineTo(7, 15);
    path.lineTo(3, 15);
    path.closeSubpath();
    painter.fillPath(path, painter.brush());
}

// Draws on a 24 × 24 grid.
void drawGlyph(QPainter& painter, PlayerGlyph glyph, const QColor& colour) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (glyph) {
    case PlayerGlyph::play: drawTriangle(painter, 7, 4.5, 12, 15); break;
    case PlayerGlyph::pause:
        painter.fillRect(QRectF(6, 5, 4, 14), colour);
        painter.fillRect(QRectF(14, 5, 4, 14), colour);
        break;
    case PlayerGlyph::stepForward:
        drawTriangle(painter, 5, 6, 10, 12);
        painter.fillRect(QRectF(16, 6, 3, 12), colour);
        break;
    case PlayerGlyph::stepBack:
        painter.fillRect(QRectF(5, 6, 3, 12), colour);
        painter.save();
        // Moving by 24 and flipping x maps x to 24 − x: the triangle's base goes from 5 to 19 and
        // its tip from 15 to 9, the mirror of stepForward. The restore ends the flip.
        painter.translate(24, 0);
        painter.scale(-1, 1);
        drawTriangle(painter, 5, 6, 10, 12);
        painter.restore();
        break;
    case PlayerGlyph::skipForward:
        drawTriangle(painter, 3, 6, 9, 12);
        drawTriangle(painter, 12, 6, 9, 12);
        break;
    case PlayerGlyph::volume:
        drawSpeaker(painter);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, from three o'clock anticlockwise: −60°
        // with a span of 120° ends at +60°, a wave opening away from the speaker.
        painter.drawArc(QRectF(10, 7, 7, 10), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(10, 4, 11, 16), -60 * 16, 120 * 16);
        break;
    case PlayerGlyph::muted:
        drawSpeaker(painter);
        painter.setPen(pen);
        painter.drawLine(QPointF(15, 9), QPointF(21, 15));
        painter.drawLine(QPointF(21, 9), QPointF(15, 15));
        break;
    }
}

class GlyphEngine : public QIconEngine {
public:
    GlyphEngine(PlayerGlyph glyph, QColor colour) : glyph_(glyph), colour_(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor colour = colour_;
        if (mode == QIcon::Disabled) colour.setAlphaF(0.4F);
        painter->save();
        painter->translate(rect.topLeft());
        // Width and height scale separately, pen included: a 48 × 48 target doubles everything,
        // and a target that is not square stretches the glyph.
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        drawGlyph(*painter, glyph_, colour);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap drawn(size);
        // A new pixmap's contents are undefined, so it is cleared before the glyph is drawn.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, drawn.rect(), mode, state);
        return drawn;
    }
    QIconEngine* clone() const override { return new GlyphEngine(glyph_, colour_); }

private:
    PlayerGlyph glyph_;
    QColor colour_;
};

}  // namespace

QIcon playerIcon(PlayerGlyph glyph, const QColor& colour) {
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphEngine(glyph, colour));
}

}  // namespace vlx
