#include "app/media/photos/keyed_once.h"

#include <chrono>

namespace vlx {

std::optional<QString> KeyedOnce::run(const QString& key, const std::function<std::optional<QString>()>& make) {
    {
        std::unique_lock lock(mutex_);
        if (failed_.contains(key)) return std::nullopt;
        if (!settled_.wait_for(lock, std::chrono::minutes(3), [&] { return !inFlight_.contains(key); })) return std::nullopt;
        if (failed_.contains(key)) return std::nullopt;
        inFlight_.insert(key);
    }
    std::optional<QString> made;
    try {
        made = make();
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            inFlight_.remove(key);
        }
        settled_.notify_all();
        throw;
    }
    {
        std::lock_guard lock(mutex_);
        inFlight_.remove(key);
    }
    settled_.notify_all();
    return made;
}

void KeyedOnce::markFailed(const QString& key) {
    std::lock_guard lock(mutex_);
    failed_.insert(key);
}

bool KeyedOnce::failed(const QString& key) const {
    std::lock_guard lock(mutex_);
    return failed_.contains(key);
}

}  // namespace vlx
