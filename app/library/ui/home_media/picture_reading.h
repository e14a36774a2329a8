#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vlx {

// The texts a picture that is not drawn shows in its place.
QString pictureFormatNotShownText();
QString pictureNotShownText();
QString pictureNotReadText();
QString pictureNotFoundText();

// Decodes a picture with the toolkit's own decoders, upright and fitted within
// `limit` pixels on both sides; nothing when it cannot be decoded. Blocking
// (disk): run it off the UI thread.
std::optional<QImage> decodePictureWithin(const QString& path, int limit);

}  // namespace vlx
