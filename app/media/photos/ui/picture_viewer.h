#pragma once

#include <QDialog>
#include <QImage>
#include <QMap>
#include <QStringList>

#include <stop_token>

class QLabel;
class QPushButton;

namespace vlx {

class PictureCaches;

// The viewer's index after paging by `delta` through `count` pictures,
// wrapping at both ends.
int pagedIndex(int index, int delta, int count);

// The picture of the viewer: decoded off the UI thread within 4096 × 4096
// (pictures only FFmpeg or libheif read through their "full" rendition),
// contained and centred; the wheel zooms up to 8 times and a drag pans.
class ViewerPicture : public QWidget {
    Q_OBJECT
public:
    // `stop` ends a rendition under way (the photos provider's, when it goes).
    ViewerPicture(PictureCaches& caches, std::stop_token stop = {}, QWidget* parent = nullptr);
    // Shows `path`; an answer for a picture shown before is dropped.
    void showPicture(const QString& path);
    void resetZoom();
    double zoom() const { return zoom_; }
    QPointF pan() const { return pan_; }
    // Takes another picture's zoom and pan (panes that move together).
    void setView(double zoom, QPointF pan);
    const QImage& picture() const { return picture_; }
    const QString& message() const { return message_; }

Q_SIGNALS:
    // The picture is there, or `message` says why not.
    void settled();
    // The user zoomed or panned.
    void viewChanged(double zoom, QPointF pan);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PictureCaches& caches_;
    std::stop_token stop_;
    QString path_;
    QImage picture_;
    QString message_;
    bool loading_ = false;
    double zoom_ = 1;
    QPointF pan_;
    QPointF dragFrom_;
};

// Full-screen paging through pictures: the label of the one shown (or its
// file name), "n of m", Previous and Next (with the arrow keys) that wrap at
// both ends and reset the zoom, "Reset zoom" and Close (Escape).
class PictureViewer : public QDialog {
    Q_OBJECT
public:
    PictureViewer(PictureCaches& caches, QStringList paths, QMap<QString, QString> labels, int first,
                  std::stop_token stop = {}, QWidget* parent = nullptr);

    int index() const { return index_; }
    ViewerPicture& picture() { return *picture_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void page(int delta);
    void showCurrent();

    QStringList paths_;
    QMap<QString, QString> labels_;
    int index_ = 0;
    QLabel* title_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    ViewerPicture* picture_ = nullptr;
};

}  // namespace vlx
