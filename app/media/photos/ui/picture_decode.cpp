#include "app/media/photos/ui/picture_decode.h"

#include "app/library/home_media/picture_routes.h"
#include "app/library/ui/home_media/picture_reading.h"
#include "app/media/photos/picture_caches.h"

#include <QFileInfo>

namespace vlx {

QString pictureFailureText(bool fileExists) {
    return fileExists ? pictureNotReadText() : pictureNotFoundText();
}

DecodedPicture decodePictureWithin(PictureCaches& caches, const QString& mediaType, const QString& path, int limit,
                                   std::stop_token stop) {
    const PictureRoute route = pictureRouteOf(mediaType, path);
    if (route == PictureRoute::none) return {path, {}, pictureFormatNotShownText()};
    std::optional<QString> source = path;
    if (route == PictureRoute::ffmpeg) source = caches.renderPicture(path, PictureCaches::Rendition::full, stop);
    if (source) {
        if (std::optional<QImage> image = decodePictureWithin(*source, limit)) return {path, std::move(*image), {}};
    }
    return {path, {}, pictureFailureText(QFileInfo::exists(path))};
}

}  // namespace vlx
