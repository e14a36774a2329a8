#include "app/match_audit/path_mapping.h"

#include "app/db/library_database.h"
#include "app/db/tables/server_connections.h"

namespace vlx::match_audit {

DbResult<bool> saveMediaPathPrefix(LibraryDatabase& database, qint64 serverId, const QString& prefix) {
    return database.run([serverId, &prefix](DbSession& session) -> DbResult<bool> {
        auto row = serverConnectionById(session, serverId);
        if (!row) return tl::make_unexpected(row.error());
        if (!*row) return false;
        ServerConnectionRow changed = **row;
        changed.mediaPathPrefix = prefix.isEmpty() ? std::nullopt : std::optional(prefix);
        auto written = writeServerConnectionRow(session, changed);
        if (!written) return tl::make_unexpected(written.error());
        return true;
    });
}

}  // namespace vlx::match_audit
