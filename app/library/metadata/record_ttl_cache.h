#pragma once

#include "app/core/clock.h"
#include "app/core/json_fields.h"

#include <QHash>
#include <QStringList>

#include <list>
#include <mutex>

namespace vlx {

// A small recency-ordered cache of metadata records: 1 hour for a value,
// 5 minutes for an empty one (null, [] or {}), at most 512 entries (the least
// recently used go first). Thread-safe.
class RecordTtlCache {
public:
    explicit RecordTtlCache(const Clock& clock, qsizetype capacity = 512);

    void put(const QString& key, Json value);
    // The live value; an entry stored empty answers nothing.
    std::optional<Json> get(const QString& key);
    std::optional<Json> remove(const QString& key);
    QStringList keys() const;  // live keys, least recently used first
    void clear();

    int hits() const;
    int misses() const;
    int evictions() const;

private:
    struct Entry {
        QString key;
        Json value;
        std::chrono::steady_clock::time_point expiresAt;
        bool empty = false;
    };
    using Order = std::list<Entry>;

    const Clock& clock_;
    const qsizetype capacity_;
    mutable std::mutex mutex_;
    Order order_;
    QHash<QString, Order::iterator> index_;
    int hits_ = 0;
    int misses_ = 0;
    int evictions_ = 0;
};

}  // namespace vlx
