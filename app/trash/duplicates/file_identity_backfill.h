#pragma once

#include "app/catalog/scan/scan_file_system.h"
#include "app/core/maintenance_jobs.h"
#include "app/db/db_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;

// Whether a file's storage can be reached now; rows on unreachable storage
// keep their empty identity until a later run.
using PathReachable = std::function<bool(const QString& path)>;

// At most this many rows get an identity in one run, so that a first run over
// a large library spreads over several days.
inline constexpr int kIdentityBackfillLimit = 20000;

// Gives the episode (or film) rows without a file identity the identity and
// link count of their file, 500 rows at a time in id order, until `limit`
// rows were filled (the last batch may pass it) or no row is left. Files that
// cannot be read keep no identity. Yields the rows filled. Blocks: call it on
// a worker thread.
DbResult<int> backfillEpisodeIdentities(LibraryDatabase& database, int limit, const PathReachable& reachable);
DbResult<int> backfillMovieIdentities(LibraryDatabase& database, int limit, const PathReachable& reachable);
// Episodes first; films get what the episodes left of the run's limit.
DbResult<int> backfillFileIdentities(LibraryDatabase& database, const PathReachable& reachable);

// The identity of each path, in order; read 1000 paths at a time, each slice
// on a one-off worker thread.
QList<std::optional<ScannedFileIdentity>> computeFileIdentities(const QStringList& paths);

// What the identity backfill sets going once it filled any identity; neither
// is waited for.
struct IdentityBackfillFollowUps {
    // Starts the duplicate scan, which folds the new hard links.
    std::function<void()> startDuplicateScan;
    // Refreshes the statistics, whose figures count hard links once.
    std::function<void()> refreshStatsCache;
};

// The "file identity backfill" job: fills identities and, when it filled any,
// runs both follow-ups; it reports no count. A database failure fails the run.
MaintenanceJob::Body fileIdentityBackfillJobBody(std::function<LibraryDatabase&()> database, PathReachable reachable,
                                                 IdentityBackfillFollowUps followUps);

}  // namespace vlx
