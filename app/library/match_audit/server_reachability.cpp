#include "app/library/match_audit/server_reachability.h"

namespace vlx::match_audit {

namespace {
constexpr qint64 kUnreachableRetestMs = 120'000;
}

bool ServerReachability::recentlyUnreachable(const QString& name, const QDateTime& now) const {
    std::lock_guard lock(mutex_);
    if (reachable_.value(name, true) || !lastCheckAt_) return false;
    return lastCheckAt_->msecsTo(now) < kUnreachableRetestMs;
}

void ServerReachability::record(const QString& name, bool reachable, const QDateTime& now) {
    std::lock_guard lock(mutex_);
    reachable_.insert(name, reachable);
    lastCheckAt_ = now;
}

std::optional<bool> ServerReachability::isReachable(const QString& name) const {
    std::lock_guard lock(mutex_);
    const auto found = reachable_.constFind(name);
    if (found == reachable_.cend()) return std::nullopt;
    return *found;
}

}  // namespace vlx::match_audit
