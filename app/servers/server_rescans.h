#pragma once

#include "app/db/tables/server_connections.h"

#include <memory>

namespace vlx {
class Clock;
class LibraryDatabase;
class VlxSecureStorage;
}

namespace vlx::servers {

class SavedServerConnections;

// Asks saved servers to rescan their libraries after files changed: a
// request only, the server scans on its own time. Servers are asked one
// after another; nothing here raises. Blocking (secure store, database,
// network): call it on a worker thread.
class ServerRescans {
public:
    ServerRescans(std::shared_ptr<LibraryDatabase> database, std::shared_ptr<const SavedServerConnections> connections);

    // Whether the server took the request. Tautulli (it cannot rescan), a
    // row without a stored token and a type no connection is made for are
    // not asked and answer false, each with a log line.
    bool refreshSingleServer(const ServerConnectionRow& row) const;
    // Asks every saved server in row order; one server's failure does not
    // stop the others. How many took the request.
    int refreshAllServers() const;

private:
    std::shared_ptr<LibraryDatabase> database_;
    std::shared_ptr<const SavedServerConnections> connections_;
};

// `refreshAllServers` of the saved servers, waited for (the organise and
// folder-rename runs end only once every server was asked); how many took
// the request. Without a library or a secure store nothing is asked.
// Blocking: call it on a worker thread.
int rescanAllServersNow(const std::shared_ptr<LibraryDatabase>& database,
                        const std::shared_ptr<VlxSecureStorage>& secrets, const Clock& clock);

// The same on the program's shared thread pool, returning at once (the batch
// rename does not wait for it).
void startRescanOfAllServers(std::shared_ptr<LibraryDatabase> database, std::shared_ptr<VlxSecureStorage> secrets,
                             const Clock& clock);

}  // namespace vlx::servers
