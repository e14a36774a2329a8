/*
 * Groups the library rows by one media column in SQL and returns the groups as a map from column
 * value to number. The single-column counts share one helper that reads one table. The byte totals
 * and average scores span both tables: bytes are summed per table and added up in the map, while
 * averages are computed over the joined rows in SQL. Each query runs inside a task submitted to
 * the database, and its error is passed on in the future's result.
 */
#include "app/catalog/media/media_statistics.h"

#include "app/db/library_database.h"

namespace vlx {
namespace {

QString tableName(LibraryTable table) {
    return table == LibraryTable::Episodes ? QStringLiteral("library_episodes") : QStringLiteral("library_movies");
}

QString keyOf(const ResultRow& row) {
    return row.isNull(0) ? QStringLiteral("Unknown") : row.text(0);
}

// Adds the second column of each row under the first column's key.
DbResult<void> addGroupedTotals(DbSession& session, const QString& sql, MediaCounts& totals) {
    return session.query(sql.toUtf8(), {}, [&](const ResultRow& row) {
        // Adding instead of assigning lets two tables share one map: 40 under "1080p" from the
        // episodes and 10 from the films make 50.
        totals[keyOf(row)] += row.integer(1);
        return true;
    });
}

// `column` is one of this file's fixed column names, never outside text.
QFuture<DbResult<MediaCounts>> countByColumn(LibraryDatabase& database, LibraryTable table, const QString& column) {
    const QString sql = QStringLiteral("SELECT %1, COUNT(*) AS cnt FROM %2 GROUP BY %1").arg(column, tableName(table));
    // The statement is captured by value because the task can outlive this call.
    return database.submit([sql](DbSession& session) -> DbResult<MediaCounts> {
        MediaCounts counts;
        if (auto done = addGroupedTotals(session, sql, counts); !done) return tl::make_unexpected(done.error());
        return counts;
    });
}

}  // namespace

QFuture<DbResult<MediaCounts>> countByResolution(LibraryDatabase& database, LibraryTable table) {
    return countByColumn(database, table, QStringLiteral("resolution"));
}

QFuture<DbResult<MediaCounts>> countByVideoCodec(LibraryDatabase& database, LibraryTable table) {
    return countByColumn(database, table, QStringLiteral("video_codec"));
}

QFuture<DbResult<MediaCounts>> countByAudioCodec(LibraryDatabase& database, LibraryTable table) {
    return countByColumn(database, table, QStringLiteral("audio_codec"));
}

QFuture<DbResult<MediaCounts>> countByIntegrityStatus(LibraryDatabase& database, LibraryTable table) {
    return countByColumn(database, table, QStringLiteral("integrity_status"));
}

QFuture<DbResult<MediaCounts>> bytesByResolution(LibraryDatabase& database) {
    return database.submit([](DbSession& session) -> DbResult<MediaCounts> {
        MediaCounts bytes;
        for (const auto table : {LibraryTable::Episodes, LibraryTable::Films}) {
            // SUM over a group whose sizes are all NULL is NULL, which COALESCE turns into 0, so
            // the resolution still appears in the result.
            const QString sql =
                QStringLiteral("SELECT resolution, COALESCE(SUM(file_size), 0) AS total FROM %1 GROUP BY resolution")
                    .arg(tableName(table));
            if (auto done = addGroupedTotals(session, sql, bytes); !done) return tl::make_unexpected(done.error());
        }
        return bytes;
    });
}

QFuture<DbResult<MediaAverages>> averageScoreByResolution(LibraryDatabase& database) {
    return database.submit([](DbSession& session) -> DbResult<MediaAverages> {
        MediaAverages averages;
        // The mean has to be taken over the files of both tables at once, as two table means
        // cannot simply be added. UNION ALL keeps equal rows: scores 80, 80 and 50 average 70,
        // whereas UNION would drop one 80 and give 65.
        auto done = session.query(
            "SELECT resolution, AVG(quality_score) AS avg_score FROM (SELECT resolution, quality_score FROM "
            "library_episodes WHERE quality_score IS NOT NULL UNION ALL SELECT resolution, quality_score FROM "
            "library_movies WHERE quality_score IS NOT NULL) GROUP BY resolution",
            {}, [&](const ResultRow& row) {
                averages.insert(keyOf(row), row.real(1));
                return true;
            });
        if (!done) return tl::make_unexpected(done.error());
        return averages;
    });
}

}  // namespace vlx
