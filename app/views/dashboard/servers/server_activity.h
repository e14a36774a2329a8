#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/server_connections.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class Clock;
class DbSession;
class LibraryDatabase;

// The watch events of one watch source (a `server_source` text) inside a
// window; a source without events has count 0 and no time.
struct WatchSourceStats {
    qint64 count = 0;
    std::optional<QDateTime> lastAt;

    bool operator==(const WatchSourceStats&) const = default;
};
using WatchStatsBySource = std::map<QString, WatchSourceStats>;

// The events watched in the `days` days before `now`, per source; events of
// an empty source are left out.
DbResult<WatchStatsBySource> watchStatsBySource(DbSession& session, const QDateTime& now, int days);

// A saved media server with the watch events of the source of its name.
struct ServerActivity {
    ServerConnectionRow server;
    WatchSourceStats watch;
};

// How far back the servers' watch figures reach.
inline constexpr int kServerActivityDays = 30;

// One entry per server, in the order of `servers`.
std::vector<ServerActivity> serverActivities(const std::vector<ServerConnectionRow>& servers,
                                             const WatchStatsBySource& watch);
// The saved servers and their watch figures of the last kServerActivityDays.
DbResult<std::vector<ServerActivity>> loadServerActivities(DbSession& session, const QDateTime& now);

// The saved servers and their watch figures as the dashboard shows them,
// read again whenever the server list or the watch events change. Until the
// first read has answered (and after a failed read) the list is empty.
class ServerActivityState : public QObject {
    Q_OBJECT
public:
    ServerActivityState(std::shared_ptr<LibraryDatabase> database, const Clock& clock, QObject* parent = nullptr);

    const std::vector<ServerActivity>& activities() const { return activities_; }
    bool loaded() const { return loaded_; }

Q_SIGNALS:
    void changed();

private:
    std::vector<ServerActivity> activities_;
    bool loaded_ = false;
};

}  // namespace vlx
