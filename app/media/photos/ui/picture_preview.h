#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <stop_token>

class QLabel;

namespace vlx {

class PictureCaches;
class ProgressRing;

// A larger picture beside lists and details: nothing for a file no route
// shows; otherwise a ring in a box 120 high while the picture decodes off the
// UI thread (the file itself, or its "full" rendition), then the picture
// contained within the place's width and at most 360 high (both scaled) with
// rounded corners, or the failure sentence in small text. The decode limit
// is twice that height in device pixels on each side.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    // `stop` ends a rendition under way (the photos provider's, when it goes).
    PicturePreview(PictureCaches& caches, std::stop_token stop = {}, QWidget* parent = nullptr);

    // Shows the library file `path` of `mediaType`; an answer for a file
    // shown before is dropped.
    void showPreview(const QString& mediaType, const QString& path);

    enum class Showing { nothing, loading, picture, failure };
    Showing showing() const { return showing_; }
    const QImage& picture() const { return picture_; }
    QString failureText() const;
    // The largest edge a picture is decoded to, in device pixels.
    int decodeLimit() const;

Q_SIGNALS:
    // The picture is there, or the failure sentence says why not.
    void settled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int previewHeight() const;
    int heightFor(Showing showing, int width) const;
    void place(Showing showing);

    PictureCaches& caches_;
    std::stop_token stop_;
    QString path_;
    QImage picture_;
    Showing showing_ = Showing::nothing;
    ProgressRing* ring_;
    QLabel* failure_;
};

}  // namespace vlx
