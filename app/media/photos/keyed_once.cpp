/*
 * Serialises work per key: `run` waits for the key, claims it under the mutex, then calls `make`
 * unlocked, so other keys proceed meanwhile and `make` may itself call markFailed.
 */
#include "app/media/photos/keyed_once.h"

#include <chrono>

namespace vlx {

std::optional<QString> KeyedOnce::run(const QString& key, const std::function<std::optional<QString>()>& make) {
    {
        std::unique_lock lock(mutex_);
        if (failed_.contains(key)) return std::nullopt;
        if (!settled_.wait_for(lock, std::chrono::minutes(3), [&] { return !inFlight_.contains(key); })) return std::nullopt;
        // Checked again because the maker waited for may have marked the key failed. A wait that
        // times out also returns none, without calling `make`.
        if (failed_.contains(key)) return std::nullopt;
        inFlight_.insert(key);
    }
    // The key is let go however `make` ends, so those waiting on it go on.
    struct Release {
        KeyedOnce& once;
        const QString& key;
        ~Release() {
            {
                std::lock_guard lock(once.mutex_);
                once.inFlight_.remove(key);
            }
            once.settled_.notify_all();
        }
    } release{*this, key};
    return make();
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
