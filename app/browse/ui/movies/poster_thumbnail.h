#pragma once

#include "app/core/guarded_continuation.h"
#include "app/ui_kit/app_palette.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

namespace vlx {

// The largest picture a poster is decoded to, in device pixels: 220 logical
// units wide and the thumbnail's height, at the screen's pixel ratio.
QSize posterDecodeBounds(double height, double devicePixelRatio);

// The picture of a poster file scaled down while it is read (never up, the
// proportions kept) to fit `bounds`; a null image when the file cannot be
// read or is not a picture. Reads the disk: call it off the UI thread.
QImage decodePosterFile(const QString& path, QSize bounds);

// Draws a poster as every library view shows it: clipped to corners of radius
// 4 on a tint of the accent colour (6 % behind a picture, 8 % behind the
// placeholder); the picture whole and centred; without one the fallback icon
// centred, 0.28 of the height, in the accent colour at 55 % opacity. Scaled
// pictures are cached, so painting many cards scales each picture once.
void paintPoster(QPainter& painter, const QRectF& rect, const QImage& picture, const QIcon& fallbackIcon,
                 const AppPalette& palette);

// The film (video) icon that stands in for a missing film poster.
QIcon filmFallbackIcon();

// The poster of a show or film: picture bytes already in memory, else a
// poster file (decoded off the UI thread at thumbnail size), else the
// placeholder. Its width is what the layout gives it.
class PosterThumbnail : public QWidget {
    Q_OBJECT
public:
    struct Source {
        std::optional<QString> file;
        std::optional<QByteArray> bytes;  // takes precedence over `file`
    };

    PosterThumbnail(Source source, QIcon fallbackIcon, double height, BackgroundRunner decodeRunner,
                    QWidget* parent = nullptr);

    // Shows another source; a file already shown is not read again.
    void setSource(Source source);
    // The picture being drawn; null while the placeholder shows.
    const QImage& picture() const { return picture_; }
    bool showsPlaceholder() const { return picture_.isNull(); }

    QSize sizeHint() const override;

Q_SIGNALS:
    // A poster file was read: `shown` says whether it held a picture (else the
    // placeholder stays).
    void fileDecoded(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();

    Source source_;
    QIcon fallbackIcon_;
    double height_;
    std::optional<QString> loadedFile_;
    QImage picture_;
    std::unique_ptr<BackgroundCalls> calls_;
};

}  // namespace vlx
