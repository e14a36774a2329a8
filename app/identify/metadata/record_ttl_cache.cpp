/*
 * Keeps records in a list ordered by use, the least recently used at the front, with a hash from
 * each key to its list node, so that look-up and eviction need no scan. List and hash change
 * together under one mutex, and a key has one node at most. Nothing sweeps in the background: an
 * expired record takes up room until a later call drops it.
 */
#include "app/identify/metadata/record_ttl_cache.h"

namespace vlx {

using namespace std::chrono_literals;

namespace {

// An empty string, 0 or false still counts as a value and gets the full hour.
bool isEmptyRecord(const Json& value) {
    return value.is_null() || ((value.is_array() || value.is_object()) && value.empty());
}

bool isEmptyRecord(const SeriesRecord& series) { return series.emptyReply; }

}  // namespace

template <typename Record>
TtlCache<Record>::TtlCache(const Clock& clock, qsizetype capacity) : clock_(clock), capacity_(capacity) {}

template <typename Record>
void TtlCache<Record>::put(const QString& key, Record value) {
    // Decided before the value is moved into its entry.
    const bool empty = isEmptyRecord(value);
    std::lock_guard lock(mutex_);
    // The old node must go first: left in the list, its later eviction would remove the index
    // entry of the new one.
    if (const auto it = index_.find(key); it != index_.end()) {
        order_.erase(it.value());
        index_.erase(it);
    }
    const auto expiresAt = clock_.steadyNow() + (empty ? std::chrono::steady_clock::duration(5min) : 1h);
    order_.push_back(Entry{key, std::move(value), expiresAt, empty});
    index_.insert(key, std::prev(order_.end()));
    // With a capacity of 512, adding a 513th key drops the front entry, expired or not.
    while (order_.size() > static_cast<size_t>(capacity_)) {
        index_.remove(order_.front().key);
        order_.pop_front();
        ++evictions_;
    }
}

template <typename Record>
std::optional<Record> TtlCache<Record>::get(const QString& key) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end()) {
        ++misses_;
        return std::nullopt;
    }
    const typename Order::iterator entry = it.value();
    // The limit is exclusive: a value stored at 12:00 is a miss from 13:00 on.
    if (clock_.steadyNow() >= entry->expiresAt) {
        order_.erase(entry);
        index_.erase(it);
        ++misses_;
        return std::nullopt;
    }
    // Relinks the node without copying it, so the iterator held by the index stays valid.
    order_.splice(order_.end(), order_, entry);
    ++hits_;
    // Counted as a hit, though the caller sees the same nothing as after a miss.
    if (entry->empty) return std::nullopt;
    return entry->value;
}

template <typename Record>
std::optional<Record> TtlCache<Record>::remove(const QString& key) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    // Taken out before the node is erased; the hit and miss counters stay as they are.
    Entry entry = std::move(*it.value());
    order_.erase(it.value());
    index_.erase(it);
    if (entry.empty || clock_.steadyNow() >= entry.expiresAt) return std::nullopt;
    return std::move(entry.value);
}

template <typename Record>
QStringList TtlCache<Record>::keys() const {
    std::lock_guard lock(mutex_);
    const auto now = clock_.steadyNow();
    QStringList live;
    for (const Entry& entry : order_) {
        if (now < entry.expiresAt) live << entry.key;
    }
    return live;
}

template <typename Record>
void TtlCache<Record>::clear() {
    std::lock_guard lock(mutex_);
    order_.clear();
    index_.clear();
    hits_ = misses_ = evictions_ = 0;
}

template <typename Record>
int TtlCache<Record>::hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
}

template <typename Record>
int TtlCache<Record>::misses() const {
    std::lock_guard lock(mutex_);
    return misses_;
}

template <typename Record>
int TtlCache<Record>::evictions() const {
    std::lock_guard lock(mutex_);
    return evictions_;
}

template class TtlCache<Json>;
template class TtlCache<SeriesRecord>;

}  // namespace vlx
