/*
 * Decodes square thumbnails on a pool thread and paints them, with a tinted icon in their place
 * while there is no picture. The PictureThumbnail constructor starts the decode, which uses the
 * shared hook when it is filled and decodeSquareThumbnail() otherwise. The result lands in
 * picture_, schedules a repaint and is announced by `decoded`. Destroying the widget requests a
 * stop through the token that the task carries.
 */
#include "app/ui_kit/picture_thumbnail.h"

#include "app/core/guarded_continuation.h"
#include "app/core/picture_formats.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace vlx {

AreaHook<QImage(const QString& path, int pixels, std::stop_token shown)>& thumbnailPictureHook() {
    static AreaHook<QImage(const QString& path, int pixels, std::stop_token shown)> hook;
    return hook;
}

// The icon takes 80% of the shorter side, centred: a 40x40 square gives 32x32 with a margin of 4.
QRectF thumbnailFallbackRect(const QRectF& square) {
    const double side = std::min(square.width(), square.height()) * 0.8;
    return QRectF(square.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

void paintThumbnailFallback(QPainter& painter, const QRectF& square, const QIcon& icon, const QColor& colour) {
    const QRectF target = thumbnailFallbackRect(square);
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = tintedPixmap(icon, colour, std::max(1, int(std::lround(target.width()))), ratio);
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

// Keeps the proportions and never enlarges: 4000x3000 with a cap of 200 becomes 267x200, while
// 100x80 comes back unchanged.
QSize capShorterSide(QSize picture, int cap) {
    const int w = picture.width();
    const int h = picture.height();
    if (w < 1 || h < 1 || cap < 1 || cap >= std::min(w, h)) return picture;
    if (h < w) return QSize(std::max(1, int(std::lround(double(w) * cap / h))), cap);
    return QSize(cap, std::max(1, int(std::lround(double(h) * cap / w))));
}

QImage decodeSquareThumbnail(const QString& path, int side) {
    if (side <= 0) return {};
    QImageReader reader(path);
    // Applies the orientation stored in the file. A quarter turn swaps width and height, but the
    // shorter side stays the same, so the scaled size set below still suits it.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Decoding straight at the size wanted keeps a large photo from being
    // read whole; a small one is read as it is and scaled up below.
    if (size.isValid() && !size.isEmpty()) reader.setScaledSize(capShorterSide(size, side));
    QImage image = reader.read();
    if (image.isNull()) return {};
    // A picture capped to 267x200 for a side of 200 skips this step; one of 100x80 is scaled up to
    // 250x200.
    if (image.width() != side && image.height() != side)
        image = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Cuts equally from both ends of the longer side: 267x200 is copied from x = 33.
    const int x = std::max(0, (image.width() - side) / 2);
    const int y = std::max(0, (image.height() - side) / 2);
    return image.copy(x, y, std::min(side, image.width()), std::min(side, image.height()));
}

ThumbnailFallback::ThumbnailFallback(QIcon icon, double side, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)) {
    const int length = std::max(1, int(std::lround(side)));
    setFixedSize(length, length);
}

void ThumbnailFallback::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is looked up at each paint, so a repaint picks up a changed palette.
    paintThumbnailFallback(painter, QRectF(rect()), icon_, paletteOf(this).textSecondaryColor());
}

PictureThumbnail::PictureThumbnail(const QString& path, QIcon fallbackIcon, double side, QThreadPool* pool,
                                   QWidget* parent)
    : QWidget(parent), fallbackIcon_(std::move(fallbackIcon)) {
    const int length = std::max(1, int(std::lround(side)));
    setFixedSize(length, length);
    // Without the hook no decode starts for such a file: the icon stays and `decoded` is never
    // emitted.
    if (pictureRouteOfPath(path) == PictureRoute::ffmpeg && !thumbnailPictureHook().filled()) return;
    // Counted in device pixels, so a side of 40 on a screen with ratio 2 is decoded at 80 and
    // stays sharp.
    const int pixels = std::max(1, int(std::lround(side * devicePixelRatioF())));
    QThreadPool* runner = pool != nullptr ? pool : QThreadPool::globalInstance();
    // Captures copies and the stop token but not `this`, since the task can outlast the widget.
    const auto decode = [path, pixels, shown = shown_.get_token()]() -> QImage {
        if (shown.stop_requested()) return {};
        if (!thumbnailPictureHook().filled()) return decodeSquareThumbnail(path, pixels);
        return thumbnailPictureHook()(path, pixels, shown);
    };
    continueOnThreadOf(this, QtConcurrent::run(runner, decode),
                       [this](const QImage& image) {
                           picture_ = image;
                           update();
                           Q_EMIT decoded(!image.isNull());
                       });
}

PictureThumbnail::~PictureThumbnail() {
    // A task still waiting in the pool then returns at once, and a running hook can watch its
    // token. decodeSquareThumbnail() takes no token and runs to its end.
    shown_.request_stop();
}

void paintSquareThumbnail(QPainter& painter, const QRectF& square, const QImage& picture, const QIcon& fallback,
                          const QColor& colour) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (picture.isNull()) {
        paintThumbnailFallback(painter, square, fallback, colour);
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(square, 3, 3);
    // The clip and the render hints stay set on the painter afterwards, so a caller that paints
    // more with it has to save and restore its state.
    painter.setClipPath(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(square, picture, QRectF(picture.rect()));
}

void PictureThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSquareThumbnail(painter, QRectF(rect()), picture_, fallbackIcon_, paletteOf(this).textSecondaryColor());
}

}  // namespace vlx
