#pragma once

#include <QStringList>

namespace vlx {

// The file names (without folder) of the subtitles beside a video
// (`listSidecarsSync`), sorted by plain text comparison, for the generation
// dialog to show which subtitles the video already has. Empty when the folder
// cannot be listed. Blocking: call it off the UI thread.
QStringList sidecarNamesBeside(const QString& videoPath);

}  // namespace vlx
