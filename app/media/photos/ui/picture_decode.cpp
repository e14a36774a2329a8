#include "app/media/photos/ui/picture_decode.h"

#include "app/media/photos/picture_caches.h"
#include "app/media/photos/picture_route.h"

#include <QFileInfo>
#include <QImageReader>

namespace vlx {

DecodedPicture decodePictureWithin(PictureCaches& caches, const QString& mediaType, const QString& path, int limit,
                                   std::stop_token stop) {
    const PictureRoute route = pictureRouteOf(mediaType, path);
    if (route == PictureRoute::none) return {path, {}, QStringLiteral("This picture format cannot be shown in VLX yet.")};
    std::optional<QString> source = path;
    if (route == PictureRoute::ffmpeg) source = caches.renderPicture(path, PictureCaches::Rendition::full, stop);
    QImage image;
    if (source) {
        QImageReader reader(*source);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > limit || size.height() > limit))
            reader.setScaledSize(size.scaled(limit, limit, Qt::KeepAspectRatio));
        image = reader.read();
    }
    if (!image.isNull()) return {path, image, {}};
    return {path, {}, pictureFailureText(QFileInfo::exists(path))};
}

}  // namespace vlx
