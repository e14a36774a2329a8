#pragma once

#include "app/core/guarded_continuation.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace vlx {

// The texts a picture that is not drawn shows in its place.
QString pictureFormatNotShownText();
QString pictureNotShownText();
QString pictureNotReadText();
QString pictureNotFoundText();

// Decodes a picture to fit within `limit` pixels on both sides; nothing when it
// cannot be decoded. Blocking (disk): run it off the UI thread.
std::optional<QImage> decodePictureWithin(const QString& path, int limit);

// One picture of a list at a time, largest first, with "Previous" and "Next"
// (round the list), the arrow keys, zoom by the mouse wheel (at most 8 times,
// reset by "Reset zoom" and by every step) and Escape. A picture that cannot
// be shown says why in its place. Pictures are decoded off the UI thread; one
// that arrives after the viewer moved on is dropped.
class PictureViewerDialog : public QDialog {
    Q_OBJECT
public:
    PictureViewerDialog(QStringList paths, QHash<QString, QString> names, int start, BackgroundRunner decode,
                        QWidget* parent = nullptr);

    int index() const { return index_; }
    double zoom() const { return zoom_; }
    QString shownMessage() const;
    void step(int by);
    void setZoom(double zoom);

Q_SIGNALS:
    // The current picture was drawn, or its message shown.
    void pictureSettled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrent();
    void drawPicture();

    QStringList paths_;
    QHash<QString, QString> names_;
    int index_ = 0;
    double zoom_ = 1.0;
    std::optional<QImage> picture_;
    QLabel* title_ = nullptr;
    QLabel* position_ = nullptr;
    QScrollArea* area_ = nullptr;
    QLabel* canvas_ = nullptr;
    BackgroundCalls calls_;
};

}  // namespace vlx
