/*
 * Passes season cache reads and writes on to the library database, and hands a database error back
 * as its message text alone, which is the error form of the store's results.
 */
#include "app/identify/metadata/database_season_cache_store.h"

#include "app/db/library_database.h"

namespace vlx {

DatabaseSeasonCacheStore::DatabaseSeasonCacheStore(std::shared_ptr<LibraryDatabase> database)
    : database_(std::move(database)) {}

Result<std::optional<ProxySeasonCache>> DatabaseSeasonCacheStore::readSeasonCache(
    qint64 tvdbId, int season, const QString& language) {
    auto found = database_->run([&](DbSession& session) { return findSeasonCache(session, tvdbId, season, language); });
    if (!found) return tl::unexpected(found.error().message);
    return std::move(*found);
}

Result<qint64> DatabaseSeasonCacheStore::saveSeasonCache(const ProxySeasonCache& row) {
    ProxySeasonCache stored = row;
    // The qualified name is needed because the bare one would find this member; the id returned
    // below is read from the copy after the save.
    const auto saved = vlx::saveSeasonCache(*database_, stored);
    if (!saved) return tl::unexpected(saved.error().message);
    return stored.id;
}

}  // namespace vlx
