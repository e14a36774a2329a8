#pragma once

#include "app/catalog/records/detail_records.h"
#include "app/core/clock.h"
#include "app/core/json_fields.h"

#include <QHash>
#include <QStringList>

#include <list>
#include <mutex>

namespace vlx {

// A small recency-ordered cache of metadata records: 1 hour for a value,
// 5 minutes for an empty one (JSON null, [] or {}; a series read from an
// empty reply), at most 512 entries (the least recently used go first).
// Thread-safe.
template <typename Record>
class TtlCache {
public:
    explicit TtlCache(const Clock& clock, qsizetype capacity = 512);

    void put(const QString& key, Record value);
    // The live value; an entry stored empty answers nothing.
    std::optional<Record> get(const QString& key);
    std::optional<Record> remove(const QString& key);
    QStringList keys() const;  // live keys, least recently used first
    void clear();

    int hits() const;
    int misses() const;
    int evictions() const;

private:
    struct Entry {
        QString key;
        Record value;
        std::chrono::steady_clock::time_point expiresAt;
        bool empty = false;
    };
    using Order = std::list<Entry>;

    const Clock& clock_;
    const qsizetype capacity_;
    mutable std::mutex mutex_;
    Order order_;
    QHash<QString, typename Order::iterator> index_;
    int hits_ = 0;
    int misses_ = 0;
    int evictions_ = 0;
};

using RecordTtlCache = TtlCache<Json>;
using SeriesTtlCache = TtlCache<SeriesRecord>;

extern template class TtlCache<Json>;
extern template class TtlCache<SeriesRecord>;

}  // namespace vlx
