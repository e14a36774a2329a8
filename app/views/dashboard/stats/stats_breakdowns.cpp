#include "app/views/dashboard/stats/stats_breakdowns.h"

#include "app/db/db_session.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/db/tables/watch_events.h"

#include <QStringList>

namespace vlx {

namespace {

const char* tableName(BreakdownTable table) {
    return table == BreakdownTable::episodes ? "library_episodes" : "library_movies";
}

// Runs a statement whose first column is the label and whose second is the
// value, adding each row under its label.
template <class Value>
DbResult<LabelledValues<Value>> groupedValues(DbSession& session, const QByteArray& sql, const SqlParams& params,
                                              const QString& nullLabel) {
    LabelledValues<Value> values;
    auto done = session.query(sql, params, [&](const ResultRow& row) {
        const QString label = row.isNull(0) ? nullLabel : row.text(0);
        if constexpr (std::is_same_v<Value, double>) {
            values.add(label, row.real(1));
        } else {
            values.add(label, row.integer(1));
        }
        return true;
    });
    if (!done) return tl::make_unexpected(done.error());
    return values;
}

DbResult<Breakdown> countsByColumn(DbSession& session, BreakdownTable table, const char* column,
                                   const QString& nullLabel, const char* where = "") {
    const QByteArray sql =
        QByteArray("SELECT ") + column + ", COUNT(*) AS cnt FROM " + tableName(table) + where + " GROUP BY " + column;
    return groupedValues<qint64>(session, sql, {}, nullLabel);
}

}  // namespace

DbResult<Breakdown> resolutionCounts(DbSession& session, BreakdownTable table) {
    return countsByColumn(session, table, "resolution", kUnknownLabel);
}

DbResult<Breakdown> videoCodecCounts(DbSession& session, BreakdownTable table) {
    return countsByColumn(session, table, "video_codec", kUnknownLabel);
}

DbResult<Breakdown> integrityCounts(DbSession& session, BreakdownTable table) {
    return countsByColumn(session, table, "integrity_status", kUnknownLabel);
}

DbResult<Breakdown> audioCodecCounts(DbSession& session, BreakdownTable table) {
    return countsByColumn(session, table, "audio_codec", kUnknownLabel);
}

DbResult<Breakdown> qualityVerdictCounts(DbSession& session, BreakdownTable table) {
    return countsByColumn(session, table, "quality_verdict", QStringLiteral("unknown"));
}

DbResult<Breakdown> matchStatusCounts(DbSession& session, BreakdownTable table) {
    return countsByColumn(session, table, "match_status", kUnknownLabel);
}

DbResult<Breakdown> hdrFormatCounts(DbSession& session, BreakdownTable table) {
    return countsByColumn(session, table, "hdr_format", QStringLiteral("HDR"), " WHERE is_hdr = 1");
}

DbResult<Breakdown> episodeAudioChannelCounts(DbSession& session) {
    return countsByColumn(session, BreakdownTable::episodes, "audio_channels", kUnknownLabel);
}

DbResult<Breakdown> serverMatchIssueStatusCounts(DbSession& session) {
    auto counts = serverMatchIssueCounts(session);
    if (!counts) return tl::make_unexpected(counts.error());
    QStringList statuses = counts->keys();
    statuses.sort();
    Breakdown byStatus;
    for (const QString& status : statuses) byStatus.add(status, counts->value(status));
    return byStatus;
}

DbResult<Breakdown> resolutionStorageBytes(DbSession& session) {
    Breakdown bytes;
    for (const BreakdownTable table : {BreakdownTable::episodes, BreakdownTable::movies}) {
        const QByteArray sql = QByteArray("SELECT resolution, COALESCE(SUM(file_size), 0) AS total FROM ") +
                               tableName(table) + " GROUP BY resolution";
        auto part = groupedValues<qint64>(session, sql, {}, kUnknownLabel);
        if (!part) return tl::make_unexpected(part.error());
        bytes.addAll(*part);
    }
    return bytes;
}

DbResult<AverageByLabel> averageQualityByResolution(DbSession& session) {
    return groupedValues<double>(
        session,
        "SELECT resolution, AVG(quality_score) AS avg_score FROM (SELECT resolution, quality_score FROM "
        "library_episodes WHERE quality_score IS NOT NULL UNION ALL SELECT resolution, quality_score FROM "
        "library_movies WHERE quality_score IS NOT NULL) GROUP BY resolution",
        {}, kUnknownLabel);
}

DbResult<Breakdown> recentWatchCountsByMediaType(DbSession& session, const QDateTime& since) {
    auto counts = watchCountsByType(session, since);
    if (!counts) return tl::make_unexpected(counts.error());
    Breakdown watches;
    for (const WatchTypeCount& count : *counts) watches.add(count.mediaType.value_or(kUnknownLabel), count.count);
    return watches;
}

DbResult<qint64> recentWatchSeconds(DbSession& session, const QDateTime& since) {
    return watchSecondsSince(session, since);
}

DbResult<LibraryTotals> queryLibraryTotals(DbSession& session) {
    LibraryTotals totals;
    const auto tableTotals = [&](BreakdownTable table, qint64& count, qint64& bytes, qint64& subs,
                                 qint64& hdr) -> DbResult<void> {
        const QByteArray sql = QByteArray(
                                   "SELECT COUNT(*) AS cnt, COALESCE(SUM(file_size), 0) AS total_bytes, "
                                   "COALESCE(SUM(CASE WHEN has_subtitle = 1 THEN 1 ELSE 0 END), 0) AS sub_count, "
                                   "COALESCE(SUM(CASE WHEN is_hdr = 1 THEN 1 ELSE 0 END), 0) AS hdr_count FROM ") +
                               tableName(table);
        return session.query(sql, {}, [&](const ResultRow& row) {
            count = row.integer(row.columnIndex(QStringLiteral("cnt")));
            bytes = row.integer(row.columnIndex(QStringLiteral("total_bytes")));
            subs = row.integer(row.columnIndex(QStringLiteral("sub_count")));
            hdr = row.integer(row.columnIndex(QStringLiteral("hdr_count")));
            return false;
        });
    };
    if (auto done = tableTotals(BreakdownTable::episodes, totals.episodeCount, totals.episodeTotalBytes,
                                totals.episodeSubCount, totals.episodeHdrCount);
        !done) {
        return tl::make_unexpected(done.error());
    }
    if (auto done = tableTotals(BreakdownTable::movies, totals.movieCount, totals.movieTotalBytes, totals.movieSubCount,
                                totals.movieHdrCount);
        !done) {
        return tl::make_unexpected(done.error());
    }
    auto homeVideos =
        session.queryValue("SELECT COUNT(*) AS cnt FROM library_media_items WHERE media_type = 'HomeVideo'");
    if (!homeVideos) return tl::make_unexpected(homeVideos.error());
    if (*homeVideos && std::holds_alternative<qint64>(**homeVideos))
        totals.homeVideoCount = std::get<qint64>(**homeVideos);
    return totals;
}

}  // namespace vlx
