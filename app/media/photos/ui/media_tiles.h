#pragma once

#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <stop_token>

class QThreadPool;

namespace vlx {

class PhotosProvider;
class PictureCaches;
class PictureThumbnail;
class VideoThumbnails;

// The failure of a picture: the kind icon at 0.8 of the side, with a tooltip
// that says whether the file could not be read or is gone (looked at off the
// UI thread).
class PictureFailureIcon : public QWidget {
    Q_OBJECT
public:
    PictureFailureIcon(const QString& path, double side, QWidget* parent = nullptr);

Q_SIGNALS:
    void toldWhy();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A picture's square tile: its thumbnail (from the photo caches through the
// thumbnail source), and `PictureFailureIcon` once it could not be read. A
// picture shown through a rendition gets the icon only when its rendition
// failed; one never made (no ffmpeg, the file gone) keeps the kind icon.
class PictureTile : public QWidget {
    Q_OBJECT
public:
    PictureTile(const QString& path, QIcon kindIcon, double side, const PictureCaches* caches = nullptr,
                QThreadPool* pool = nullptr, QWidget* parent = nullptr);
    bool failed() const { return failure_ != nullptr; }

Q_SIGNALS:
    void settled(bool shown);

private:
    PictureThumbnail* thumbnail_ = nullptr;
    PictureFailureIcon* failure_ = nullptr;
};

// A video's square tile: its poster (asked for once, in the background), and
// while the pointer rests on it the hover frames, one every 650 ms, from the
// first again at the next hover. The kind icon until a poster is there.
class VideoTile : public QWidget {
    Q_OBJECT
public:
    VideoTile(const QString& path, QIcon kindIcon, double side, VideoThumbnails& videos, std::stop_token stop = {},
              QWidget* parent = nullptr);

    const QImage& shown() const { return shown_; }
    int frameIndex() const { return frame_; }
    int frameCount() const { return int(frames_.size()); }

Q_SIGNALS:
    void posterShown();
    void framesKnown();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startCycling();

    QString path_;
    QIcon kindIcon_;
    VideoThumbnails& videos_;
    std::stop_token stop_;
    int pixels_ = 0;
    QImage poster_;
    QList<QImage> frames_;
    bool framesAsked_ = false;
    bool hovered_ = false;
    int frame_ = 0;
    QImage shown_;
    QTimer cycle_;
};

// The tile of a library file: a `VideoTile` for a home video, a
// `PictureTile` for a picture that can be shown, else the kind icon.
QWidget* makeMediaTile(const QString& mediaType, const QString& path, const QIcon& kindIcon, double side,
                       PhotosProvider& photos, QWidget* parent = nullptr);

}  // namespace vlx
