#pragma once

#include "app/core/clock.h"
#include "app/file_changes/journalled/journalled_file_op.h"

#include <nlohmann/json.hpp>

#include <QString>

namespace vlx {

class LibraryDatabase;

struct FollowRenameResult {
    bool trackRecordWritten = false;     // the Track Record transaction committed
    std::optional<QString> recordError;  // why it did not
    bool putBack = false;                // the file and its sidecars went back, nothing of the change is left
};

// What the feature that took a file's rename adds to its follow-up.
struct TakenRenameRecords {
    // The feature's own records, in the Track Record transaction; it hears the
    // entries, the file's first.
    std::function<DbResult<void>(DbSession&, std::vector<TrackRecordEntry>&)> also;
    // When that transaction fails, the file and its sidecars go back (a file
    // filed nowhere is worse than no change), and no audit line is written;
    // a step that cannot go back stays for the next start.
    bool putBackWhenUnrecorded = false;
};

// After a feature renamed or moved one media file on its own (the Subtitle
// Manager, the Match Checker, "Move to show") in `change`, its sidecars left
// where they are and the step not recorded yet, makes everything else follow
// it, each step logging its failure and letting the next run: the sidecars
// move beside the new file, each journalled in `change`; in one transaction
// the file's library rows follow it, library rows whose subtitle path is a
// moved subtitle point at its new name (exact comparison: on Linux two
// spellings are two files), the file's Track Record entry (its step's) and
// one for each moved sidecar ({"sidecarOf": newPath}) are written, all with
// one time, `records.also` writes the feature's own rows, and the steps
// close; when that fails the steps stay open for the next start and the rows
// and links follow on their own, unless `records` asks for them to go back.
// Then one audit line `changeType` on `newPath` with "from", "source",
// "sidecars" and then `extraAuditDetails` (whose keys win). The caller tells
// the user when the Track Record was not written. Blocking on the disk and the
// database: call it from a worker thread.
FollowRenameResult followRename(JournalledFileOp& change, LibraryDatabase& database, const QString& changeType,
                                const QString& oldPath, const QString& source, const QString& newPath,
                                const nlohmann::ordered_json& extraAuditDetails = nlohmann::ordered_json::object(),
                                const TakenRenameRecords& records = {}, const Clock& clock = SystemClock::instance());

}  // namespace vlx
