#pragma once

#include <QSet>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace vlx {

// One maker at a time per cache key, for the caches the tiles' workers ask at
// once: a caller whose key is being made waits for that maker (at most three
// minutes) and then runs its own, which finds the file the first one left;
// a maker that throws lets its key go too. Keys marked failed are not made
// again in this run. Thread-safe.
class KeyedOnce {
public:
    std::optional<QString> run(const QString& key, const std::function<std::optional<QString>()>& make);
    void markFailed(const QString& key);
    bool failed(const QString& key) const;

private:
    mutable std::mutex mutex_;
    std::condition_variable settled_;
    QSet<QString> inFlight_;
    QSet<QString> failed_;
};

}  // namespace vlx
