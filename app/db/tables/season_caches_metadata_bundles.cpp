#include "app/db/tables/season_caches_metadata_bundles.h"

#include "app/db/library_database.h"

namespace vlx {

using namespace vlx::col;

namespace {

constexpr QByteArrayView kSeasonKey = "tvdb_id = ? AND season = ? AND language = ?";

}  // namespace

const TableDef& ProxySeasonCaches::definition() {
    static const TableDef table("proxy_season_caches", "ProxySeasonCachesCompanion",
                                {VLX_COLUMN_DEFS(VLX_PROXY_SEASON_CACHES_COLUMNS)}, InsertMode::Plain,
                                {{QStringLiteral("tvdb_id"), QStringLiteral("season"), QStringLiteral("language")}});
    return table;
}
VLX_TABLE_AS_COMPANION(ProxySeasonCaches, VLX_PROXY_SEASON_CACHES_COLUMNS)
VLX_TABLE_CODEC(ProxySeasonCaches, VLX_PROXY_SEASON_CACHES_COLUMNS)

const TableDef& MetadataBundles::definition() {
    static const TableDef table("metadata_bundles", "MetadataBundles", {VLX_COLUMN_DEFS(VLX_METADATA_BUNDLES_COLUMNS)},
                                InsertMode::Plain);
    return table;
}

DbResult<MetadataBundle> MetadataBundles::mapRow(const ResultRow& row, QStringView prefix) {
    const std::vector<int>& layout = row.layoutFor(definition(), prefix);
    MetadataBundle out;
    std::size_t index = 0;
    VLX_METADATA_BUNDLES_COLUMNS(VLX_CODEC_READ)
    return out;
}

DbResult<SaveOutcome> saveSeasonCache(DbSession& session, ProxySeasonCache& cache) {
    const TableDef& table = ProxySeasonCaches::definition();
    const ColumnCells cells = ProxySeasonCaches::cells(ProxySeasonCaches::asCompanion(cache));
    if (cache.id > 0) return saveRow(session, table, cells, cache.id);
    if (auto problems = checkWrite(table, cells, true); !problems.empty()) {
        return dbFailure(DbError::Kind::RefusedWrite, refusalMessage(table, cells, problems));
    }
    // SQLite 3.15 has no upsert: update the stored answer of the key, else insert.
    return session.transaction([&]() -> DbResult<SaveOutcome> {
        const SqlParams key{cache.tvdbId, cache.season, cache.language};
        ProxySeasonCachesCompanion answer;
        answer.dataJson = cache.dataJson;
        answer.cachedAt = cache.cachedAt;
        answer.expiresAt = cache.expiresAt;
        auto updated = updateRows(session, table, ProxySeasonCaches::cells(answer), kSeasonKey.toByteArray(), key);
        if (!updated) return tl::make_unexpected(updated.error());
        if (*updated == 0) {
            auto inserted = insertRow(session, table, cells, InsertMode::Plain);
            if (!inserted) return tl::make_unexpected(inserted.error());
            cache.id = inserted->rowId;
            return SaveOutcome{cache.id, SaveOutcome::Kind::Inserted};
        }
        auto stored = session.queryValue("SELECT id FROM proxy_season_caches WHERE " + kSeasonKey.toByteArray(), key);
        if (!stored) return tl::make_unexpected(stored.error());
        cache.id = *stored && std::holds_alternative<qint64>(**stored) ? std::get<qint64>(**stored) : 0;
        return SaveOutcome{cache.id, SaveOutcome::Kind::Updated};
    });
}

DbResult<SaveOutcome> saveSeasonCache(LibraryDatabase& database, ProxySeasonCache& cache) {
    return saveOnWorker(database, cache,
                        [](DbSession& session, ProxySeasonCache& copy) { return saveSeasonCache(session, copy); });
}

DbResult<std::optional<ProxySeasonCache>> findSeasonCache(DbSession& session, qint64 tvdbId, qint64 season,
                                                          const QString& language) {
    auto found = session.select<ProxySeasonCaches>(
        "SELECT * FROM proxy_season_caches WHERE " + kSeasonKey.toByteArray() + " LIMIT 1", {tvdbId, season, language});
    if (!found) return tl::make_unexpected(found.error());
    if (found->empty()) return std::optional<ProxySeasonCache>();
    return std::optional<ProxySeasonCache>(std::move(found->front()));
}

bool isSeasonCacheUsable(const ProxySeasonCache& cache, const QDateTime& now) {
    return now <= cache.expiresAt;
}

}  // namespace vlx
