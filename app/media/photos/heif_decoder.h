#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace vlx {

// The primary picture of a HEIC or HEIF file, upright (its own rotation and
// mirroring applied), as 8-bit RGBA; a null image when it cannot be decoded.
// This FFmpeg cannot read HEIF, so conversions and renditions start from it.
// Blocking.
QImage decodeHeifPicture(const QString& path);

// The primary picture's size as the file states it, and whether it has an
// alpha channel; none when the file cannot be opened. Blocking.
struct HeifPrimaryFacts {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};
std::optional<HeifPrimaryFacts> readHeifPrimaryFacts(const QString& path);

// The EXIF block (from its TIFF header on) of the primary picture's first
// "Exif" item; none when it has none or it is larger than 1 MiB. Blocking.
std::optional<QByteArray> readHeifExifBlock(const QString& path);

// The item's bytes from the TIFF header on: after the 4-byte offset the item
// begins with, else after an "Exif\0\0" header; none without a TIFF header.
std::optional<QByteArray> tiffStartInExifItem(const QByteArray& payload);

}  // namespace vlx
