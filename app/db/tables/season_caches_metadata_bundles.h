#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// The metadata service's answers for the episodes of one season of one series
// in one language, each usable until it expires.
// clang-format off
#define VLX_PROXY_SEASON_CACHES_COLUMNS(COL) \
    COL(id,        "id",         Integer,  NotNull, AutoId,             0,                     NoExtra) \
    COL(tvdbId,    "tvdb_id",    Integer,  NotNull, NoDefault,          0,                     NoExtra) \
    COL(season,    "season",     Integer,  NotNull, NoDefault,          0,                     NoExtra) \
    COL(dataJson,  "data_json",  Text,     NotNull, NoDefault,          QStringLiteral("[]"),  NoExtra) \
    COL(cachedAt,  "cached_at",  DateTime, NotNull, NoDefault,          {},                    NoExtra) \
    COL(expiresAt, "expires_at", DateTime, NotNull, NoDefault,          {},                    NoExtra) \
    COL(language,  "language",   Text,     NotNull, DefaultText("eng"), QStringLiteral("eng"), Length(1, 8))

// Declared with the schema; nothing stores anything in it.
#define VLX_METADATA_BUNDLES_COLUMNS(COL) \
    COL(id,         "id",           Integer,  NotNull,  AutoId,    0,  NoExtra) \
    COL(name,       "name",         Text,     NotNull,  NoDefault, {}, NotRequiredOnInsert) \
    COL(bundlePath, "bundle_path",  Text,     NotNull,  NoDefault, {}, NotRequiredOnInsert) \
    COL(serverType, "server_type",  Text,     Nullable, NoDefault, {}, NoExtra) \
    COL(scope,      "scope",        Text,     Nullable, NoDefault, {}, NoExtra) \
    COL(createdAt,  "created_at",   DateTime, Nullable, NoDefault, {}, NoExtra) \
    COL(lastPullAt, "last_pull_at", DateTime, Nullable, NoDefault, {}, NoExtra)
// clang-format on

struct ProxySeasonCache {
    VLX_ROW_FIELDS(VLX_PROXY_SEASON_CACHES_COLUMNS)
};
struct ProxySeasonCachesCompanion {
    VLX_COMPANION_FIELDS(VLX_PROXY_SEASON_CACHES_COLUMNS)
};
VLX_TABLE_CLASS(ProxySeasonCaches, ProxySeasonCache, ProxySeasonCachesCompanion)

struct MetadataBundle {
    VLX_ROW_FIELDS(VLX_METADATA_BUNDLES_COLUMNS)
};
// The table has no companion: only its description and the reading of its rows.
class MetadataBundles {
public:
    using Row = MetadataBundle;
    static const TableDef& definition();
    static DbResult<MetadataBundle> mapRow(const ResultRow& row, QStringView prefix = {});
};

// How long an answer with episodes, and the empty answer for a season the
// service does not know, may be used.
inline constexpr qint64 kSeasonAnswerSeconds = 6 * 3600;
inline constexpr qint64 kUnknownSeasonSeconds = 3600;

// Stores an answer. With an id above 0 an update of that row; otherwise, when
// the series, season and language are stored already, that row keeps its id
// and takes the new data and times, else a new row is inserted. The true id
// of the row is written into the record either way.
DbResult<SaveOutcome> saveSeasonCache(DbSession& session, ProxySeasonCache& cache);
DbResult<SaveOutcome> saveSeasonCache(LibraryDatabase& database, ProxySeasonCache& cache);
DbResult<std::optional<ProxySeasonCache>> findSeasonCache(DbSession& session, qint64 tvdbId, qint64 season,
                                                          const QString& language = QStringLiteral("eng"));
// An answer is used until the present time passes its expiry.
bool isSeasonCacheUsable(const ProxySeasonCache& cache, const QDateTime& now);

}  // namespace vlx
