/*
 * Keeps one health state behind a mutex and signals after each change to it. A refresh first
 * claims the refreshing flag, then reads the saved rows and tests the servers without holding the
 * lock, and last merges the results in a single change. Each way out after the claim has to clear
 * the flag, or later refreshes would return at once.
 */
#include "app/servers/media_server_health.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_connection_factory.h"

#include <QDebug>
#include <QStringList>

namespace vlx::servers {
namespace {

// One server's result, held back until all have been tried so that watchers get them together. The
// failure is set only for a server that did not answer.
struct HealthResult {
    QString name;
    bool reachable = false;
    std::optional<ServerFailure> failure;
};

// The servers a refresh tries: not marked local, of a type with a library API.
bool triedByRefresh(const ServerConnectionRow& row) {
    if (row.isLocal) return false;
    return isLibraryServerType(row.serverType);
}

}  // namespace

// The clock is kept as a reference and must outlive this object.
MediaServerHealth::MediaServerHealth(std::shared_ptr<LibraryDatabase> database,
                                     std::shared_ptr<const SavedServerConnections> connections, const Clock& clock,
                                     QObject* parent)
    : QObject(parent), database_(std::move(database)), connections_(std::move(connections)), clock_(clock) {}

MediaServerHealthState MediaServerHealth::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// The change runs with the lock held, so it must not call state() or publish(): the mutex is not
// recursive. The signal goes out after the lock is released, which lets a directly connected slot
// call state().
void MediaServerHealth::publish(const std::function<void(MediaServerHealthState&)>& change) {
    {
        std::lock_guard lock(mutex_);
        change(state_);
    }
    Q_EMIT changed();
}

// A success erases the stored failure. A miss brings no reason with it, so a failure stored
// earlier stays, and an unreachable server may have none.
void MediaServerHealth::recordReachability(const QString& serverName, bool reachable) {
    const QDateTime now = clock_.now();
    publish([&](MediaServerHealthState& state) {
        state.reachable[serverName] = reachable;
        if (reachable) state.failures.erase(serverName);
        state.lastCheckedAt = now;
    });
}

void MediaServerHealth::refresh() {
    {
        // Test and claim happen under one lock, so of two threads calling at the same time just
        // one goes on.
        std::lock_guard lock(mutex_);
        if (state_.refreshing) return;
        state_.refreshing = true;
    }
    Q_EMIT changed();

    const auto rows = database_->run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) {
        qWarning().noquote() << u"[MediaServerHealth] refresh failed: " + rows.error().message;
        // Only the flag changes here; earlier results and the time of the last check stay as they
        // were.
        publish([](MediaServerHealthState& state) { state.refreshing = false; });
        return;
    }
    std::vector<HealthResult> results;
    for (const ServerConnectionRow& row : *rows) {
        if (!triedByRefresh(row)) continue;
        auto connection = connections_->connectionForRow(row);
        if (!connection) {
            qWarning().noquote() << u"[MediaServerHealth] refresh failed: " + connection.error();
            // One connection error ends the whole refresh, and the results gathered so far are not
            // published.
            publish([](MediaServerHealthState& state) { state.refreshing = false; });
            return;
        }
        if (!*connection) continue;  // no stored token
        HealthResult result{row.name, (*connection)->testConnection(), std::nullopt};
        // The error is read from the same connection directly after its test, since each test
        // starts by clearing it.
        if (!result.reachable) result.failure = classifyServerFailure((*connection)->lastError(), QUrl(row.url));
        results.push_back(std::move(result));
    }
    QStringList said;
    for (const HealthResult& result : results)
        said << result.name + (result.reachable ? QStringLiteral(" reachable") : QStringLiteral(" unreachable"));
    qInfo().noquote() << QStringLiteral("[MediaServerHealth] checked %1 server(s)").arg(results.size()) +
                             (said.isEmpty() ? QString() : u": " + said.join(u", "));
    const QDateTime now = clock_.now();
    // Results are merged by name, so entries of servers not tried here survive, and of two rows
    // with the same name the later one wins. The flag falls in the same change, so no watcher sees
    // a finished refresh with old results.
    publish([&](MediaServerHealthState& state) {
        for (const HealthResult& result : results) {
            state.reachable[result.name] = result.reachable;
            if (result.failure)
                state.failures[result.name] = *result.failure;
            else
                state.failures.erase(result.name);
        }
        state.refreshing = false;
        state.lastCheckedAt = now;
    });
}

}  // namespace vlx::servers
