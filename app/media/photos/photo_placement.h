#pragma once

#include "app/base/result.h"
#include "app/media/photos/photo_convert_result.h"
#include "app/media/photos/photo_encoder.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vlx {

// The Track Record source of every photo conversion.
inline const QString kPhotoConvertSource = QStringLiteral("Shrink & Convert");

// `folder`/`name``extension`, or the first of `name (2)`, `name (3)`, … that
// nothing holds.
QString freeOutputPath(const QString& folder, const QString& name, const QString& extension);

// The sentence for a picture that could not be written into `folder`, by
// what the system says of that folder now: one this user may not write in,
// a drive without room for `bytes`, else the plain failure. Blocking.
QString pictureWriteFailure(const QString& folder, qint64 bytes);
// The same for a folder that could not be made: what the system says of the
// nearest one that is there.
QString folderCreationFailure(const QString& folder);

// Writes a converted copy under a free name in `folder` (never over a file:
// a name taken meanwhile moves on to the next), with its "photo_convert"
// Track Record entry. The path written, or the user's sentence. Blocking.
Result<QString> placeConvertedCopy(const PhotoConvertItem& item, const QString& folder, const QString& baseName,
                                   const QString& extension, const QByteArray& bytes);

// Puts the smaller picture in the original's place: the original steps
// aside, the smaller picture takes its name (or, for another extension, a
// free name beside it), the "photo_shrink" entry and the library row are
// written with those steps, and only then does the set-aside original go to
// the trash, where undo finds it. A picture that would not get smaller is
// left as it is. Blocking.
PhotoConvertResult replaceOriginalWithSmaller(const PhotoConvertItem& item, const QByteArray& bytes,
                                              const QString& extension, const std::optional<QString>& note,
                                              std::optional<PixelSize> pixelSize);

}  // namespace vlx
