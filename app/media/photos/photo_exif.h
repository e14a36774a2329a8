#pragma once

#include "app/media/photos/photo_convert_spec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// The EXIF details of a picture as one block (the TIFF structure an EXIF
// segment holds), read through Exiv2's file access, which reads only the
// segments before the picture data; the name handed over is always absolute,
// so it never reads as a web address. "jpeg", "png", "webp" and "heif" pictures (the format picture
// facts give) carry such a block; any other format, a file that cannot be
// read and a picture without EXIF give none. Blocking.
std::optional<QByteArray> readExif(const QString& path, const QString& format);

// The Orientation of the block's first directory, 1 to 8; 1 when it has none
// or holds another value.
int exifOrientation(const QByteArray& block);
// A TIFF file's own Orientation (its EXIF is the file itself); 1 on any failure.
int readTiffOrientation(const QString& path);

// "2023:05:10 08:00:00" as local time; none unless the year is after 1825 and
// the day exists. Hours, minutes and seconds past their range carry over.
std::optional<QDateTime> parseExifDateTime(const QString& text);
// The taken date of a block: DateTimeOriginal, DateTimeDigitized, DateTime,
// each from the first directory first, then from the Exif directory.
std::optional<QDateTime> takenDateFromExif(const QByteArray& block);

// The copy's details: the source block under the recipe's rule (the
// thumbnail always dropped; only date, camera and exposure kept for
// `dateAndCamera`), Orientation made 1 and the pixel size set where the block
// has those entries. None for `none` and for a block that cannot be read.
std::optional<QByteArray> carryOverExif(const QByteArray& block, PhotoMetadata rule, std::optional<int> height,
                                        std::optional<int> width);

// The output bytes with the encoder's EXIF removed and `block` written in
// (none: only removed), for JPEG, PNG and WebP; the bytes unchanged when
// they cannot be read or written.
QByteArray writeExifInto(const QByteArray& picture, PhotoFormat format, const std::optional<QByteArray>& block);

// The details step of an encode: the bytes to write and the notes for the
// user.
struct CarriedDetails {
    QByteArray bytes;
    QStringList notes;
};
CarriedDetails carryDetailsInto(const QByteArray& output, const PhotoConvertSpec& spec,
                                const std::optional<QByteArray>& sourceBlock, std::optional<int> height,
                                std::optional<int> width);

}  // namespace vlx
