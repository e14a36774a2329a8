#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace vlx {

// Callbacks registered under an id, called outside the set's lock (a
// listener may register or remove listeners, or read its source, while it is
// called). A listener copied for a call just before its removal may still be
// called once.
template <class... Args>
class ListenerSet {
public:
    using Listener = std::function<void(const Args&...)>;

    int add(Listener listener) {
        std::lock_guard lock(mutex_);
        const int id = nextId_++;
        listeners_.emplace(id, std::move(listener));
        return id;
    }
    void remove(int id) {
        std::lock_guard lock(mutex_);
        listeners_.erase(id);
    }
    void notify(const Args&... args) const {
        std::vector<Listener> calling;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [id, listener] : listeners_) calling.push_back(listener);
        }
        for (const Listener& listener : calling) listener(args...);
    }

private:
    mutable std::mutex mutex_;
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace vlx
