#pragma once

#include "app/core/picture_formats.h"

#include <QString>

namespace vlx {

// How a library file is shown as a picture: `none` unless the media type is
// "Image"; then by the path's extension.
PictureRoute pictureRouteOf(const QString& mediaType, const QString& path);

}  // namespace vlx
