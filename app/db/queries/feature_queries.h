#pragma once

#include "app/db/db_session.h"
#include "app/db/tables/playlists.h"
#include "app/db/tables/server_match_issues_audit_caches.h"

#include <optional>
#include <vector>

namespace vlx {

// Queries on feature tables that their own table files do not hold.

DbResult<std::optional<Playlist>> playlistById(DbSession& session, qint64 id);
DbResult<int> deletePlaylist(DbSession& session, qint64 id);

// The issues of one audit in one transaction: an issue with an id rewrites
// that row (every column), a new one is inserted.
DbResult<void> saveServerMatchIssues(DbSession& session, const std::vector<ServerMatchIssue>& issues);

}  // namespace vlx
