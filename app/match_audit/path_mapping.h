#pragma once

#include "app/db/db_error.h"

#include <QString>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::match_audit {

// Stores the server's media path prefix, the path mapping that the match scan
// and the reconciliation read (an empty one clears it). False when no saved
// server has that id.
DbResult<bool> saveMediaPathPrefix(LibraryDatabase& database, qint64 serverId, const QString& prefix);

}  // namespace vlx::match_audit
