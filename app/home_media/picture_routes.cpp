/*
 * Chooses a picture route by path once the media type matches exactly; "image" in lower case gives
 * `none`.
 */
#include "app/home_media/picture_routes.h"

namespace vlx {

PictureRoute pictureRouteOf(const QString& mediaType, const QString& path) {
    if (mediaType != u"Image") return PictureRoute::none;
    return pictureRouteOfPath(path);
}

}  // namespace vlx
