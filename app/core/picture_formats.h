#pragma once

#include <QString>

namespace vlx {

// How a picture file is turned into pixels, by its extension in any case:
// by the program's own decoders (.jpg .jpeg .png .gif .bmp .webp .ico),
// through a JPEG rendition first for what only FFmpeg or libheif read
// (.tif .tiff .avif .heic .heif), or not at all.
enum class PictureRoute { none, direct, ffmpeg };
PictureRoute pictureRouteOfPath(const QString& path);

}  // namespace vlx
