/*
 * Shows one picture, a loading ring or a failure sentence, and fixes its own height to suit. A
 * request decodes on a worker thread; the answer returns to the widget's thread, where place
 * switches the state, shows the matching child and measures the height anew. Resizing measures
 * through the same heightFor, so the height follows the width. Painting repeats that fitting, so
 * the picture fills the height reserved for it.
 */
#include "app/media/photos/ui/picture_preview.h"

#include "app/core/guarded_continuation.h"
#include "app/home_media/picture_routes.h"
#include "app/media/photos/ui/picture_decode.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace vlx {
namespace {

constexpr double kPreviewHeight = 360;
constexpr double kLoadingHeight = 120;
constexpr double kTopMargin = 12;
constexpr double kFailureMargin = 16;
constexpr double kCornerRadius = 6;

}  // namespace

PicturePreview::PicturePreview(PictureCaches& caches, std::stop_token stop, QWidget* parent)
    : QWidget(parent), caches_(caches), stop_(std::move(stop)), ring_(new ProgressRing(24, 3, this)),
      failure_(new QLabel(this)) {
    setObjectName(QStringLiteral("picture-preview"));
    failure_->setObjectName(QStringLiteral("picture-preview-failure"));
    failure_->setWordWrap(true);
    QFont small = failure_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    failure_->setFont(small);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    place(Showing::nothing);
}

int PicturePreview::previewHeight() const {
    return int(std::lround(responsiveScaleOf(this).scaleByWidth(kPreviewHeight)));
}

// Where the scale leaves 360 unchanged and the pixel ratio is 1.5, this gives 360 × 2 × 1.5 =
// 1080.
int PicturePreview::decodeLimit() const {
    return int(std::lround(responsiveScaleOf(this).scaleByWidth(kPreviewHeight) * 2 * devicePixelRatioF()));
}

QString PicturePreview::failureText() const {
    return showing_ == Showing::failure ? failure_->text() : QString();
}

void PicturePreview::showPreview(const QString& mediaType, const QString& path) {
    // Set before the route is checked, so that a decode still running for the previous file is
    // also dropped when the new file has no route. That case empties the place at once and sends
    // no settled signal.
    path_ = path;
    picture_ = {};
    if (pictureRouteOf(mediaType, path) == PictureRoute::none) {
        place(Showing::nothing);
        return;
    }
    place(Showing::loading);
    // The worker gets copies and a pointer to the caches, never the widget, so the caches must
    // outlive the decode.
    PictureCaches* caches = &caches_;
    const int limit = decodeLimit();
    continueOnThreadOf(this, QtConcurrent::run([caches, mediaType, path, limit, stop = stop_] {
                           return decodePictureWithin(*caches, mediaType, path, limit, stop);
                       }),
                       [this](const DecodedPicture& decoded) {
                           if (decoded.path != path_) return;
                           // Picture and sentence are stored before place runs, because place
                           // measures them for the new height.
                           picture_ = decoded.image;
                           failure_->setText(decoded.message);
                           place(picture_.isNull() ? Showing::failure : Showing::picture);
                           Q_EMIT settled();
                       });
}

// Gives the height a state needs at a width, without reading the current height. With an unchanged
// scale, a 1600 × 1200 picture in a width of 600 fits as 480 × 360 and needs 12 + 360 = 372; in a
// width of 300 it fits as 300 × 225 and needs 237.
int PicturePreview::heightFor(Showing showing, int width) const {
    const ResponsiveScale scale = responsiveScaleOf(this);
    const int top = int(std::lround(scale.scaledSpacing(kTopMargin)));
    switch (showing) {
        case Showing::nothing:
            return 0;
        case Showing::loading:
            return top + int(std::lround(scale.scaleByWidth(kLoadingHeight)));
        case Showing::failure:
            return top + std::max(failure_->heightForWidth(std::max(1, width)), failure_->sizeHint().height());
        case Showing::picture:
            break;
    }
    if (picture_.isNull()) return 0;
    QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(std::max(1, width), previewHeight()), Qt::KeepAspectRatio);
    // A small picture keeps its own size: 100 × 50 would grow to 600 × 300 in a width of 600, so
    // it goes back to 100 × 50. Comparing widths is enough, as the aspect ratio is kept.
    if (fitted.width() > picture_.width()) fitted = QSizeF(picture_.size());
    return top + int(std::ceil(fitted.height()));
}

void PicturePreview::place(Showing showing) {
    showing_ = showing;
    const int margin = int(std::lround(responsiveScaleOf(this).scaledSpacing(kFailureMargin)));
    // The margins are set before measuring, as the label counts them in its height for a width.
    failure_->setContentsMargins(margin, margin, margin, margin);
    ring_->setVisible(showing == Showing::loading);
    failure_->setVisible(showing == Showing::failure);
    setFixedHeight(heightFor(showing, width()));
    update();
}

void PicturePreview::resizeEvent(QResizeEvent*) {
    const int top = int(std::lround(responsiveScaleOf(this).scaledSpacing(kTopMargin)));
    const QRect below = rect().adjusted(0, top, 0, 0);
    ring_->move(below.center() - QPoint(ring_->width() / 2, ring_->height() / 2));
    failure_->setGeometry(below);
    // Setting the height brings another resize event. It ends there, because the needed height
    // depends on the width and not on the height, so the second pass finds them equal.
    if (const int fitting = heightFor(showing_, width()); fitting != height()) setFixedHeight(fitting);
}

void PicturePreview::paintEvent(QPaintEvent*) {
    if (showing_ != Showing::picture || picture_.isNull()) return;
    const ResponsiveScale scale = responsiveScaleOf(this);
    const int top = int(std::lround(scale.scaledSpacing(kTopMargin)));
    const QRectF place = QRectF(rect()).adjusted(0, top, 0, 0);
    QSizeF fitted = QSizeF(picture_.size()).scaled(place.size(), Qt::KeepAspectRatio);
    if (fitted.width() > picture_.width()) fitted = QSizeF(picture_.size());
    const QRectF target(place.x() + (place.width() - fitted.width()) / 2, place.y(), fitted.width(), fitted.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    const double radius = scale.scaleByBlendFloor60(kCornerRadius);
    rounded.addRoundedRect(target, radius, radius);
    // The clip follows the fitted picture rather than the widget, so a picture narrower than the
    // place has its own corners rounded.
    painter.setClipPath(rounded);
    painter.drawImage(target, picture_);
}

}  // namespace vlx
