#pragma once

#include "app/base/result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

class ProcessRunner;

// What a photo's metadata says about it.
struct PhotoExif {
    // The moment the camera recorded (Exif DateTimeOriginal, read as local time).
    std::optional<QDateTime> taken;
    // The camera's model name (Exif Model), trimmed; empty when absent.
    QString cameraModel;
    // The picture's size in pixels as its header gives it; 0 when unknown.
    int width = 0;
    int height = 0;
};

// Reads the photo's metadata; an error when the file cannot be read as a
// picture.
Result<PhotoExif> readPhotoExif(const QString& path);

// The moment the camera recorded in the photo (Exif DateTimeOriginal, read
// as local time); nothing when the photo carries none; an error when the
// file cannot be read as a picture.
Result<std::optional<QDateTime>> embeddedPhotoTakenDate(const QString& path);

// When a photo was taken: the embedded date, else a date stamp in its file
// name or in the name of one of its folders (nearest first), else its
// modification time. Nothing when there is no file at the path. A photo whose
// metadata cannot be read is logged and dated by the other means.
std::optional<QDateTime> photoTakenDate(const QString& path);

// When a photo or a camera video was taken. A video: the date stamp in its
// name, else the recording date among its own tags (ffprobe), else as
// photoTakenDate finds it; anything else: photoTakenDate. Blocking.
std::optional<QDateTime> takenDateOfCameraFile(const ProcessRunner& runner, const QString& path);

}  // namespace vlx
