#pragma once

#include <QImage>
#include <QString>

namespace vlx {

// The primary picture of a HEIC or HEIF file, upright (its own rotation and
// mirroring applied), as 8-bit RGBA; a null image when it cannot be decoded.
// This FFmpeg cannot read HEIF, so conversions and renditions start from it.
// Blocking.
QImage decodeHeifPicture(const QString& path);

}  // namespace vlx
