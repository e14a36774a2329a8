#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The local copy of the metadata service's series records, one row per
// TheTVDB identifier.
// clang-format off
#define VLX_CACHED_SERIES_COLUMNS(COL) \
    COL(id,                 "id",                    Integer,  NotNull,  AutoId,        0,  NoExtra) \
    COL(tvdbId,             "tvdb_id",               Integer,  NotNull,  NoDefault,     0,  NoExtra) \
    COL(tmdbId,             "tmdb_id",               Integer,  Nullable, NoDefault,     {}, NoExtra) \
    COL(name,               "name",                  Text,     NotNull,  NoDefault,     {}, NoExtra) \
    COL(slug,               "slug",                  Text,     Nullable, NoDefault,     {}, NoExtra) \
    COL(overview,           "overview",              Text,     Nullable, NoDefault,     {}, NoExtra) \
    COL(network,            "network",               Text,     Nullable, NoDefault,     {}, NoExtra) \
    COL(status,             "status",                Text,     Nullable, NoDefault,     {}, NoExtra) \
    COL(firstAired,         "first_aired",           Text,     Nullable, NoDefault,     {}, NoExtra) \
    COL(posterUrl,          "poster_url",            Text,     Nullable, NoDefault,     {}, NoExtra) \
    COL(backdropUrl,        "backdrop_url",          Text,     Nullable, NoDefault,     {}, NoExtra) \
    COL(totalSeasons,       "total_seasons",         Integer,  NotNull,  DefaultInt(0), 0,  NoExtra) \
    COL(genresJson,         "genres_json",           Text,     Nullable, NoDefault,     {}, NoExtra) \
    COL(lastRefreshed,      "last_refreshed",        DateTime, Nullable, NoDefault,     {}, NoExtra) \
    COL(imdbId,             "imdb_id",               Text,     Nullable, NoDefault,     {}, NoExtra) \
    COL(remoteIdsCheckedAt, "remote_ids_checked_at", DateTime, Nullable, NoDefault,     {}, NoExtra)

// The episode lists of the cached series, one row per episode of a season; a
// higher id is a later write.
#define VLX_CACHED_EPISODES_COLUMNS(COL) \
    COL(id,            "id",             Integer,  NotNull,  AutoId,    0,  NoExtra) \
    COL(seriesTvdbId,  "series_tvdb_id", Integer,  NotNull,  NoDefault, 0,  NoExtra) \
    COL(season,        "season",         Integer,  NotNull,  NoDefault, 0,  NoExtra) \
    COL(episode,       "episode",        Integer,  NotNull,  NoDefault, 0,  NoExtra) \
    COL(name,          "name",           Text,     Nullable, NoDefault, {}, NoExtra) \
    COL(overview,      "overview",       Text,     Nullable, NoDefault, {}, NoExtra) \
    COL(firstAired,    "first_aired",    Text,     Nullable, NoDefault, {}, NoExtra) \
    COL(runtime,       "runtime",        Integer,  Nullable, NoDefault, {}, NoExtra) \
    COL(lastRefreshed, "last_refreshed", DateTime, Nullable, NoDefault, {}, NoExtra)
// clang-format on

struct CachedSeriesTableData {
    VLX_ROW_FIELDS(VLX_CACHED_SERIES_COLUMNS)
};
struct CachedSeriesTableCompanion {
    VLX_COMPANION_FIELDS(VLX_CACHED_SERIES_COLUMNS)
};
VLX_TABLE_CLASS(CachedSeriesTable, CachedSeriesTableData, CachedSeriesTableCompanion)

struct CachedEpisode {
    VLX_ROW_FIELDS(VLX_CACHED_EPISODES_COLUMNS)
};
struct CachedEpisodesCompanion {
    VLX_COMPANION_FIELDS(VLX_CACHED_EPISODES_COLUMNS)
};
VLX_TABLE_CLASS(CachedEpisodes, CachedEpisode, CachedEpisodesCompanion)

// How long a cached series stays fresh.
inline constexpr qint64 kCachedSeriesFreshSeconds = 7 * 24 * 3600;

// Stores a series, merged into the stored row of its identifier: a new record
// (id below 1) of a stored identifier takes that row's id, and every value it
// lacks (a null, an empty name, a season count below 1) is taken from the
// stored row; the merged values and the id are written into the record. Then
// an update by id, or an insert or replace.
DbResult<SaveOutcome> saveCachedSeries(DbSession& session, CachedSeriesTableData& series);
DbResult<SaveOutcome> saveCachedSeries(LibraryDatabase& database, CachedSeriesTableData& series);
DbResult<std::optional<CachedSeriesTableData>> cachedSeriesById(DbSession& session, qint64 tvdbId);
// The series never refreshed, or last refreshed more than seven days before `now`.
DbResult<std::vector<CachedSeriesTableData>> staleCachedSeries(DbSession& session, const QDateTime& now);
// Deletes the series row unless a library episode still refers to its
// identifier; yields whether it was deleted.
DbResult<bool> deleteCachedSeriesIfUnreferenced(DbSession& session, qint64 tvdbId);

// Replaces, in one transaction, the stored episodes of the series in the
// seasons that `episodes` covers with `episodes`; other seasons and other
// series stay. An empty list changes nothing.
DbResult<void> replaceCachedEpisodes(DbSession& session, qint64 seriesTvdbId,
                                     const std::vector<CachedEpisode>& episodes);
DbResult<std::vector<CachedEpisode>> cachedEpisodesOfSeries(DbSession& session, qint64 seriesTvdbId);
// Keeps, of every series, season and episode, only the row written last.
// Yields the number of rows deleted.
DbResult<int> deleteDuplicateCachedEpisodes(DbSession& session);

}  // namespace vlx
