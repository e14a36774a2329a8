#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

namespace vlx::match_audit {

// Which servers answered their last connection test, by name, and when each
// was tested. Shared by the checks so a server found unreachable is not
// tested again within two minutes. The time is kept per server: with one
// time for all, the test of a server that answers would keep a server
// after it from ever being tested again. Safe to use from any thread.
class ServerReachability {
public:
    // The name was unreachable at its last test and that test is less than
    // two minutes old.
    bool recentlyUnreachable(const QString& name, const QDateTime& now) const;
    void record(const QString& name, bool reachable, const QDateTime& now);
    std::optional<bool> isReachable(const QString& name) const;

private:
    mutable std::mutex mutex_;
    struct LastTest {
        bool reachable = false;
        QDateTime at;
    };
    QMap<QString, LastTest> tests_;
};

}  // namespace vlx::match_audit
