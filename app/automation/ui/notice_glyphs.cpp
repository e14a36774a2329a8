/*
 * Picks and draws the icon of a notice. ownGlyph() maps an event to one of the drawing functions,
 * and noticeGlyphPixmap() runs that function with a prepared pen or falls back to a glyph of the
 * kit. The drawing functions set no pen or brush themselves, so colour and line style are decided
 * in one place.
 */
#include "app/automation/ui/notice_glyphs.h"

#include "app/ui_kit/glyphs.h"

#include <QPainter>

#include <functional>
#include <optional>

namespace vlx {
namespace {

using Painter = std::function<void(QPainter&)>;

// Each draws on the kit's 24 x 24 grid with the pen already set.
void downloadGlyph(QPainter& p) {
    p.drawLine(QPointF(12, 4), QPointF(12, 15));
    p.drawPolyline(QPolygonF({QPointF(7, 10.5), QPointF(12, 15.5), QPointF(17, 10.5)}));
    p.drawLine(QPointF(5, 20), QPointF(19, 20));
}

void subtitleGlyph(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 5, 18, 14), 2.5, 2.5);
    p.drawLine(QPointF(7, 12), QPointF(13, 12));
    p.drawLine(QPointF(7, 15.5), QPointF(17, 15.5));
}

void transcodeGlyph(QPainter& p) {
    p.drawLine(QPointF(4, 8), QPointF(18, 8));
    p.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(18, 8), QPointF(15, 11)}));
    p.drawLine(QPointF(20, 16), QPointF(6, 16));
    p.drawPolyline(QPolygonF({QPointF(9, 13), QPointF(6, 16), QPointF(9, 19)}));
}

void scanGlyph(QPainter& p) {
    p.drawEllipse(QRectF(4, 4, 12, 12));
    // The handle starts just outside the ring: the circle has its centre at (10, 10) and radius 6,
    // and (14.5, 14.5) lies about 6.4 from that centre.
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

void duplicatesGlyph(QPainter& p) {
    // With no brush set, both outlines show in full where the squares overlap.
    p.drawRoundedRect(QRectF(8, 8, 12, 12), 2, 2);
    p.drawRoundedRect(QRectF(4, 4, 12, 12), 2, 2);
}

void renameGlyph(QPainter& p) {
    p.drawLine(QPointF(4, 20), QPointF(8, 19));
    p.drawPolygon(QPolygonF({QPointF(8, 19), QPointF(19, 8), QPointF(16, 5), QPointF(5, 16)}));
}

void unreachableFolderGlyph(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
    // The round pen cap turns this single point into a dot as wide as the pen.
    p.drawPoint(QPointF(17, 12.5));
    p.drawLine(QPointF(4, 4), QPointF(20, 21));
}

void watchFolderGlyph(QPainter& p) {
    p.drawPolygon(
        QPolygonF({QPointF(3, 6), QPointF(9, 6), QPointF(11, 8.5), QPointF(21, 8.5), QPointF(21, 19), QPointF(3, 19)}));
    p.drawEllipse(QPointF(12, 13.5), 2, 2);
}

std::optional<Painter> ownGlyph(NotificationEvent event) {
    switch (event) {
        case NotificationEvent::modelDownloadComplete:
            return downloadGlyph;
        case NotificationEvent::subtitleGenerationComplete:
            return subtitleGlyph;
        case NotificationEvent::transcodeComplete:
            return transcodeGlyph;
        case NotificationEvent::libraryScanComplete:
            return scanGlyph;
        case NotificationEvent::duplicateDetected:
            return duplicatesGlyph;
        case NotificationEvent::renameBatchComplete:
            return renameGlyph;
        case NotificationEvent::storageUnreachable:
            return unreachableFolderGlyph;
        case NotificationEvent::watchfolderStarted:
        case NotificationEvent::watchfolderComplete:
            return watchFolderGlyph;
        // An event added to the enum without a case here lands on the kit's glyph, and the default
        // keeps the compiler from warning about it.
        default:
            return std::nullopt;
    }
}

}  // namespace

QPixmap noticeGlyphPixmap(NotificationEvent event, bool isError, const QColor& colour, int size,
                          qreal devicePixelRatio) {
    const std::optional<Painter> painter = ownGlyph(event);
    // isError chooses the shape only here; an event with its own glyph shows an error through the
    // colour passed in.
    if (!painter) return glyphPixmap(isError ? Glyph::Error : Glyph::Info, colour, size, devicePixelRatio);
    return gridGlyphPixmap(size, devicePixelRatio, [&](QPainter& p) {
        // The width is in grid units: at size 16 the line is 2 x 16 / 24, about 1.3 px.
        p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        (*painter)(p);
    });
}

}  // namespace vlx
