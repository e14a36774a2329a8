#pragma once

#include <tl/expected.hpp>

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// The moment the camera recorded in the photo (Exif DateTimeOriginal, read
// as local time); nothing when the photo carries none; an error when the
// file cannot be read as a picture.
tl::expected<std::optional<QDateTime>, QString> embeddedPhotoTakenDate(const QString& path);

// When a photo was taken: the embedded date, else a date stamp in its file
// name or in the name of one of its folders (nearest first), else its
// modification time. Nothing when there is no file at the path. A photo whose
// metadata cannot be read is logged and dated by the other means.
std::optional<QDateTime> photoTakenDate(const QString& path);

}  // namespace vlx
