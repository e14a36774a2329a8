/*
 * Asks the saved servers to scan their libraries again, one after another. startRescanOfAllServers
 * queues the work on the global thread pool, while rescanAllServersNow does it on the calling
 * thread, building the connections and a ServerRescans for that one run. Failures are logged and
 * show up to the caller only as false or a lower count.
 */
#include "app/servers/server_rescans.h"

#include "app/db/library_database.h"
#include "app/servers/saved_server_connections.h"

#include <QDebug>
#include <QThreadPool>

namespace vlx::servers {

ServerRescans::ServerRescans(std::shared_ptr<LibraryDatabase> database,
                             std::shared_ptr<const SavedServerConnections> connections)
    : database_(std::move(database)), connections_(std::move(connections)) {}

// True means the server accepted the request. A skipped server and a failed one both give false
// and differ only in the log.
bool ServerRescans::refreshSingleServer(const ServerConnectionRow& row) const {
    if (row.serverType == u"tautulli") {
        qInfo().noquote() << u"[ServerRescans] refreshSingleServer skipped " + row.name +
                                 u": tautulli has no library-rescan API";
        return false;
    }
    const auto connection = connections_->connectionForRow(row);
    if (!connection) {
        qWarning().noquote() << u"[ServerRescans] refreshSingleServer " + row.name + u" error: " + connection.error();
        return false;
    }
    // connectionForRow can also succeed and still hold no connection, which is logged as a skip
    // and not as an error.
    if (!*connection) {
        qInfo().noquote() << u"[ServerRescans] refreshSingleServer skipped " + row.name +
                                 u": no connection (missing token or unsupported type)";
        return false;
    }
    const bool accepted = (*connection)->refreshLibrary();
    qInfo().noquote() << u"[ServerRescans] refreshSingleServer " + row.name + u" (" + row.serverType + u"): " +
                             (accepted ? QStringLiteral("success") : QStringLiteral("failed"));
    return accepted;
}

int ServerRescans::refreshAllServers() const {
    const auto rows = database_->run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) {
        qWarning().noquote() << u"[ServerRescans] refreshAllServers error: " + rows.error().message;
        return 0;
    }
    int accepted = 0;
    for (const ServerConnectionRow& row : *rows) {
        // A refusal doesn't end the loop: three rows with one refusal give 2. A result of 0 can
        // also mean that the rows could not be read.
        if (refreshSingleServer(row)) ++accepted;
    }
    return accepted;
}

int rescanAllServersNow(const std::shared_ptr<LibraryDatabase>& database,
                        const std::shared_ptr<VlxSecureStorage>& secrets, const Clock& clock) {
    if (!database || !secrets) {
        qWarning().noquote() << QStringLiteral("[ServerRescans] no rescan: the library or the secure store is not open");
        return 0;
    }
    auto connections = std::make_shared<const SavedServerConnections>(database, secrets, clock);
    return ServerRescans(database, connections).refreshAllServers();
}

void startRescanOfAllServers(std::shared_ptr<LibraryDatabase> database, std::shared_ptr<VlxSecureStorage> secrets,
                             const Clock& clock) {
    // Tested before queueing, so no task is started when either is null.
    if (!database || !secrets) {
        qWarning().noquote() << QStringLiteral("[ServerRescans] no rescan: the library or the secure store is not open");
        return;
    }
    // The copied shared pointers keep the database and the secure storage alive until the task
    // ends. The clock is captured by reference, so it must outlive the task.
    QThreadPool::globalInstance()->start([database, secrets, &clock] { rescanAllServersNow(database, secrets, clock); });
}

}  // namespace vlx::servers
