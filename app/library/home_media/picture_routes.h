#pragma once

#include <QString>

namespace vlx {

// How a library file is shown as a picture: not at all, by the program's own
// decoders, or through a JPEG rendition first (TIFF, AVIF, HEIC, which only
// FFmpeg or libheif read).
enum class PictureRoute { none, direct, ffmpeg };
// `none` unless the media type is "Image"; then by the path's extension.
PictureRoute pictureRouteOf(const QString& mediaType, const QString& path);

}  // namespace vlx
