#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/media/transcode/queue/transcode_job.h"

#include <QString>

#include <optional>
#include <variant>

namespace vlx {

class DbSession;
class LibraryDatabase;
struct MediaQualityReport;

// The library row a conversion's file has once its row was written: an
// episode's, a film's, or none when the file has no row.
using ConvertedRow = std::variant<std::monostate, LibraryEpisode, LibraryMovie>;

// The episode row of `inputPath`, else its film row, now describes the
// converted file at `converted`: its path (case kept), name, extension
// without the dot and size when known; the track list and integrity facts of
// the old file are cleared ("Unknown"). In the caller's transaction; yields
// the row as written.
DbResult<ConvertedRow> moveRowsToConvertedFileIn(DbSession& session, const QString& inputPath, const QString& converted,
                                                 std::optional<qint64> outputSize);

// A new version beside its original gets a row of its own, with the
// original's match copied (episode: show, season, episode, title; film:
// title, year, ids, artwork) and everything read from a file left empty.
// Yields that row, or the row its path has already when one was there.
DbResult<ConvertedRow> addVersionRows(LibraryDatabase& database, const TranscodeJob& job);

// After a track surgery: the row of the file at `path` takes the new track
// list and audio facts from `report`, the probe that checked the remuxed
// file before it took its place. A failure is logged.
void refreshTracksAfterSurgery(LibraryDatabase& database, const MediaQualityReport& report, const QString& path);

}  // namespace vlx
