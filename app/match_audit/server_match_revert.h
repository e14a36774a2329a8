#pragma once

#include "app/db/tables/track_record_audit_log.h"
#include "app/servers/media_server_connection.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace vlx {
class Clock;
class LibraryDatabase;
}  // namespace vlx

namespace vlx::servers {
class SavedServerConnections;
}

namespace vlx::match_audit {

struct RevertOutcome {
    bool ok = false;
    std::optional<QString> message;  // why not, when not ok

    bool operator==(const RevertOutcome&) const = default;
};

// Puts the match a "server_match" Track Record entry replaced back on the
// server it was changed on: the saved server whose name and type are the
// entry's, never another server of the same type. Blocking (database,
// secure store, network): call it on a worker; the Track Record's undo queue
// does.
class ServerMatchRevertService {
public:
    // `limit` bounds each put-back as a whole (see MediaServerConnection::fixMatch).
    ServerMatchRevertService(std::shared_ptr<LibraryDatabase> database,
                             std::shared_ptr<const servers::SavedServerConnections> connections, const Clock& clock,
                             std::chrono::milliseconds limit = servers::kServerMatchWriteLimit);

    // Refused, in this order: not a server match entry, already put back,
    // details that do not say what the server had, a server that had no
    // match before, the server no longer saved, the server refusing or not
    // answering in time (then the entry stays as it was: the match may
    // have been put back when the request had been sent). On success the
    // entry is stamped undone and saved, and the stored issues the change had
    // settled are open again (`MatchIssueStore::reopenPutBack`).
    RevertOutcome putBack(const TrackRecordEntry& entry) const;

private:
    std::shared_ptr<LibraryDatabase> database_;
    std::shared_ptr<const servers::SavedServerConnections> connections_;
    const Clock& clock_;
    std::chrono::milliseconds limit_;
};

}  // namespace vlx::match_audit
