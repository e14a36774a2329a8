#pragma once

#include "app/db/tables/season_caches_metadata_bundles.h"

#include <QString>

#include <tl/expected.hpp>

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
    virtual tl::expected<std::optional<ProxySeasonCache>, QString> readSeasonCache(qint64 tvdbId, int season,
                                                                                   const QString& language) = 0;
    // A row with a positive id updates that row; otherwise the row is inserted,
    // or replaces the data and times of the row with the same series, season
    // and language. Gives the row's id.
    virtual tl::expected<qint64, QString> saveSeasonCache(const ProxySeasonCache& row) = 0;
};

// Keeps the rows in memory (tests, and runs without a database).
class InMemorySeasonCacheStore final : public SeasonCacheStore {
public:
    tl::expected<std::optional<ProxySeasonCache>, QString> readSeasonCache(qint64 tvdbId, int season,
                                                                           const QString& language) override;
    tl::expected<qint64, QString> saveSeasonCache(const ProxySeasonCache& row) override;

private:
    using Key = std::tuple<qint64, qint64, QString>;
    std::mutex mutex_;
    std::map<Key, ProxySeasonCache> rows_;
    qint64 nextId_ = 1;
};

}  // namespace vlx
