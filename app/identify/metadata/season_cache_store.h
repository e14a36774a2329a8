#pragma once

#include "app/db/tables/season_caches_metadata_bundles.h"

#include <QString>

#include "app/base/result.h"

#include <map>
#include <mutex>
#include <optional>
#include <tuple>

namespace vlx {

// Where season look-ups keep their episode lists between runs (rows of
// `proxy_season_caches`, ProxySeasonCache). Must be thread-safe.
class SeasonCacheStore {
public:
    virtual ~SeasonCacheStore() = default;
    // The row of the series, season and language, expired or not.
    virtual Result<std::optional<ProxySeasonCache>> readSeasonCache(qint64 tvdbId, int season,
                                                                                   const QString& language) = 0;
    // A row with a positive id updates that row; otherwise the row is inserted,
    // or replaces the data and times of the row with the same series, season
    // and language. Gives the row's id.
    virtual Result<qint64> saveSeasonCache(const ProxySeasonCache& row) = 0;
};

// Keeps the rows in memory (tests, and runs without a database).
class InMemorySeasonCacheStore final : public SeasonCacheStore {
public:
    Result<std::optional<ProxySeasonCache>> readSeasonCache(qint64 tvdbId, int season,
                                                                           const QString& language) override;
    Result<qint64> saveSeasonCache(const ProxySeasonCache& row) override;

private:
    using Key = std::tuple<qint64, qint64, QString>;
    std::mutex mutex_;
    std::map<Key, ProxySeasonCache> rows_;
    qint64 nextId_ = 1;
};

}  // namespace vlx
