/*
 * Builds the square tiles that stand for pictures and videos, with file checks and decoding on
 * pool threads and widget changes in the continuations. A picture tile leaves the loading to its
 * thumbnail widget and acts only on the result. A video tile asks for its poster when it is built
 * and for its hover frames when the pointer first enters. The poster, the hover handlers and the
 * timer all set shown_ and then repaint, so painting only ever looks at that one image.
 */
#include "app/media/photos/ui/media_tiles.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/guarded_continuation.h"
#include "app/home_media/picture_routes.h"
#include "app/media/photos/photos_provider.h"
#include "app/media/photos/picture_caches.h"
#include "app/media/photos/ui/picture_decode.h"
#include "app/media/photos/video_thumbnails.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/picture_thumbnail.h"
#include "app/ui_kit/ui_scope.h"

#include <QFileInfo>
#include <QPainter>
#include <QStackedLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace vlx {
namespace {

constexpr auto kFramePace = std::chrono::milliseconds(650);

// Rounds to whole pixels and never goes below 1, so a tiny side still gives an area to draw and
// decode into: 0.3 becomes 1, 119.6 becomes 120.
int sideOf(double side) { return std::max(1, int(std::lround(side))); }

}  // namespace

PictureFailureIcon::PictureFailureIcon(const QString& path, double side, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picture-failure-icon"));
    setFixedSize(sideOf(side), sideOf(side));
    // The look at the disk can block, so it runs on a pool thread with its own copy of the path
    // and does not touch the widget. The tooltip stays empty until the answer is back.
    continueOnThreadOf(this, QtConcurrent::run([path] { return QFileInfo::exists(path); }), [this](bool exists) {
        setToolTip(pictureFailureText(exists));
        Q_EMIT toldWhy();
    });
}

void PictureFailureIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintThumbnailFallback(painter, QRectF(rect()), appIcon(QStringLiteral("picture")),
                           paletteOf(this).textSecondaryColor());
}

PictureTile::PictureTile(const QString& path, QIcon kindIcon, double side, const PictureCaches* caches,
                         QThreadPool* pool, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(sideOf(side), sideOf(side));
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    thumbnail_ = new PictureThumbnail(path, std::move(kindIcon), side, pool, this);
    stack->addWidget(thumbnail_);
    const bool throughRendition = pictureRouteOfPath(path) == PictureRoute::ffmpeg;
    const auto settle = [this, path, side, stack, caches, throughRendition](bool shown) {
        // A picture that is read directly, or a tile without caches, counts as unreadable as soon
        // as decoding fails. A picture that goes through ffmpeg also needs a recorded failure of
        // its thumb rendition; without one the thumbnail stays on top and failed() stays false.
        const bool unreadable =
            !throughRendition || !caches || caches->renditionFailed(path, PictureCaches::Rendition::thumb);
        // The null check keeps a second failed decode from stacking another icon.
        if (!shown && unreadable && failure_ == nullptr) {
            failure_ = new PictureFailureIcon(path, side, this);
            stack->addWidget(failure_);
            stack->setCurrentWidget(failure_);
        }
        // Sent after the icon is in place, so a slot that calls failed() sees the final state.
        Q_EMIT settled(shown);
    };
    connect(thumbnail_, &PictureThumbnail::decoded, this, settle);
}

VideoTile::VideoTile(const QString& path, QIcon kindIcon, double side, VideoThumbnails& videos, std::stop_token stop,
                     QWidget* parent)
    : QWidget(parent), path_(path), kindIcon_(std::move(kindIcon)), videos_(videos), stop_(std::move(stop)) {
    setObjectName(QStringLiteral("video-tile"));
    setFixedSize(sideOf(side), sideOf(side));
    // Decoding works in device pixels: a side of 120 at a ratio of 1.5 gives 180.
    pixels_ = sideOf(side * devicePixelRatioF());
    cycle_.setInterval(kFramePace);
    connect(&cycle_, &QTimer::timeout, this, [this] {
        // The wrap-around below divides by the number of frames, so an empty list has to leave
        // first. With 4 frames the index runs 0, 1, 2, 3, 0.
        if (frames_.isEmpty()) return;
        frame_ = (frame_ + 1) % int(frames_.size());
        shown_ = frames_[frame_];
        update();
    });
    VideoThumbnails* service = &videos_;
    // The worker holds copies and a pointer to the service, not the tile, so the service must
    // outlive the work. A poster that already exists is used before a new one is requested; with
    // neither, the result is a null image.
    continueOnThreadOf(this, QtConcurrent::run([service, path, stop = stop_, pixels = pixels_] {
                           std::optional<QString> poster = service->existingPoster(path);
                           if (!poster) poster = service->requestPoster(path, true, stop);
                           return poster ? decodeSquareThumbnail(*poster, pixels) : QImage();
                       }),
                       [this](const QImage& poster) {
                           poster_ = poster;
                           // A poster that arrives during the hover frames is only stored;
                           // leaveEvent puts it up later.
                           if (!hovered_ || frames_.isEmpty()) shown_ = poster_;
                           update();
                           if (!poster_.isNull()) Q_EMIT posterShown();
                       });
}

void VideoTile::enterEvent(QEnterEvent*) {
    hovered_ = true;
    if (!frames_.isEmpty()) {
        startCycling();
        return;
    }
    // The flag is never reset, so a pointer that leaves and comes back while the work runs does
    // not start it again.
    if (framesAsked_) return;
    framesAsked_ = true;
    VideoThumbnails* service = &videos_;
    continueOnThreadOf(this, QtConcurrent::run([service, path = path_, stop = stop_, pixels = pixels_] {
                           QList<QImage> frames;
                           for (const QString& file : service->requestHoverFrames(path, stop)) {
                               const QImage frame = decodeSquareThumbnail(file, pixels);
                               if (!frame.isNull()) frames << frame;
                           }
                           return frames;
                       }),
                       [this](const QList<QImage>& frames) {
                           frames_ = frames;
                           Q_EMIT framesKnown();
                           if (hovered_) startCycling();
                       });
}

void VideoTile::startCycling() {
    frame_ = 0;
    shown_ = frames_.front();
    // A single frame is shown still, without a timer.
    if (frames_.size() > 1) cycle_.start();
    update();
}

void VideoTile::leaveEvent(QEvent*) {
    hovered_ = false;
    cycle_.stop();
    frame_ = 0;
    shown_ = poster_;
    update();
}

void VideoTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSquareThumbnail(painter, QRectF(rect()), shown_, kindIcon_, paletteOf(this).textSecondaryColor());
}

QWidget* makeMediaTile(const QString& mediaType, const QString& path, const QIcon& kindIcon, double side,
                       PhotosProvider& photos, QWidget* parent) {
    // Both tests must pass. A home video whose path is not a library video file goes on to the
    // route test below and may end as the plain kind icon.
    if (mediaType == QStringLiteral("HomeVideo") && isLibraryVideoFile(path))
        return new VideoTile(path, kindIcon, side, photos.videoThumbnails(), photos.stopToken(), parent);
    if (pictureRouteOf(mediaType, path) == PictureRoute::none) return new ThumbnailFallback(kindIcon, side, parent);
    return new PictureTile(path, kindIcon, side, &photos.caches(), &photos.tileDecoding(), parent);
}

}  // namespace vlx
