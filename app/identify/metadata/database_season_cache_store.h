#pragma once

#include "app/identify/metadata/season_cache_store.h"

#include <memory>

namespace vlx {

class LibraryDatabase;

// The season cache of the application: the `proxy_season_caches` table of the
// library database, so answers outlive the run. Blocking (the database).
class DatabaseSeasonCacheStore final : public SeasonCacheStore {
public:
    explicit DatabaseSeasonCacheStore(std::shared_ptr<LibraryDatabase> database);

    Result<std::optional<ProxySeasonCache>> readSeasonCache(qint64 tvdbId, int season,
                                                                           const QString& language) override;
    Result<qint64> saveSeasonCache(const ProxySeasonCache& row) override;

private:
    std::shared_ptr<LibraryDatabase> database_;
};

}  // namespace vlx
