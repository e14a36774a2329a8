#include "app/db/tables/series_episode_caches.h"

#include "app/db/library_database.h"

#include <algorithm>

namespace vlx {

using namespace vlx::col;

namespace {

template <class T>
void keepStored(std::optional<T>& value, const std::optional<T>& stored) {
    if (!value) value = stored;
}

void mergeStored(CachedSeriesTableData& series, const CachedSeriesTableData& stored) {
    series.id = stored.id;
    keepStored(series.tmdbId, stored.tmdbId);
    keepStored(series.imdbId, stored.imdbId);
    keepStored(series.remoteIdsCheckedAt, stored.remoteIdsCheckedAt);
    keepStored(series.slug, stored.slug);
    keepStored(series.overview, stored.overview);
    keepStored(series.network, stored.network);
    keepStored(series.status, stored.status);
    keepStored(series.firstAired, stored.firstAired);
    keepStored(series.posterUrl, stored.posterUrl);
    keepStored(series.backdropUrl, stored.backdropUrl);
    keepStored(series.genresJson, stored.genresJson);
    keepStored(series.lastRefreshed, stored.lastRefreshed);
    if (series.name.isEmpty()) series.name = stored.name;
    if (series.totalSeasons < 1) series.totalSeasons = stored.totalSeasons;
}

}  // namespace

const TableDef& CachedSeriesTable::definition() {
    static const TableDef table("cached_series", "CachedSeriesTableCompanion",
                                {VLX_COLUMN_DEFS(VLX_CACHED_SERIES_COLUMNS)}, InsertMode::OrReplace,
                                {{QStringLiteral("tvdb_id")}});
    return table;
}
VLX_TABLE_AS_COMPANION(CachedSeriesTable, VLX_CACHED_SERIES_COLUMNS)
VLX_TABLE_CODEC(CachedSeriesTable, VLX_CACHED_SERIES_COLUMNS)

const TableDef& CachedEpisodes::definition() {
    static const TableDef table("cached_episodes", "CachedEpisodesCompanion",
                                {VLX_COLUMN_DEFS(VLX_CACHED_EPISODES_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {25, "idx_cached_episodes_series_tvdb_id", "series_tvdb_id"},
                                    {26, "idx_cached_episodes_season_episode", "series_tvdb_id, season, episode"},
                                });
    return table;
}
VLX_TABLE_AS_COMPANION(CachedEpisodes, VLX_CACHED_EPISODES_COLUMNS)
VLX_TABLE_CODEC(CachedEpisodes, VLX_CACHED_EPISODES_COLUMNS)

DbResult<SaveOutcome> saveCachedSeries(DbSession& session, CachedSeriesTableData& series) {
    return session.transaction([&]() -> DbResult<SaveOutcome> {
        if (series.id < 1 && series.tvdbId > 0) {
            auto stored = cachedSeriesById(session, series.tvdbId);
            if (!stored) return tl::make_unexpected(stored.error());
            if (*stored) mergeStored(series, **stored);
        }
        return saveRow(session, CachedSeriesTable::definition(),
                       CachedSeriesTable::cells(CachedSeriesTable::asCompanion(series)), series.id);
    });
}

DbResult<SaveOutcome> saveCachedSeries(LibraryDatabase& database, CachedSeriesTableData& series) {
    struct Saved {
        SaveOutcome outcome;
        CachedSeriesTableData series;
    };
    auto saved = database.run([copy = series](DbSession& session) mutable -> DbResult<Saved> {
        auto outcome = saveCachedSeries(session, copy);
        if (!outcome) return tl::make_unexpected(outcome.error());
        return Saved{*outcome, std::move(copy)};
    });
    if (!saved) return tl::make_unexpected(saved.error());
    series = std::move(saved->series);
    return saved->outcome;
}

DbResult<std::optional<CachedSeriesTableData>> cachedSeriesById(DbSession& session, qint64 tvdbId) {
    auto found = session.select<CachedSeriesTable>("SELECT * FROM cached_series WHERE tvdb_id = ? LIMIT 1", {tvdbId});
    if (!found) return tl::make_unexpected(found.error());
    if (found->empty()) return std::optional<CachedSeriesTableData>();
    return std::optional<CachedSeriesTableData>(std::move(found->front()));
}

DbResult<std::vector<CachedSeriesTableData>> staleCachedSeries(DbSession& session, const QDateTime& now) {
    return session.select<CachedSeriesTable>(
        "SELECT * FROM cached_series WHERE last_refreshed IS NULL OR last_refreshed < ? ORDER BY id",
        {now.toSecsSinceEpoch() - kCachedSeriesFreshSeconds});
}

DbResult<bool> deleteCachedSeriesIfUnreferenced(DbSession& session, qint64 tvdbId) {
    auto deleted = session.write(
        "DELETE FROM cached_series WHERE tvdb_id = ? AND NOT EXISTS "
        "(SELECT 1 FROM library_episodes WHERE series_tvdb_id = ?)",
        {tvdbId, tvdbId}, {{QStringLiteral("cached_series"), TableChangeKind::Delete}});
    if (!deleted) return tl::make_unexpected(deleted.error());
    return *deleted > 0;
}

DbResult<void> replaceCachedEpisodes(DbSession& session, qint64 seriesTvdbId,
                                     const std::vector<CachedEpisode>& episodes) {
    if (episodes.empty()) return {};
    std::vector<qint64> seasons;
    std::vector<ColumnCells> rows;
    for (const CachedEpisode& episode : episodes) {
        if (std::find(seasons.begin(), seasons.end(), episode.season) == seasons.end())
            seasons.push_back(episode.season);
        rows.push_back(CachedEpisodes::cells(CachedEpisodes::asCompanion(episode)));
    }
    return session.transaction([&]() -> DbResult<void> {
        auto cleared =
            forEachChunk<qint64>(seasons, chunkSizeFor(1, 1), [&](const std::vector<qint64>& chunk) -> DbResult<void> {
                SqlParams params{seriesTvdbId};
                params.insert(params.end(), chunk.begin(), chunk.end());
                auto deleted = session.write("DELETE FROM cached_episodes WHERE series_tvdb_id = ? AND season IN (" +
                                                 placeholders(static_cast<int>(chunk.size())) + ')',
                                             params, {{QStringLiteral("cached_episodes"), TableChangeKind::Delete}});
                if (!deleted) return tl::make_unexpected(deleted.error());
                return {};
            });
        if (!cleared) return cleared;
        return saveRowsBatch(session, CachedEpisodes::definition(), rows, InsertMode::Plain);
    });
}

DbResult<std::vector<CachedEpisode>> cachedEpisodesOfSeries(DbSession& session, qint64 seriesTvdbId) {
    return session.select<CachedEpisodes>(
        "SELECT * FROM cached_episodes WHERE series_tvdb_id = ? ORDER BY season, episode, id", {seriesTvdbId});
}

DbResult<int> deleteDuplicateCachedEpisodes(DbSession& session) {
    return session.write(
        "DELETE FROM cached_episodes WHERE id NOT IN (SELECT MAX(id) FROM cached_episodes GROUP BY "
        "series_tvdb_id, season, episode)",
        {}, {{QStringLiteral("cached_episodes"), TableChangeKind::Delete}});
}

}  // namespace vlx
