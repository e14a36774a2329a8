/*
 * Keeps the last connection test of each server name in one map behind a mutex, a newer test
 * replacing the older.
 */
#include "app/match_audit/server_reachability.h"

namespace vlx::match_audit {

namespace {
constexpr qint64 kUnreachableRetestMs = 120'000;
}

bool ServerReachability::recentlyUnreachable(const QString& name, const QDateTime& now) const {
    std::lock_guard lock(mutex_);
    const auto found = tests_.constFind(name);
    // A name with no test gives false, just as a reachable one does; isReachable tells the two
    // apart by returning nothing for the first.
    if (found == tests_.cend() || found->reachable) return false;
    return found->at.msecsTo(now) < kUnreachableRetestMs;
}

void ServerReachability::record(const QString& name, bool reachable, const QDateTime& now) {
    std::lock_guard lock(mutex_);
    tests_.insert(name, LastTest{reachable, now});
}

std::optional<bool> ServerReachability::isReachable(const QString& name) const {
    std::lock_guard lock(mutex_);
    const auto found = tests_.constFind(name);
    if (found == tests_.cend()) return std::nullopt;
    return found->reachable;
}

}  // namespace vlx::match_audit
