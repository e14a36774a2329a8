#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Measured speech onsets kept beside the video in "<video>.vlx-speech.json",
// valid while the video keeps the size and modification time it had when they
// were measured. The file follows its video through renames (a sidecar kind of
// the rename area). Both calls touch the disk: call them off the UI thread.
class SubtitleSpeechCache {
public:
    static QString cachePathFor(const QString& videoPath);

    // Written whole and atomically, so a crash never leaves half a file; a
    // failure is logged and otherwise ignored (the run still has its onsets).
    static void save(const QString& videoPath, const std::vector<double>& onsets);

    // None when the file is absent, belongs to another state of the video, or
    // is not ours; an unreadable or damaged file is logged as well.
    static std::optional<std::vector<double>> load(const QString& videoPath);
};

}  // namespace vlx
