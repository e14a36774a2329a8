/*
 * Decodes posters to a bounded size and paints them centred in a rounded frame, with a tinted icon
 * when there is no picture. A thumbnail takes its picture from bytes, decoded at once, or from a
 * file, decoded in the background and accepted only if that file is still wanted. Painting goes
 * through a shared cache of copies scaled to device pixels, so repeated paints do not rescale.
 */
#include "app/browse/ui/movies/poster_thumbnail.h"

#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/ui_scope.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace vlx {

namespace {

// Scaled copies of the pictures on screen, by picture and size, at most about
// 64 MiB of them. Images, not pixmaps: the cache outlives the application
// object, and an image needs no window system to be freed.
QCache<QString, QImage>& scaledPictures() {
    static QCache<QString, QImage> cache(64 * 1024 * 1024);
    return cache;
}

QImage scaledPicture(const QImage& picture, QSize deviceSize) {
    // The image's cache key changes with its content, and the size is part of the key, so the same
    // poster at two sizes takes two entries.
    const QString key =
        QStringLiteral("%1|%2x%3").arg(picture.cacheKey()).arg(deviceSize.width()).arg(deviceSize.height());
    if (const QImage* cached = scaledPictures().object(key)) return *cached;
    auto* scaled = new QImage(picture.scaled(deviceSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Copied before the insert, because the cache takes ownership and may delete the object at
    // once if it exceeds the whole budget. The copy shares the pixels.
    const QImage result = *scaled;
    scaledPictures().insert(key, scaled, std::max<qsizetype>(1, result.sizeInBytes()));
    return result;
}

QImage decodeFrom(QImageReader& reader, QSize bounds) {
    const QSize size = reader.size();
    // Asking the reader for the smaller size saves decoding a large picture in full. Smaller
    // pictures are never enlarged: within 220x330, a 1000x1500 poster becomes 220x330 and a
    // 100x150 one stays as it is.
    if (size.isValid() && (size.width() > bounds.width() || size.height() > bounds.height()))
        reader.setScaledSize(size.scaled(bounds, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Catches formats that could not tell their size before decoding.
    if (image.width() > bounds.width() || image.height() > bounds.height())
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

QSize posterDecodeBounds(double height, double devicePixelRatio) {
    // A height of 120 at a ratio of 1.5 gives 330x180.
    return QSize(static_cast<int>(std::lround(220 * devicePixelRatio)),
                 static_cast<int>(std::lround(height * devicePixelRatio)));
}

QImage decodePosterFile(const QString& path, QSize bounds) {
    QImageReader reader(path);
    // A file whose extension does not match its real format still decodes.
    reader.setDecideFormatFromContent(true);
    return decodeFrom(reader, bounds);
}

void paintPoster(QPainter& painter, const QRectF& rect, const QImage& picture, const QIcon& fallbackIcon,
                 const AppPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, 4, 4);
    painter.setClipPath(clip);
    const QColor accent = palette.accentColor();
    painter.fillRect(rect, withOpacity(accent, picture.isNull() ? 0.08 : 0.06));
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    if (!picture.isNull()) {
        // A 200x300 picture in an 80x150 frame is fitted to 80x120, leaving 15 above and below; at
        // a ratio of 2 the scaled copy is 160x240.
        const QSizeF fitted = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        const QRectF target(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        const QSize deviceSize(std::max(1, int(std::lround(fitted.width() * ratio))),
                               std::max(1, int(std::lround(fitted.height() * ratio))));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage scaled = scaledPicture(picture, deviceSize);
        painter.drawImage(target, scaled, QRectF(scaled.rect()));
    } else {
        const int side = std::max(1, int(std::lround(rect.height() * 0.28)));
        const QRectF iconRect(rect.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
        painter.setOpacity(0.55);
        const QPixmap icon = cachedTintedPixmap(fallbackIcon, accent, side, ratio);
        painter.drawPixmap(iconRect, icon, QRectF(icon.rect()));
    }
    painter.restore();
}

QIcon filmFallbackIcon() {
    return appIcon(QStringLiteral("movie"));
}

PosterThumbnail::PosterThumbnail(Source source, QIcon fallbackIcon, double height, BackgroundRunner decodeRunner,
                                 QWidget* parent)
    : QWidget(parent),
      fallbackIcon_(std::move(fallbackIcon)),
      height_(height),
      calls_(std::make_unique<BackgroundCalls>(this, std::move(decodeRunner))) {
    setFixedHeight(static_cast<int>(std::lround(height_)));
    // Comes last, since loading already uses the height and the background calls.
    setSource(std::move(source));
}

void PosterThumbnail::setSource(Source source) {
    source_ = std::move(source);
    load();
}

void PosterThumbnail::load() {
    // Bytes win over a file when both are given.
    if (source_.bytes) {
        QBuffer buffer(&*source_.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        picture_ = decodeFrom(reader, posterDecodeBounds(height_, devicePixelRatioF()));
        // Forgetting the file makes a decode still under way stale, and lets the same file load
        // again later.
        loadedFile_.reset();
        update();
        return;
    }
    if (!source_.file) {
        picture_ = QImage();
        loadedFile_.reset();
        update();
        return;
    }
    // Setting the same file again keeps its picture or its running decode, and does not retry one
    // that failed.
    if (loadedFile_ == source_.file) return;
    // Another file is another picture: the old one goes at once, so a reused
    // thumbnail never shows the poster of the film it showed before.
    loadedFile_ = source_.file;
    picture_ = QImage();
    update();
    const QString path = *source_.file;
    const QSize bounds = posterDecodeBounds(height_, devicePixelRatioF());
    calls_->run<QImage>([path, bounds](std::stop_token) { return decodePosterFile(path, bounds); },
                        [this, path](const QImage& image) {
                            // Results can arrive after the source has changed; a late one must not
                            // replace the newer picture.
                            if (loadedFile_ != path || source_.bytes) return;
                            picture_ = image;
                            update();
                            Q_EMIT fileDecoded(!image.isNull());
                        });
}

QSize PosterThumbnail::sizeHint() const {
    const int height = static_cast<int>(std::lround(height_));
    return QSize(height * 2 / 3, height);
}

void PosterThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPoster(painter, QRectF(rect()), picture_, fallbackIcon_, paletteOf(this));
}

}  // namespace vlx
