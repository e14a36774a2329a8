#pragma once

#include "app/db/db_error.h"

#include <QString>

#include <optional>

namespace vlx {

class DbSession;
class ScanFileSystem;

// The sentence that asks the user to reconcile the index before savings are
// measured, when the index lists files but the folders that held them are
// gone or empty; nothing when measuring may go ahead. Touches the disk.
DbResult<std::optional<QString>> staleIndexMessage(DbSession& session, const ScanFileSystem& fileSystem);

}  // namespace vlx
