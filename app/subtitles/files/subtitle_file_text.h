#pragma once

#include "app/core/result.h"
#include "app/subtitles/files/subtitle_cues.h"

namespace vlx {

// All bytes of a subtitle file, decoded by decodeSubtitleBytes. Fails only
// when the file cannot be read. Blocking.
Result<DecodedSubtitleText> readSubtitleFile(const QString& path);

}  // namespace vlx
