#pragma once

#include "app/core/area_hook.h"

#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <stop_token>

class QPainter;
class QThreadPool;

namespace vlx {

// Where a thumbnail's fallback icon sits: 0.8 of the side, centred.
QRectF thumbnailFallbackRect(const QRectF& square);
void paintThumbnailFallback(QPainter& painter, const QRectF& square, const QIcon& icon, const QColor& colour);
// A square thumbnail as tiles draw it: the picture when there is one, with
// corners rounded by 3, else the fallback icon.
void paintSquareThumbnail(QPainter& painter, const QRectF& square, const QImage& picture, const QIcon& fallback,
                          const QColor& colour);

// The size a tile decodes a picture of `picture` pixels at: its shorter side
// at `cap`, the aspect ratio kept; never enlarged, and the full size when the
// size is not known or the cap is not positive.
QSize capShorterSide(QSize picture, int cap);

// A picture decoded for a square thumbnail: scaled until its shorter side is
// `side` pixels, then cropped to the centred square. A null image when the
// file cannot be read as a picture. Reads the disk: call it off the UI thread.
QImage decodeSquareThumbnail(const QString& path, int side);

// The picture a thumbnail of `path` shows at `pixels` (decodeSquareThumbnail
// of a small cached copy: a thumbnail, or a rendition of a picture only
// FFmpeg reads), which the photos area, sitting above this kit, fills at
// start-up; a null image when nothing can be shown. `shown` stops once the
// thumbnail has gone. Called on the decoding thread. While it is empty,
// pictures the app decodes are read from their own file and the others keep
// the fallback.
AreaHook<QImage(const QString& path, int pixels, std::stop_token shown)>& thumbnailPictureHook();

// The stand-in of a thumbnail while its picture loads and when it fails: the
// caller's icon at 0.8 of the side, centred, in the secondary text colour.
class ThumbnailFallback : public QWidget {
    Q_OBJECT
public:
    ThumbnailFallback(QIcon icon, double side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
};

// The square thumbnail of a picture file, read off the UI thread (through
// `thumbnailPictureHook` when it is filled) at side × the screen's
// pixel ratio and drawn cropped to the square with corners rounded by 3; the
// fallback icon stands in until the picture is there and stays when it cannot
// be read. Formats that only FFmpeg renders keep the fallback while no source
// is installed. A thumbnail that goes before its turn on the pool comes is
// never read, so tiles scrolled past cost nothing.
class PictureThumbnail : public QWidget {
    Q_OBJECT
public:
    // `pool` runs the decoding; the application's global pool when null.
    PictureThumbnail(const QString& path, QIcon fallbackIcon, double side, QThreadPool* pool = nullptr,
                     QWidget* parent = nullptr);
    ~PictureThumbnail() override;

    // Null while the fallback shows.
    const QImage& picture() const { return picture_; }
    bool showsFallback() const { return picture_.isNull(); }

Q_SIGNALS:
    // The file was read; `shown` says whether it held a picture.
    void decoded(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon fallbackIcon_;
    QImage picture_;
    std::stop_source shown_;
};

}  // namespace vlx
