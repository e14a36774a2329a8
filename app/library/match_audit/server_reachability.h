#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

namespace vlx::match_audit {

// Which servers answered their last connection test, by name, and when the
// last test was made (one time for all servers). Shared by the checks so a
// server found unreachable is not tested again within two minutes. Safe to
// use from any thread.
class ServerReachability {
public:
    // The name was unreachable at the last test and that test is less than
    // two minutes old.
    bool recentlyUnreachable(const QString& name, const QDateTime& now) const;
    void record(const QString& name, bool reachable, const QDateTime& now);
    std::optional<bool> isReachable(const QString& name) const;

private:
    mutable std::mutex mutex_;
    QMap<QString, bool> reachable_;
    std::optional<QDateTime> lastCheckAt_;
};

}  // namespace vlx::match_audit
