#pragma once

#include "app/db/db_session.h"
#include "app/db/tables/indexed_series.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/playlists.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The library row stored under exactly this path (case and separators as
// stored), or nothing.
DbResult<std::optional<LibraryMovie>> libraryMovieByPath(DbSession& session, const QString& path);
DbResult<std::optional<LibraryEpisode>> libraryEpisodeByPath(DbSession& session, const QString& path);

// The stored file name of every path that has an episode or film row (a film
// wins over an episode with the same path); paths without a row are left out.
// Duplicates count once; the paths are looked up 500 at a time.
DbResult<QHash<QString, QString>> findRowsByPaths(DbSession& session, const QStringList& paths);

// The number of rows of a table of the schema; 0 when the count gives no row.
DbResult<qint64> countRows(DbSession& session, const TableDef& table);

struct LibraryRowCounts {
    qint64 episodes = 0;
    qint64 movies = 0;
};
DbResult<LibraryRowCounts> libraryRowCounts(DbSession& session);

// A COUNT statement fixed in the program's text, its single result column
// named "n"; values from outside go in as parameters, never into the text.
class CountStatement {
public:
    consteval CountStatement(const char* sql) : sql_(sql) {}
    const char* sql() const { return sql_; }

private:
    const char* sql_;
};
// Fails when the statement gives no row.
DbResult<qint64> countBySql(DbSession& session, CountStatement statement, const SqlParams& params = {});

// Among cached series: those with a TVDB id other than 0 whose poster URL is
// missing or blank.
qint64 seriesWithoutPoster(const std::vector<CachedSeriesTableData>& series);

// Whole tables, in the order the database gives them.
DbResult<std::vector<LibraryEpisode>> allLibraryEpisodes(DbSession& session);
DbResult<std::vector<LibraryMovie>> allLibraryMovies(DbSession& session);
DbResult<std::vector<LibraryMediaItem>> allLibraryMediaItems(DbSession& session);
DbResult<std::vector<IndexedSeriesTableData>> allIndexedSeries(DbSession& session);
DbResult<std::vector<Playlist>> allPlaylists(DbSession& session);
DbResult<std::vector<IgnoredFile>> allIgnoredFiles(DbSession& session);

// Empty one table before a restore writes it back; yield the rows deleted.
DbResult<int> clearAuditLogEntries(DbSession& session);
DbResult<int> clearTrackRecordEntries(DbSession& session);
DbResult<int> clearLibraryMovies(DbSession& session);
DbResult<int> clearLibraryEpisodes(DbSession& session);

}  // namespace vlx
