#pragma once

#include "app/base/result.h"
#include "app/db/tables/server_connections.h"
#include "app/servers/saved_server_error.h"
#include "app/servers/server_failure.h"

#include <functional>
#include <memory>
#include <optional>

namespace vlx {
class AuditLog;
class Clock;
class LibraryDatabase;
class VlxSecureStorage;
}  // namespace vlx

namespace vlx::servers {

// What a saved server is added or edited with. An empty token on an edit
// keeps the saved one.
struct ServerConnectionDraft {
    QString serverType;
    QString name;
    QString url;
    QString token;
    bool useServerMetadata = true;
    bool isLocal = false;
    std::optional<QString> mediaPathPrefix;
    bool allowSelfSignedCert = false;
};

// The values a connection test is made of.
struct ServerSettingsProbe {
    bool allowSelfSignedCert = false;
    std::optional<QString> pinnedCertSha256;
    QString serverType;
    QString token;
    QString url;
};

// Nothing when a connection of these values passes its test, else why not.
// No certificate is recorded: the settings are not saved yet. Blocking.
std::optional<ServerFailure> testServerSettings(const ServerSettingsProbe& probe);

// The services the saved servers are kept with.
struct SavedServersServices {
    std::shared_ptr<LibraryDatabase> database;
    std::shared_ptr<VlxSecureStorage> secrets;
    AuditLog& audit;
    const Clock& clock;
    // Asks the statistics cache to count the servers again; may be empty.
    std::function<void()> refreshStatsCache;
};

// Adds, edits and removes the user's saved servers: the row in the library
// database, its token only in the secure store under the key the row names,
// an audit entry for each change. Add and edit test the connection first and
// store nothing when a step fails. Blocking (secure store, database,
// network): the screens call it on a worker thread.
class SavedServers {
public:
    explicit SavedServers(SavedServersServices services) : services_(std::move(services)) {}

    // The new row's id.
    Result<qint64, SavedServerError> saveServerConnection(const ServerConnectionDraft& draft);
    Result<void, SavedServerError> updateServerConnection(qint64 id, const ServerConnectionDraft& draft);
    // The row goes first, then its token, so a failure never leaves a saved
    // server without its token.
    Result<void, SavedServerError> removeServerConnection(qint64 id);
    // The edit dialog's test: the typed token, else the saved one; the row's pin.
    std::optional<ServerFailure> testServerDraft(qint64 id, const ServerConnectionDraft& draft);

private:
    Result<std::vector<ServerConnectionRow>, SavedServerError> savedRows() const;
    Result<QString, SavedServerError> newTokenKey() const;
    Result<void, SavedServerError> recordChange(const char* operation, const QString& serverType,
                                                const QString& name) const;

    SavedServersServices services_;
};

// The key of a new token entry: "cvn_server_<epoch ms>".
QString serverTokenKey(qint64 epochMilliseconds);

}  // namespace vlx::servers
