/*
 * Finds library rows by path, counts rows, reads whole tables and empties some of them. One path
 * is looked up in a single table, while many paths go in chunks through both video tables. Errors
 * from the session are passed on unchanged, and a lookup that finds nothing is a normal, empty
 * result. The whole-table reads apply no filter, so their memory use grows with the table.
 */
#include "app/db/queries/library_finders.h"

#include "app/db/row_writes.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

namespace {

template <class Table>
DbResult<std::optional<typename Table::Row>> firstWithPath(DbSession& session, const QString& path) {
    auto rows = selectWhere<Table>(session, "WHERE file_path = ? LIMIT 1", {path});
    if (!rows) return tl::make_unexpected(rows.error());
    if (rows->empty()) return std::optional<typename Table::Row>{};
    return std::optional<typename Table::Row>(std::move(rows->front()));
}

// The set tells whether a path was seen and the vector keeps the order of first sight: a, b, a
// gives a, b. Dropping repeats saves parameters and keeps a path from being looked up again in a
// later chunk.
std::vector<QString> distinctInOrder(const QStringList& paths) {
    std::vector<QString> kept;
    QSet<QString> seen;
    for (const QString& path : paths) {
        if (!seen.contains(path)) {
            seen.insert(path);
            kept.push_back(path);
        }
    }
    return kept;
}

}  // namespace

DbResult<std::optional<LibraryMovie>> libraryMovieByPath(DbSession& session, const QString& path) {
    return firstWithPath<LibraryMovies>(session, path);
}

DbResult<std::optional<LibraryEpisode>> libraryEpisodeByPath(DbSession& session, const QString& path) {
    return firstWithPath<LibraryEpisodes>(session, path);
}

DbResult<QHash<QString, QString>> findRowsByPaths(DbSession& session, const QStringList& paths) {
    QHash<QString, QString> names;
    const std::vector<QString> distinct = distinctInOrder(paths);
    // Each path takes one parameter, hence the 1 given to `chunkSizeFor`.
    auto done =
        forEachChunk<QString>(distinct, chunkSizeFor(1), [&](const std::vector<QString>& chunk) -> DbResult<void> {
            const SqlParams params(chunk.begin(), chunk.end());
            // One placeholder per path of this chunk; the last chunk may be shorter, so the list
            // is built anew each time. The same list and parameters serve both tables.
            const QByteArray list = placeholders(static_cast<int>(chunk.size()));
            for (const char* table : {"library_episodes", "library_movies"}) {
                auto read = session.query(
                    QByteArray("SELECT file_path, file_name FROM ") + table + " WHERE file_path IN (" + list + ')',
                    params, [&](const ResultRow& row) {
                        // Films are read after episodes and `insert` replaces an existing entry,
                        // so a path in both tables ends with the film's file name. Paths found in
                        // neither have no entry.
                        names.insert(row.text(0), row.text(1));
                        return true;
                    });
                if (!read) return read;
            }
            return {};
        });
    if (!done) return tl::make_unexpected(done.error());
    return names;
}

DbResult<qint64> countRows(DbSession& session, const TableDef& table) {
    QString name = table.sqlName();
    // The name stands inside double quotes, so a quote within it is doubled: `a"b` becomes
    // `"a""b"`.
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    auto value = session.queryValue("SELECT COUNT(*) AS n FROM \"" + name.toUtf8() + '"');
    if (!value) return tl::make_unexpected(value.error());
    // A missing value, or one that is not an integer, counts as 0; only a failed query is an
    // error.
    if (!*value) return qint64{0};
    const auto* count = std::get_if<qint64>(&**value);
    return count ? *count : 0;
}

// The two counts come from separate statements, so a write between them can show in one and not
// the other unless the caller holds a transaction. The first failure ends the call.
DbResult<LibraryRowCounts> libraryRowCounts(DbSession& session) {
    auto episodes = countRows(session, LibraryEpisodes::definition());
    if (!episodes) return tl::make_unexpected(episodes.error());
    auto movies = countRows(session, LibraryMovies::definition());
    if (!movies) return tl::make_unexpected(movies.error());
    return LibraryRowCounts{*episodes, *movies};
}

DbResult<qint64> countBySql(DbSession& session, CountStatement statement, const SqlParams& params) {
    std::optional<qint64> count;
    auto done = session.query(statement.sql(), params, [&](const ResultRow& row) {
        // The statement must name its result column `n`. Returning false stops after the first
        // row.
        count = row.integer(row.columnIndex(QStringLiteral("n")));
        return false;
    });
    if (!done) return tl::make_unexpected(done.error());
    // No row is an error here, whereas `countRows` turns a missing value into 0.
    if (!count) return dbFailure(DbError::Kind::Failed, QStringLiteral("The count gave no row."));
    return *count;
}

qint64 seriesWithoutPoster(const std::vector<CachedSeriesTableData>& series) {
    return std::count_if(series.begin(), series.end(), [](const CachedSeriesTableData& row) {
        // Series with a TVDB id of 0 are not counted, whatever their poster. A poster address of
        // blanks only counts as none, as the trimmed text is empty.
        return row.tvdbId != 0 && (!row.posterUrl || row.posterUrl->trimmed().isEmpty());
    });
}

// Files marked missing are included, since no condition is given.
DbResult<std::vector<LibraryEpisode>> allLibraryEpisodes(DbSession& session) {
    return selectWhere<LibraryEpisodes>(session);
}

DbResult<std::vector<LibraryMovie>> allLibraryMovies(DbSession& session) {
    return selectWhere<LibraryMovies>(session);
}

DbResult<std::vector<LibraryMediaItem>> allLibraryMediaItems(DbSession& session) {
    return selectWhere<LibraryMediaItems>(session);
}

DbResult<std::vector<IndexedSeriesTableData>> allIndexedSeries(DbSession& session) {
    return selectWhere<IndexedSeriesTable>(session);
}

DbResult<std::vector<Playlist>> allPlaylists(DbSession& session) {
    return selectWhere<Playlists>(session);
}

DbResult<std::vector<IgnoredFile>> allIgnoredFiles(DbSession& session) {
    return selectWhere<IgnoredFiles>(session);
}

DbResult<int> clearAuditLogEntries(DbSession& session) {
    return deleteAllRows<AuditLogEntries>(session);
}

DbResult<int> clearTrackRecordEntries(DbSession& session) {
    return deleteAllRows<TrackRecordEntries>(session);
}

// Empties the whole table, rows of missing files included, and leaves the episodes alone.
DbResult<int> clearLibraryMovies(DbSession& session) {
    return deleteAllRows<LibraryMovies>(session);
}

DbResult<int> clearLibraryEpisodes(DbSession& session) {
    return deleteAllRows<LibraryEpisodes>(session);
}

}  // namespace vlx
