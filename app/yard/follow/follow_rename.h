#pragma once

#include "app/core/clock.h"

#include <nlohmann/json.hpp>

#include <QString>

namespace vlx {

class JournalledFileOp;
class LibraryDatabase;

struct FollowRenameResult {
    bool trackRecordWritten = false;  // the Track Record transaction committed
};

// After a feature renamed or moved one media file on its own (the Subtitle
// Manager, the Match Checker, "Move to show"), makes everything else follow it,
// each step logging its failure and letting the next run: the sidecars move
// beside the new file, each journalled; in one transaction, library rows whose
// subtitle path is a moved subtitle point at its new name (exact comparison:
// on Linux two spellings are two files), one Track Record entry for the file
// and one for each moved sidecar ({"sidecarOf": newPath}) are written, all
// with one time, and the sidecars' steps close (when that fails, the links
// still follow on their own); one audit line `changeType` on `newPath` with
// "from", "source", "sidecars" and then `extraAuditDetails` (whose keys win).
// The caller tells the user when the Track Record was not written (the change
// cannot be undone). Blocking on the disk and the database: call it from a
// worker thread.
FollowRenameResult followRename(LibraryDatabase& database, const QString& changeType, const QString& oldPath,
                                const QString& source, const QString& newPath,
                                const nlohmann::ordered_json& extraAuditDetails = nlohmann::ordered_json::object(),
                                const Clock& clock = SystemClock::instance());

// The same when the file's own rename was taken in `change` and not recorded
// yet: the file's Track Record entry is that step's, and its library rows
// follow it in the same transaction as the sidecars' entries. When that
// transaction fails, the steps stay open for the next start and the rows and
// links follow on their own.
FollowRenameResult followTakenRename(JournalledFileOp& change, LibraryDatabase& database, const QString& changeType,
                                     const QString& oldPath, const QString& source, const QString& newPath,
                                     const nlohmann::ordered_json& extraAuditDetails = nlohmann::ordered_json::object(),
                                     const Clock& clock = SystemClock::instance());

}  // namespace vlx
