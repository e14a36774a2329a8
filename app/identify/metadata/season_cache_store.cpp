/*
 * Holds the rows in a map keyed by series, season and language, under one mutex. A save with an id
 * moves that row to its current key; one without an id adds a row or updates the one under its
 * key.
 */
#include "app/identify/metadata/season_cache_store.h"

namespace vlx {

Result<std::optional<ProxySeasonCache>> InMemorySeasonCacheStore::readSeasonCache(
    qint64 tvdbId, int season, const QString& language) {
    std::lock_guard lock(mutex_);
    const auto it = rows_.find(Key{tvdbId, season, language});
    if (it == rows_.end()) return std::optional<ProxySeasonCache>();
    return std::optional<ProxySeasonCache>(it->second);
}

Result<qint64> InMemorySeasonCacheStore::saveSeasonCache(const ProxySeasonCache& row) {
    std::lock_guard lock(mutex_);
    if (row.id > 0) {
        // The map is not keyed by id, so this is a linear scan.
        const auto byId =
            std::find_if(rows_.begin(), rows_.end(), [&](const auto& entry) { return entry.second.id == row.id; });
        if (byId == rows_.end()) return tl::unexpected(QStringLiteral("no season cache row %1").arg(row.id));
        // The row may come back with another key, and its old copy must not stay behind.
        rows_.erase(byId);
        rows_[Key{row.tvdbId, row.season, row.language}] = row;
        return row.id;
    }
    const Key key{row.tvdbId, row.season, row.language};
    const auto existing = rows_.find(key);
    if (existing != rows_.end()) {
        existing->second.dataJson = row.dataJson;
        existing->second.cachedAt = row.cachedAt;
        existing->second.expiresAt = row.expiresAt;
        return existing->second.id;
    }
    ProxySeasonCache stored = row;
    // Numbering starts at 1, so a stored id passes the positive test above when the row is saved
    // again.
    stored.id = nextId_++;
    rows_[key] = stored;
    return stored.id;
}

}  // namespace vlx
