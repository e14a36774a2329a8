#pragma once

#include <QString>

namespace vlx {

// Whether a video file lies in the folder or in its sub-folders down to three
// levels below it. Links are not followed. A folder that cannot be listed
// counts as holding video, so that nothing is taken for empty by mistake.
// Blocks on the disk: call it off the UI thread.
bool folderContainsVideo(const QString& folderPath);

}  // namespace vlx
