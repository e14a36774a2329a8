#pragma once

#include "app/base/result.h"

#include <QStringList>

namespace vlx {

// The file names (without folder) of the subtitles beside a video
// (`listSidecarsSync`), sorted by plain text comparison, for the generation
// dialog to show which subtitles the video already has. Empty when the folder
// is missing; the reason when it is there and cannot be listed. Blocking: call
// it off the UI thread.
Result<QStringList> sidecarNamesBeside(const QString& videoPath);

}  // namespace vlx
