/*
 * Joins the saved media servers with their recent watch events and keeps the result current for
 * the dashboard. A load reads the servers, then the events grouped by source, and pairs them by
 * name; a failure in either read ends the load with that error. ServerActivityState runs the load
 * as a watched query, stores each answer and then emits changed().
 */
#include "app/views/dashboard/servers/server_activity.h"

#include "app/core/clock.h"
#include "app/db/streams/watched_query.h"
#include "app/db/tables/watch_events.h"

#include <QDebug>

namespace vlx {

DbResult<WatchStatsBySource> watchStatsBySource(DbSession& session, const QDateTime& now, int days) {
    // Widened before multiplying, so a large day count cannot overflow int; 30 days become
    // 2,592,000 seconds.
    auto sources = watchSourcesSince(session, now.addSecs(-qint64(days) * 86'400));
    if (!sources) return tl::make_unexpected(sources.error());
    WatchStatsBySource stats;
    for (const WatchSourceActivity& source : *sources) {
        WatchSourceStats entry{source.count, std::nullopt};
        // An invalid time stays unset, so a lastAt that has a value can be used without another
        // check.
        if (source.lastWatchedAt.isValid()) entry.lastAt = source.lastWatchedAt;
        stats[source.source] = entry;
    }
    return stats;
}

std::vector<ServerActivity> serverActivities(const std::vector<ServerConnectionRow>& servers,
                                             const WatchStatsBySource& watch) {
    std::vector<ServerActivity> activities;
    activities.reserve(servers.size());
    for (const ServerConnectionRow& server : servers) {
        // The server's name is the join key and must equal the event's source text exactly;
        // otherwise the server shows zero plays.
        const auto found = watch.find(server.name);
        activities.push_back({server, found == watch.end() ? WatchSourceStats{} : found->second});
    }
    return activities;
}

DbResult<std::vector<ServerActivity>> loadServerActivities(DbSession& session, const QDateTime& now) {
    auto servers = allServerConnections(session);
    if (!servers) return tl::make_unexpected(servers.error());
    auto watch = watchStatsBySource(session, now, kServerActivityDays);
    if (!watch) return tl::make_unexpected(watch.error());
    return serverActivities(*servers, *watch);
}

ServerActivityState::ServerActivityState(std::shared_ptr<LibraryDatabase> database, const Clock& clock, QObject* parent)
    : QObject(parent) {
    // The query keeps the clock's address, so the clock must outlive this object's query. The time
    // is read inside each run, which moves the window forward with every reload.
    const Clock* time = &clock;
    watchQuery<std::vector<ServerActivity>>(
        this, std::move(database), {QStringLiteral("server_connections"), QStringLiteral("watch_events")},
        [time](DbSession& session) { return loadServerActivities(session, time->now()); },
        [this](const DbResult<std::vector<ServerActivity>>& result) {
            if (result) {
                activities_ = *result;
            } else {
                qWarning().noquote() << QStringLiteral("ServerActivityState: could not read the media servers: ") +
                                            result.error().message;
                activities_.clear();
            }
            // Set after a failed read as well: it means that an answer came, not that it
            // succeeded. Both fields are updated before the signal, so its receivers see the new
            // state.
            loaded_ = true;
            Q_EMIT changed();
        });
}

}  // namespace vlx
