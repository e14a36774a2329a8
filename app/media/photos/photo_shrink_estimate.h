#pragma once

#include "app/media/photos/picture_facts.h"
#include "app/media/transcode/transcode_estimate.h"

#include <QString>

#include <optional>

namespace vlx {

// "8.3 MP", "24 MP".
QString megapixelsText(qint64 pixels);

// The sentences of a picture left alone that the Convert photos form acts on:
// nothing could read it; it has see-through areas a JPEG would lose.
QString unreadablePictureNote();
QString transparentPictureNote();

// What re-saving a picture in place as a quality-85 JPEG would save, from its
// facts and size alone (nothing is encoded), or the one sentence that says why
// it is left alone. A row of kind "photo" for the Shrink & Convert analysis.
TranscodeEstimate estimatePhotoShrink(const QString& lowerExtension, const QString& path, qint64 sizeBytes,
                                      const PictureFacts& facts);

// The same for a file on disk: its size read when `knownSize` is missing or
// below 1, its facts from its header; `fileName` (a library title) replaces
// the path's last part when given. None when the size cannot be read.
// Blocking.
std::optional<TranscodeEstimate> estimatePictureFile(const QString& extension, const std::optional<QString>& fileName,
                                                     const QString& path, std::optional<qint64> knownSize);

}  // namespace vlx
