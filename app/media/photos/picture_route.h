#pragma once

#include <QString>

namespace vlx {

// How a library file is shown: a picture the UI decodes itself, a JPEG
// rendition of a picture only FFmpeg or libheif reads, or nothing.
enum class PictureRoute { none, direct, ffmpeg };
PictureRoute pictureRoute(const QString& mediaType, const QString& path);

// The viewer's index after paging by `delta` through `count` pictures,
// wrapping at both ends.
int pagedIndex(int index, int delta, int count);

// The failure text of a picture that could not be shown, by whether its file
// is still there.
QString pictureFailureText(bool fileExists);

}  // namespace vlx
