#pragma once

#include "app/base/result.h"
#include "app/db/tables/subtitle_gen_jobs_chunks.h"
#include "app/subtitles/sync/align/subtitle_manual_align_controller.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;
class SubtitleOffsetLane;

// The files manual alignment works on for one library episode or film.
struct ManualAlignTarget {
    QString videoPath;
    QString subtitlePath;
};

// The video and subtitle of the `library_episodes` row `id` (kind
// "episode"), else of the `library_movies` row; none when there is no such
// row or it names no subtitle or no video. Blocking (database).
Result<std::optional<ManualAlignTarget>> manualAlignTargetOf(LibraryDatabase& database, qint64 id,
                                                             const QString& kind);

// The recognised segments of the newest completed generation job that read
// `videoPath`, chunk by chunk in ascending order; a chunk whose segments are
// not JSON fails the whole lookup. Jobs are found by their video: the id they
// carry is a library row's, which films and episodes share.
Result<std::vector<GeneratedSegment>> latestGenerationSegments(DbSession& session, const QString& videoPath);
// The same, or none on any failure. Blocking (database).
std::vector<GeneratedSegment> generatedSegmentsOfVideo(LibraryDatabase& database, const QString& videoPath);

// The two writes the dialog is handed for `target`: the whole file shifted
// (source "manual") and one window shifted (source "segment"), each queued
// on the application's one offset lane, so it never overlaps another apply
// and is backed up and undoable from the Track Record. A subtitle another
// apply shifted between the press and the turn is left alone and reported
// as the error. Call them on the lane's thread.
struct ManualAlignWrites {
    ManualAlignWrite whole;
    ManualAlignWindowWrite window;
};
ManualAlignWrites manualAlignWrites(SubtitleOffsetLane& lane, const ManualAlignTarget& target);

}  // namespace vlx
