#pragma once

#include "app/base/result.h"
#include "app/browse/fix_match/fix_match_types.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/server_match_issues_audit_caches.h"

#include <QString>

#include <optional>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::match_audit {

// The library row an issue's local match is fixed on: the row of its local
// file, looked for in the caller's order; none when the issue names no local
// file or the library has no row for it.
struct LocalFixTarget {
    enum class Kind { noLocalFile, noRow, movie, episode } kind = Kind::noLocalFile;
    std::optional<LibraryMovie> movie;
    std::optional<LibraryEpisode> episode;
};
// Which table is asked first when a file has both a film and an episode row:
// the Match Checker's "Identify" treats it as a film, the Server sync's
// "Fix match" as an episode.
enum class LocalRowOrder { filmFirst, episodeFirst };
// Blocking on the database: call it on a worker.
Result<LocalFixTarget> findLocalFixTarget(LibraryDatabase& database, const ServerMatchIssue& issue,
                                          LocalRowOrder order);

// What "Identify" opens the Fix match dialog with: the target's row, the
// search starting from the title the server gave the file. None without a row.
std::optional<FixMatchRequest> localFixRequest(const LocalFixTarget& target, const ServerMatchIssue& issue);

// After a local fix: when the file's film row has a TMDB or TVDB id (or,
// without a film row, its episode row has a series id), its open
// "missing_local_id" issues become "cleared". The number cleared. Blocking.
Result<int> clearMissingIdIssues(LibraryDatabase& database, const QString& localFilePath);

}  // namespace vlx::match_audit
