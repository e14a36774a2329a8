#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/track_inventory.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class LibraryDatabase;

// One track's save: the sidecar written, or a plain-sentence reason.
struct SubtitleRescueResult {
    MediaTrack track;
    std::optional<QString> savedPath;
    std::optional<QString> error;
    bool operator==(const SubtitleRescueResult&) const = default;
};

struct SubtitleRescueOptions {
    // Each FFmpeg run's time limit; none: `rescueTimeLimitFor` the source.
    std::optional<std::chrono::milliseconds> timeLimit;
    // A requested stop ends the running FFmpeg (SIGTERM, then SIGKILL).
    std::stop_token stop;
};

// How long extracting tracks from a file of this size may take: ten minutes,
// and one second more per 20 MB, since FFmpeg reads the whole file.
std::chrono::milliseconds rescueTimeLimitFor(qint64 sourceBytes);

// Copies subtitle streams embedded in one video out into sidecars beside
// another (a duplicate about to be deleted and the copy that is kept), with
// FFmpeg. FFmpeg writes each track to a hidden file the service created
// exclusively beside the kept video; a checked output then takes the first
// free sidecar name through the journalled file operation, which never
// replaces a file, and gets its "subtitle_rescue" Track Record entry (source
// "Duplicates") so the Track Record's undo can take it away again. Only files
// the service created are ever removed. Blocking: run it on a worker.
class SubtitleRescueService {
public:
    SubtitleRescueService(LibraryDatabase& database, std::optional<QString> ffmpeg, SubtitleRescueOptions options = {});

    // One result per track, in the same order. Fails as a whole only when no
    // free sidecar name is left for a track (or none short enough).
    Result<std::vector<SubtitleRescueResult>> saveEmbeddedSubtitles(const QString& sourceVideo,
                                                                    const QString& keptVideo,
                                                                    const TrackInventory& tracks) const;

private:
    LibraryDatabase& database_;
    std::optional<QString> ffmpeg_;
    SubtitleRescueOptions options_;
};

}  // namespace vlx
