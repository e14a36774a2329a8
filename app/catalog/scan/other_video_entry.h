#pragma once

#include <QString>

namespace vlx {

// A path the library would take in as a video: no ".." segment, a video
// extension that is not refused, and not an unfinished copy (a transcoder's
// temporary output, a desktop's shadow file).
bool isImportableVideoPath(const QString& path);

// Whether `entryPath`, one entry of the folder listing beside the video at
// `videoPath`, is a different video: not the video itself — decided by file
// identity, so a second spelling of the same file on a case-insensitive folder
// is the video itself while show.mkv beside Show.mkv on Linux is another one —
// and an importable video path. Looks at the disk (lstat).
bool isOtherVideoInFolder(const QString& videoPath, const QString& entryPath);

}  // namespace vlx
