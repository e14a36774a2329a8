/*
 * Supplies the fixed texts for pictures that are not drawn, and a decoder that shrinks large
 * pictures while reading them.
 */
#include "app/library/ui/home_media/picture_reading.h"

#include <QImageReader>

namespace vlx {

QString pictureFormatNotShownText() {
    return QStringLiteral("This picture format cannot be shown in VLX yet.");
}
QString pictureNotShownText() {
    return QStringLiteral("This picture could not be shown.");
}
QString pictureNotReadText() {
    return QStringLiteral("This picture could not be read. The file may be damaged, or not be a picture at all.");
}
QString pictureNotFoundText() {
    return QStringLiteral("This picture could not be found. It may have been moved, or its drive may not be connected.");
}

std::optional<QImage> decodePictureWithin(const QString& path, int limit) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is known before any pixels are decoded, so 8000 × 6000 with a limit of 4096 is read
    // as 4096 × 3072. Smaller pictures are never enlarged.
    if (size.isValid() && (size.width() > limit || size.height() > limit))
        reader.setScaledSize(size.scaled(limit, limit, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull()) return std::nullopt;
    return picture;
}

}  // namespace vlx
