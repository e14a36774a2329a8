/*
 * Turns a picture file into an image within a size limit, or into the sentence that explains why
 * there is none. The route for the media type and path decides the way: no route ends at once, the
 * FFmpeg route first obtains a full rendition from the caches, and other routes read the file
 * itself. Both ways end in the same Qt reader.
 */
#include "app/media/photos/ui/picture_decode.h"

#include "app/home_media/picture_routes.h"
#include "app/media/photos/picture_caches.h"

#include <QFileInfo>
#include <QImageReader>

#include <optional>

namespace vlx {
namespace {

// The toolkit's own decoders, upright and fitted within `limit` on both sides.
std::optional<QImage> decodeFileWithin(const QString& path, int limit) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is the stored one, before turning; as the limit is square, a quarter turn still
    // fits. With a limit of 4096, 8000 × 6000 is read at 4096 × 3072.
    if (size.isValid() && (size.width() > limit || size.height() > limit))
        reader.setScaledSize(size.scaled(limit, limit, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull()) return std::nullopt;
    return picture;
}

}  // namespace

QString pictureFormatNotShownText() {
    return QStringLiteral("This picture format cannot be shown in VLX yet.");
}
QString pictureNotReadText() {
    return QStringLiteral("This picture could not be read. The file may be damaged, or not be a picture at all.");
}
QString pictureNotFoundText() {
    return QStringLiteral("This picture could not be found. It may have been moved, or its drive may not be connected.");
}

QString pictureFailureText(bool fileExists) {
    return fileExists ? pictureNotReadText() : pictureNotFoundText();
}

DecodedPicture decodePictureWithin(PictureCaches& caches, const QString& mediaType, const QString& path, int limit,
                                   std::stop_token stop) {
    const PictureRoute route = pictureRouteOf(mediaType, path);
    if (route == PictureRoute::none) return {path, {}, pictureFormatNotShownText()};
    std::optional<QString> source = path;
    if (route == PictureRoute::ffmpeg)
        source = caches.renderPicture(path, PictureCaches::Rendition::full, PictureCaches::Pace::atOnce, stop);
    if (source) {
        // The answer carries the path asked for, not the rendition's, so a widget can compare it
        // with the file it now shows.
        if (std::optional<QImage> image = decodeFileWithin(*source, limit)) return {path, std::move(*image), {}};
    }
    return {path, {}, pictureFailureText(QFileInfo::exists(path))};
}

}  // namespace vlx
